// Cue scripts (.seq): a count, a film name, then (only while sound is on)
// pairs of a frame number and a WAV name.  A frame of -100 in the first pair
// makes that sound the background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "film/play.h"

namespace film {

constexpr int32_t kSeqMaxCues = 255;

struct SeqScript {
    int32_t count = 0;  // N, at most 255
    std::string film;
    std::vector<FilmCue> cues;  // the pairs read, entry j holds pair j + 1
    std::vector<std::string> wav_names;
};

// Reads the script from disk (never from the archive) and, with sound on,
// loads its samples: a pair naming the first pair's WAV shares its sample.
// Reading stops at the first item that cannot be read.  False when the
// script cannot be opened or names no film.
bool seq_load(const std::string& path, SeqScript& script);
// Frees the samples the script owns and forgets the shared ones.
void seq_free(SeqScript& script);

// Plays the script with the players' form.
void seq_play(const std::string& path, int32_t track, uint32_t flags);
// Plays it with any form (the stages use stage_form()).
void seq_play_as(const std::string& path, int32_t track, uint32_t flags, const FilmForm& form);

}  // namespace film
