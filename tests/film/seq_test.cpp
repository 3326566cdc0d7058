// Cue scripts: the loader on whole, truncated and odd scripts, and cue
// timing in the play loop (which sound starts at which frame, on which voice).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/rsc.h"
#include "engine/base/sound.h"
#include "film/fli.h"
#include "film/play.h"
#include "film/seq.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "platform/soundkit/modkit.h"
#include "tests/support/headless_machine.h"
#include "tools/fli/fli_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

void write_host(const std::string& name, const std::string& data) {
    std::ofstream(drive_c() / name, std::ios::binary | std::ios::trunc) << data;
}
void write_host(const std::string& name, const Bytes& data) {
    std::ofstream f(drive_c() / name, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

Bytes wav(size_t samples) {
    Bytes b = {'R', 'I', 'F', 'F', 0,    0,    0, 0, 'W',  'A',  'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0,   0,
               1,   0,   1,   0,   0x11, 0x2B, 0, 0, 0x11, 0x2B, 0,   0,   1,   0,   8,   0,   'd', 'a', 't', 'a'};
    pc::append_u32le(b, uint32_t(samples));
    for (size_t i = 0; i < samples; ++i) b.push_back(uint8_t(128 + (i % 2 ? 40 : -40)));
    return b;
}

// n frames, each a little different.
Bytes film(int n) {
    fli_writer::FilmWriter w;
    Bytes pic(fli_writer::kPictureBytes, 3);
    fli_writer::Palette pal{};
    for (int i = 0; i < 768; ++i) pal[size_t(i)] = uint8_t(i % 64);
    for (int k = 0; k < n; ++k) {
        pic[size_t(100 * k)] = uint8_t(k + 10);
        w.add(pic.data(), pal);
    }
    return w.finish();
}

struct Started {
    int32_t frame;  // frames decoded when the cue started
    ModSample* sample;
    long background;  // bytes the last voice holds at that moment (0: idle)
    int voice;        // the voice the players' cue start gave it, -1: dropped
};
std::vector<Started> started;

// The players' cue start, recorded.
int record_cue(ModSample* s) {
    const pc::ModVoice& v = pc::mod_voices[voice_count - 1];
    const long background = v.position ? long(v.end - v.position) : 0;
    const int voice = film::voice_play_free(s);
    started.push_back({film::fli.index, s, background, voice});
    return voice;
}

class Seq : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        rsc_close();
        sound_on = 1;  // samples load; the kit is not started, so voices never move on
        kit_started = 0;
        voices_stop_all();
        started.clear();
        write_host("a.wav", wav(4000));
        write_host("b.wav", wav(3000));
        write_host("back.wav", wav(9000));
    }
    void TearDown() override {
        voices_stop_all();
        sound_on = 0;
    }
};

TEST_F(Seq, LoaderReadsPairsSharesTheFirstSampleAndStopsAtTheFirstBadItem) {
    struct Case {
        const char* name;
        std::string text;
        std::string film;
        std::vector<std::pair<int32_t, std::string>> pairs;
    };
    const std::string long_name(120, 'x');
    std::string many = "1000 f.fli";
    std::vector<std::pair<int32_t, std::string>> first255;
    for (int k = 0; k < 300; ++k) {
        many += " " + std::to_string(k) + (k % 2 ? " a.wav" : " b.wav");
        if (k < 255) first255.push_back({k, k % 2 ? "a.wav" : "b.wav"});
    }
    const std::vector<Case> cases = {
        {"whole",
         "3 intro.fli\n-100 back.wav\n4 a.wav\n9 b.wav\n",
         "intro.fli",
         {{-100, "back.wav"}, {4, "a.wav"}, {9, "b.wav"}}},
        {"count 0 still reads the first pair", "0 f.fli 2 a.wav 5 b.wav", "f.fli", {{2, "a.wav"}}},
        {"count past the pairs there are", "5 f.fli 1 a.wav 2 b.wav", "f.fli", {{1, "a.wav"}, {2, "b.wav"}}},
        {"truncated after a frame: the film name is no WAV", "3 f.fli\n0 a.wav\n7", "f.fli", {{0, "a.wav"}}},
        {"truncated before a frame", "3 f.fli\n0 a.wav\nb.wav 9 a.wav", "f.fli", {{0, "a.wav"}}},
        {"DOS end of file", "2 f.fli 1 a.wav\x1a 5 b.wav", "f.fli", {{1, "a.wav"}}},
        {"a count of 1000 reads 255 pairs", many, "f.fli", first255},
        {"names have no length limit",
         "1 " + long_name + ".fli 3 " + long_name + ".wav",
         long_name + ".fli",
         {{3, long_name + ".wav"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_host("t.seq", c.text);
        film::SeqScript s;
        ASSERT_TRUE(film::seq_load("C:\\T.SEQ", s));
        EXPECT_EQ(s.film, c.film);
        ASSERT_EQ(s.cues.size(), c.pairs.size());
        for (size_t j = 0; j < c.pairs.size(); ++j) {
            EXPECT_EQ(s.cues[j].frame, c.pairs[j].first) << j;
            EXPECT_EQ(s.wav_names[j], c.pairs[j].second) << j;
        }
        film::seq_free(s);
    }
    {
        SCOPED_TRACE("a pair naming the first pair's sound shares its sample");
        write_host("t.seq", "3 f.fli 0 a.wav 4 b.wav 8 a.wav");
        film::SeqScript s;
        ASSERT_TRUE(film::seq_load("C:\\T.SEQ", s));
        ASSERT_EQ(s.cues.size(), 3u);
        ASSERT_NE(s.cues[0].sample, nullptr);
        EXPECT_EQ(s.cues[2].sample, s.cues[0].sample);
        EXPECT_FALSE(s.cues[2].owned);
        EXPECT_NE(s.cues[1].sample, s.cues[0].sample);
        film::seq_free(s);
    }
    for (const char* text : {"", "3", "x f.fli"}) {
        SCOPED_TRACE(std::string("no film: '") + text + "'");
        write_host("t.seq", text);
        film::SeqScript s;
        EXPECT_FALSE(film::seq_load("C:\\T.SEQ", s));
    }
    film::SeqScript s;
    EXPECT_FALSE(film::seq_load("C:\\NONE.SEQ", s));
}

TEST_F(Seq, WithoutSoundOnlyTheFilmIsRead) {
    sound_on = 0;
    write_host("t.seq", "2 f.fli 0 a.wav 3 b.wav");
    film::SeqScript s;
    ASSERT_TRUE(film::seq_load("C:\\T.SEQ", s));
    EXPECT_EQ(s.film, "f.fli");
    EXPECT_TRUE(s.cues.empty());
}

// Cue k starts in the pass that decoded frame k + 1; the pass of the last
// frame ends the film first, so a cue at frame N - 1 never starts.  The
// background (-100) is on the last voice from before the first frame and is
// never started as a cue; pairs past the count are not played.
TEST_F(Seq, CuesStartAtTheirFramesOverTheBackground) {
    write_host("cue.fli", film(12));
    write_host("t.seq", "5 C:\\CUE.FLI\n-100 back.wav\n0 a.wav\n5 b.wav\n10 a.wav\n11 b.wav\n");
    film::FilmForm form = film::player_form();
    form.cue_start = record_cue;
    film::seq_play_as("C:\\T.SEQ", 0, film::kFilmNoClosingFade | film::kFilmKeepScreen, form);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].frame, 1);
    EXPECT_EQ(started[1].frame, 6);
    EXPECT_EQ(started[2].frame, 11);
    EXPECT_NE(started[0].sample, started[1].sample);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(started[size_t(k)].voice, k) << "the first idle effect voice";
    for (const Started& s : started) EXPECT_EQ(s.background, 9000) << "the background holds the last voice";
    EXPECT_TRUE(voice_is_free(voice_count - 1)) << "and is stopped after the film";

    started.clear();
    write_host("t.seq", "2 C:\\CUE.FLI\n0 a.wav\n5 b.wav\n10 a.wav\n");
    film::seq_play_as("C:\\T.SEQ", 0, film::kFilmNoClosingFade | film::kFilmKeepScreen, form);
    ASSERT_EQ(started.size(), 2u) << "only the counted pairs";
    EXPECT_EQ(started[1].frame, 6);
}

// Cues of one frame start on the same pass, each on its own voice; when
// voices 0 to 4 are all busy a cue is dropped, and the last voice is never a
// cue's.  (The kit is not started: a started voice stays busy.)
TEST_F(Seq, SameFrameCuesTakeTheirOwnVoicesOrAreDropped) {
    write_host("cue.fli", film(8));
    write_host("t.seq", "8 C:\\CUE.FLI 2 a.wav 2 b.wav 5 a.wav 5 b.wav 5 back.wav 5 a.wav 5 b.wav 5 a.wav");
    film::FilmForm form = film::player_form();
    form.cue_start = record_cue;
    film::seq_play_as("C:\\T.SEQ", 0, film::kFilmNoClosingFade | film::kFilmKeepScreen, form);
    ASSERT_EQ(started.size(), 8u);
    const int want_frame[8] = {3, 3, 6, 6, 6, 6, 6, 6};
    const int want_voice[8] = {0, 1, 2, 3, 4, -1, -1, -1};
    for (size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(started[k].frame, want_frame[k]) << k;
        EXPECT_EQ(started[k].voice, want_voice[k]) << k;
    }
    for (int v = 0; v < voice_count; ++v) EXPECT_TRUE(voice_is_free(v)) << "all voices stopped after the film: " << v;
}

// A background that is to play to its end while the kit never started:
// the wait is skipped.
TEST_F(Seq, BackgroundWaitEndsWithoutAKit) {
    write_host("cue.fli", film(3));
    write_host("t.seq", "1 C:\\CUE.FLI\n-100 back.wav\n");
    const uint64_t t0 = pc::machine_microseconds();
    film::seq_play("C:\\T.SEQ", 0, film::kFilmNoClosingFade | film::kFilmKeepScreen | film::kFilmBackgroundOnce);
    EXPECT_LT(pc::machine_microseconds() - t0, uint64_t(5'000'000));
    EXPECT_TRUE(voice_is_free(voice_count - 1)) << "the background is stopped after the film";
}

}  // namespace
