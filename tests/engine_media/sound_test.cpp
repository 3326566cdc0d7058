/*
 * Exercises the sound layer from the configuration file on drive C up to voices playing in the
 * kit. Helpers build WAV and configuration bytes in memory, and the tests write them to the
 * emptied drive for the engine to read. The sample tests look at the loaded block, the voice tests
 * start the kit directly and advance it with mod_poll, and the start tests go through
 * sound_config_apply, which also installs the timer. The archive, sound_on, the timer and the kit
 * are shared by the whole process, so the fixtures switch them off again in TearDown.
 */
#include "engine/base/rsc.h"
#include "engine/base/sound.h"
#include "engine/base/timer.h"
#include "media_env.h"
#include "platform/bytes.h"
#include "platform/soundkit/modkit.h"
#include "tools/rscpack/rsc_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// A canonical 8-bit mono WAV; data_len_field < 0: the real length.
Bytes wav(uint32_t rate, const Bytes& data, int64_t data_len_field = -1) {
    const uint32_t claimed = uint32_t(data_len_field < 0 ? int64_t(data.size()) : data_len_field);
    // Byte rate and block size stay 0, so the loader has to manage with the sample rate and the
    // data length alone.
    return media_test::wav_bytes({rate, 0, 0, 8}, claimed, data);
}

// The fields sit at offsets 80 to 84 behind 80 spaces. The port is stored as a decimal code that
// fits one byte, such as 220 for port 0x220.
Bytes config(uint8_t card, uint8_t port = 220, uint8_t irq = 5, uint8_t dma = 1) {
    Bytes b(86, ' ');
    b[80] = card, b[81] = port, b[82] = irq, b[83] = dma, b[84] = '#';
    return b;
}

TEST(SoundConfig, PortCodeDigitsAreHexDigits) {
    struct Case {
        uint8_t code;
        int port;
    } cases[] = {{220, 0x220}, {240, 0x240}, {5, 0x5}, {0, 0}, {230, 0x230}};
    // Code 220 is split into the decimal digits 2, 2, 0 and read as hex: 2 * 256 + 2 * 16 + 0 =
    // 544, which is 0x220.
    for (const auto& c : cases) EXPECT_EQ(sound_port_from_code(c.code), c.port) << int(c.code);
}

TEST(SoundConfig, PresentReadsTheCardTypeByte) {
    media_test::root();
    struct Case {
        const char* what;
        bool exists;
        Bytes bytes;
        int result;
    } cases[] = {{"missing", false, {}, -1},
                 {"no card", true, config(0), 0},
                 {"sound blaster", true, config(3, 240, 7, 1), 1},
                 {"cut before the card byte", true, Bytes(80, 'x'), 0}};
    // The result has three values: -1 without a file, 0 for card type 0, 1 for a card, whatever
    // its type number (3 here). The 80-byte file ends just before offset 80, and its missing card
    // byte counts as 0.
    for (const auto& c : cases) {
        media_test::remove_c("vosk.cfg");
        if (c.exists) media_test::write_c("vosk.cfg", c.bytes);
        EXPECT_EQ(sound_config_present(), c.result) << c.what;
    }
    media_test::remove_c("vosk.cfg");
}

class SampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        media_test::root();
        // While an archive is open, sample_load does not look at loose files, so one left open
        // would hide the files these tests write.
        rsc_close();
    }
    void TearDown() override { rsc_close(); }
};

TEST_F(SampleTest, PeriodAndSignedSamplesFromTheWav) {
    struct Case {
        uint32_t rate;
        uint16_t period;
    } cases[] = {{11025, 324}, {22050, 162}, {8000, 447}, {3579364, 1}, {10, 0xFFFF}};
    // The period is about 3.58 million divided by the rate, rounded down: 11025 gives 324.6 and so
    // 324. Rate 10 would give some 358,000, which does not fit 16 bits and is held at 0xFFFF.
    for (const auto& c : cases) {
        media_test::write_c("t.wav", wav(c.rate, {0x00, 0x80, 0xFF}));
        ModSample* s = sample_load("C:\\t.wav");
        ASSERT_NE(s, nullptr) << c.rate;
        EXPECT_EQ(s->period, c.period) << c.rate;
        EXPECT_EQ(s->volume, 64);
        ASSERT_EQ(s->length, 3u);
        // Header and samples are one block, with the data directly behind the struct.
        EXPECT_EQ(s->data, reinterpret_cast<int8_t*>(s + 1));
        // WAV bytes are unsigned with silence at 0x80; the loader takes 128 off each, so 0x00,
        // 0x80, 0xFF become -128, 0, 127.
        EXPECT_EQ(s->data[0], -128);
        EXPECT_EQ(s->data[1], 0);
        EXPECT_EQ(s->data[2], 127);
        sample_free(s);
    }
}

TEST_F(SampleTest, BadFilesGiveNoSampleOrABoundedOne) {
    // The period comes from a division by the rate, so rate 0 must be turned down before it.
    media_test::write_c("rate0.wav", wav(0, {1, 2, 3}));
    EXPECT_EQ(sample_load("C:\\rate0.wav"), nullptr);
    // 30 bytes are fewer than the 44 of the header.
    media_test::write_c("head.wav", Bytes(30, 0));
    EXPECT_EQ(sample_load("C:\\head.wav"), nullptr);
    EXPECT_EQ(sample_load("C:\\missing.wav"), nullptr);
    sample_free(nullptr);

    // A data length far beyond the file: only what the file holds.
    media_test::write_c("long.wav", wav(11025, {0x90, 0x70}, 0x7FFFFFF0));
    ModSample* s = sample_load("C:\\long.wav");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, 2u);
    EXPECT_EQ(s->data[0], 0x10);
    EXPECT_EQ(s->data[1], -0x10);
    sample_free(s);
}

TEST_F(SampleTest, ArchiveMemberIsBoundedByItsSize) {
    // The first member claims more data than it has; the bytes after it
    // belong to the next member and must not be read.
    Bytes a = wav(22050, {0x80, 0x80}, 1000);
    Bytes b(200, 0xFF);
    media_test::write_c("t.dat", rsc_build_archive({{"A.WAV", a}, {"B.WAV", b}}));
    ASSERT_EQ(rsc_open("C:\\t.dat"), 1);
    // The member is stored as A.WAV, so this also shows that the archive lookup ignores case.
    ModSample* s = sample_load("a.wav");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, 2u);
    EXPECT_EQ(s->period, 162);
    sample_free(s);
    EXPECT_EQ(sample_load("C.WAV"), nullptr) << "not in the archive";
    media_test::write_c("C.WAV", wav(22050, {1}));
    EXPECT_EQ(sample_load("C.WAV"), nullptr) << "no loose files while the archive is open";
}

// The kit running on its own, no timer: mod_poll stands in for the ticks.
class VoiceTest : public ::testing::Test {
protected:
    std::vector<ModSample*> samples;
    void SetUp() override {
        media_test::root();
        pc::mod_set_card_absent(false);
        // A result of 0 means started; on any other the ASSERT ends SetUp and the test body is not
        // run.
        ASSERT_EQ(pc::mod_start(nullptr, 6, 22050, 0x220, 5, 1, 1), 0);
        // sound_config_apply is not called in these tests, so the flag and the voice count are set
        // by hand.
        sound_on = 1;
        voice_count = 6;
    }
    void TearDown() override {
        // The order matters: voices point into the samples, so they are stopped, then the kit, and
        // only then is the memory freed.
        voices_stop_all();
        pc::mod_stop();
        sound_on = 0;
        for (auto* s : samples) sample_free(s);
    }
    // A sample of n bytes at 22050 Hz: one output frame a byte.
    ModSample* make(uint32_t n) {
        // One calloc block laid out as sample_load does it, because sample_free releases it. The
        // list keeps it until TearDown, so a test must not free it itself.
        auto* s = static_cast<ModSample*>(std::calloc(1, sizeof(ModSample) + n));
        s->period = 162;
        s->volume = 64;
        s->length = n;
        s->data = reinterpret_cast<int8_t*>(s + 1);
        std::memset(s->data, 50, n);
        samples.push_back(s);
        return s;
    }
    // Each poll mixes one tick of a 70 Hz timer: 22050 / 70 = 315 output frames.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) pc::mod_poll();
    }
};

TEST_F(VoiceTest, AFourthEffectIsDroppedUntilAVoicePlaysOut) {
    ModSample* shorter = make(100);
    ModSample* longer = make(22050);
    // The lowest free voice is taken, so the results are 0, 1, 2. The 100-byte sample ends within
    // the first tick, while 22050 bytes last a full second, or 70 ticks.
    EXPECT_EQ(sfx_play(127, 0, shorter), 0);
    EXPECT_EQ(sfx_play(127, 0, longer), 1);
    EXPECT_EQ(sfx_play(127, 0, longer), 2);
    EXPECT_EQ(sfx_play(127, 0, longer), -1) << "voices 3..5 are never chosen";
    EXPECT_EQ(voice_is_free(3), 1);
    ticks(1);  // 315 frames: the short one is done
    EXPECT_EQ(voice_is_free(0), 1);
    EXPECT_EQ(voice_is_free(1), 0);
    EXPECT_EQ(sfx_play(127, 0, longer), 0);
}

TEST_F(VoiceTest, LoopingVoiceStaysBusyUntilStopped) {
    ModSample* s = make(50);
    voice_play(4, 127, 1, s);
    // Compared before any tick, while position still stands on the first byte.
    EXPECT_EQ(pc::mod_voices[4].loop, pc::mod_voices[4].position) << "repeats from the start";
    EXPECT_EQ(pc::mod_voices[4].volume, 64);
    // Ten ticks are 3150 frames, so the 50-byte sample goes round 63 times and the voice is still
    // busy.
    ticks(10);
    EXPECT_EQ(voice_is_free(4), 0);
    voice_stop(4);
    EXPECT_EQ(voice_is_free(4), 1);
    EXPECT_EQ(pc::mod_voices[4].position, nullptr);
    EXPECT_EQ(pc::mod_voices[4].end, nullptr);
}

TEST_F(VoiceTest, PitchSetsHowFastAVoiceMoves) {
    struct Case {
        uint16_t period;
        uint32_t bytes_after_one_tick;
    } cases[] = {{162, 315}, {324, 157}, {81, 631}};
    // Halving the period doubles the speed: 81 means about 44,190 bytes a second, 2.004 for each
    // output frame, and 315 frames move 631 bytes. The tolerance of 1 takes up the fraction. At
    // 10000 bytes the sample cannot end within the tick.
    for (const auto& c : cases) {
        ModSample* s = make(10000);
        s->period = c.period;
        voice_play(0, 127, 0, s);
        ticks(1);
        EXPECT_NEAR(double(pc::mod_voices[0].position - s->data), double(c.bytes_after_one_tick), 1.0) << c.period;
        voice_stop(0);
    }
    EXPECT_GT(pc::mod_buffered_frames(), 0u);
}

TEST_F(VoiceTest, SoundOffOrNoSamplePlaysNothing) {
    ModSample* s = make(1000);
    EXPECT_EQ(sfx_play(127, 0, nullptr), -1);
    sound_on = 0;
    EXPECT_EQ(sfx_play(127, 0, s), -1);
    // Neither refused call may have claimed a voice.
    for (int v = 0; v < 6; ++v) EXPECT_EQ(voice_is_free(v), 1);
}

class StartTest : public ::testing::Test {
protected:
    void SetUp() override { media_test::root(); }
    void TearDown() override {
        // The absent card is set by one test only, but it would make the kit fail to start in
        // every later one.
        pc::mod_set_card_absent(false);
        sfx_stop_all();
        sound_on = 0;
        kit_started = 0;
        media_test::remove_c("vosk.cfg");
    }
};

TEST_F(StartTest, CardStartsKitAndTimer) {
    media_test::write_c("vosk.cfg", config(1));
    sound_on = sound_config_present();
    ASSERT_EQ(sound_on, 1);
    sound_config_apply();
    EXPECT_EQ(kit_started, 1);
    EXPECT_TRUE(pc::mod_running());
    EXPECT_TRUE(timer_installed());
    // The PC timer chip counts at 1,193,182 Hz, and 1,193,182 / 17045 is 70 ticks a second.
    EXPECT_EQ(timer_divisor, 17045u);
    sfx_stop_all();
    EXPECT_EQ(kit_started, 0);
    EXPECT_FALSE(pc::mod_running());
    EXPECT_FALSE(timer_installed());
}

TEST_F(StartTest, KitThatFailsToStartIsNoticed) {
    media_test::write_c("vosk.cfg", config(2));
    // Must be set before sound_config_apply, which is where the kit looks for the card.
    pc::mod_set_card_absent(true);
    sound_on = 1;
    sound_config_apply();
    EXPECT_EQ(kit_started, 0);
    EXPECT_EQ(timer_callback, &timer_null_callback);
    EXPECT_TRUE(timer_installed()) << "the 70 Hz timer runs all the same";
    sfx_stop_all();
    EXPECT_FALSE(timer_installed());
}

TEST_F(StartTest, CardTypeChoosesKitAndCallback) {
    struct Case {
        uint8_t card;
        int kit;
        bool null_callback;  // else the kit's poll; above 5 no callback is set
    } cases[] = {{0, 0, true}, {1, 1, false}, {5, 1, false}, {6, 0, false}, {255, 0, false}};
    for (const auto& c : cases) {
        media_test::write_c("vosk.cfg", config(c.card));
        // Cleared first, so that a callback which was never set can be told from one set by the
        // case before. Type 0 installs the do-nothing callback, 1 to 5 the kit's own, and above 5
        // the pointer stays null.
        timer_callback = nullptr;
        sound_on = 1;
        sound_config_apply();
        EXPECT_EQ(kit_started, c.kit) << int(c.card);
        EXPECT_EQ(pc::mod_running(), c.kit == 1) << int(c.card);
        bool none = c.card > 5;
        EXPECT_EQ(timer_callback == &timer_null_callback, c.null_callback) << int(c.card);
        EXPECT_EQ(timer_callback == nullptr, none) << int(c.card);
        EXPECT_TRUE(timer_installed()) << int(c.card) << ": 70 Hz in every case";
        EXPECT_EQ(timer_divisor, 17045u);
        sfx_stop_all();
        EXPECT_FALSE(timer_installed());
    }
}

TEST_F(StartTest, TicksGoOnAfterAskingWhetherAVoiceIsFree) {
    media_test::write_c("vosk.cfg", config(1));
    sound_on = 1;
    sound_config_apply();
    ASSERT_EQ(kit_started, 1);
    EXPECT_EQ(voice_is_free(0), 1);
    // Asking about a voice must leave interrupts enabled, or the timer would stand still from here
    // on.
    EXPECT_TRUE(pc::irq_enabled());
    uint32_t before = timer_ticks;
    pc::delay_ms(100);
    // 100 ms at 70 Hz are 7 ticks; asking for 5 leaves some slack.
    EXPECT_GE(timer_ticks - before, 5u);
}

TEST_F(StartTest, WithoutAConfigurationTheDetectedCardStarts) {
    media_test::remove_c("vosk.cfg");
    sound_on = 1;  // a program that switches sound on itself
    sound_config_apply();
    EXPECT_EQ(kit_started, 1);
    EXPECT_TRUE(pc::mod_running());
}

TEST_F(StartTest, CardTypeZeroLeavesSoundOff) {
    media_test::write_c("vosk.cfg", config(0));
    sound_on = sound_config_present();
    EXPECT_EQ(sound_on, 0);
    // With sound_on at 0 the call does nothing at all: neither timer nor kit is started. The same
    // file gives a running timer below, once sound_on is 1.
    sound_config_apply();
    EXPECT_FALSE(timer_installed());
    EXPECT_FALSE(pc::mod_running());
    sfx_stop_all();
    // A program may switch sound on itself: timer with the do-nothing callback.
    sound_on = 1;
    sound_config_apply();
    EXPECT_EQ(kit_started, 0);
    EXPECT_EQ(timer_callback, &timer_null_callback);
    EXPECT_TRUE(timer_installed());
}

}  // namespace
