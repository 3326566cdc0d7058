// The three film programs: mofli (cue scripts and films from vwd.dat),
// mofl (the same on loose files) and vosk (the logo from vosk.dat).
#pragma once

#include <string>

#include "engine/base/sound.h"

namespace film {

// Command line NAME [CDTRACK [FLAGS [SAVEFILE]]]; "/name" names a cue script.
int mofli_main(int argc, char** argv);
int mofl_main(int argc, char** argv);
int vosk_main(int argc, char** argv);

// The logo's cue frames and samples.
constexpr int kLogoCues = 7;
extern const int kLogoCueFrames[kLogoCues];

// Plays a film once in mode 13h with the logo's seven sounds.
void logo_play(const std::string& name);
// fli_open, but a film that cannot be opened ends the program too.
void fli_open_or_exit(const std::string& name, int loops);
// The reader's picture to the mode-13h screen; shown.
void logo_blit_frame();
// The first idle voice of 0 to 2, or voice 0.
int logo_voice_find_free();
// The logo's sound steps; each acts only when sound is on, but
// logo_voices_stop acts always.
void logo_voice_play(ModSample* sample);  // on logo_voice_find_free's voice
void logo_voices_stop();                  // voices 0 to 2
void logo_sound_start();                  // the kit with 6 voices
void logo_effects_stop();                 // voices 0 to 4
void logo_sound_stop();                   // every voice and effect

}  // namespace film
