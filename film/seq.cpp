#include "film/seq.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "engine/base/sound.h"
#include "platform/pc.h"

namespace film {

namespace {

// Formatted input over the script's text: white-space separated items.
struct Words {
    const std::vector<uint8_t>& text;
    size_t at = 0;

    void skip_blanks() {
        while (at < text.size() && std::isspace(text[at])) ++at;
    }
    bool end() const { return at >= text.size() || text[at] == 0x1A; }  // ^Z ends a DOS text file
    bool word(std::string& out) {
        skip_blanks();
        if (end()) return false;
        out.clear();
        while (at < text.size() && text[at] != 0x1A && !std::isspace(text[at])) out.push_back(char(text[at++]));
        return true;
    }
    // A decimal integer as %d reads it; false when none starts here.
    bool number(int32_t& out) {
        skip_blanks();
        if (end()) return false;
        size_t i = at;
        bool negative = false;
        if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
        if (i >= text.size() || !std::isdigit(text[i])) return false;
        int64_t v = 0;
        while (i < text.size() && std::isdigit(text[i])) {
            if (v < (int64_t(1) << 40)) v = v * 10 + (text[i] - '0');
            ++i;
        }
        at = i;
        v = negative ? -v : v;
        out = int32_t(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
        return true;
    }
};

}  // namespace

bool seq_load(const std::string& path, SeqScript& s) {
    s = SeqScript{};
    auto text = pc::read_file(path);
    if (!text) return false;
    Words in{*text};
    if (!in.number(s.count) || !in.word(s.film)) return false;
    if (s.count > kSeqMaxCues) s.count = kSeqMaxCues;
    if (!sound_on) return true;
    // The first pair is read whatever the count; pairs 2..N follow.
    const int32_t pairs = std::max<int32_t>(s.count, 1);
    for (int32_t j = 0; j < pairs; ++j) {
        FilmCue cue;
        std::string wav;
        if (!in.number(cue.frame) || !in.word(wav)) break;
        if (j > 0 && wav == s.wav_names[0]) {
            cue.sample = s.cues[0].sample;
        } else {
            cue.sample = sample_load(wav.c_str());
            cue.owned = cue.sample != nullptr;
        }
        s.cues.push_back(cue);
        s.wav_names.push_back(wav);
    }
    return true;
}

void seq_free(SeqScript& s) {
    for (FilmCue& c : s.cues) {
        if (c.owned) sample_free(c.sample);
        c.sample = nullptr;
        c.owned = false;
    }
}

void seq_play_as(const std::string& path, int32_t track, uint32_t flags, const FilmForm& form) {
    SeqScript s;
    if (!seq_load(path, s)) return;
    const int last_voice = voice_count - 1;
    const bool background =
        form.background_cue && sound_on && !s.cues.empty() && s.cues[0].frame == kBackgroundCue && s.cues[0].sample;
    if (background) voice_play(last_voice, 127, 0, s.cues[0].sample);
    film_play(s.film, track, flags, form, &s.cues, s.count);
    if (sound_on && form.background_cue) {
        // The background plays to its end, unless Esc ended the film.  A kit
        // that never started never moves a voice on: no wait then.
        if ((flags & form.honoured & kFilmBackgroundOnce) && background && film_last_key != 27 && kit_started) {
            while (!voice_is_free(last_voice)) {
            }
        }
        voice_stop_all();
    }
    if (sound_on) seq_free(s);
}

void seq_play(const std::string& path, int32_t track, uint32_t flags) {
    seq_play_as(path, track, flags, player_form());
}

}  // namespace film
