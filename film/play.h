// The film play loops: pacing on the run-time clock, palette fades by the
// flag word, Esc, the save file; and the voice routines of the players.
//
// The players (mofli, mofl) and the shooting stages' cut-scenes run the same
// loop; FilmForm holds what differs between the two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ModSample;

namespace film {

// The flag word of every play loop.
enum FilmFlags : uint32_t {
    kFilmNoClosingFade = 0x001,
    kFilmOpeningFade = 0x002,
    kFilmSoftOpening = 0x004,
    kFilmClosingWhite = 0x008,
    kFilmSlow = 0x010,
    kFilmSetMode = 0x020,
    kFilmFadeLast25 = 0x040,
    kFilmBackgroundOnce = 0x080,
    kFilmKeepScreen = 0x100,
    kFilmNoSkip = 0x200,
};

// One cue of a script: the sound that starts at a frame count.  Frame -100
// in the first cue of the players' scripts marks the background sound.
struct FilmCue {
    int32_t frame = 0;
    ModSample* sample = nullptr;
    bool owned = false;  // this entry loaded the sample and frees it
};
constexpr int32_t kBackgroundCue = -100;

struct FilmForm {
    int32_t frame_time = 3;                // hundredths of a second a frame at least
    int32_t slow_frame_time = 6;           // the same with kFilmSlow
    uint32_t honoured = 0x3FF;             // flags this form acts on
    bool esc_from_key_state = false;       // Esc held (KeyState) instead of a key read
    bool always_clear = false;             // the page is cleared whatever kFilmKeepScreen says
    bool fade_ticks = true;                // the fades to black wait 2 ticks a step (sound on)
    bool white_fade_ticks = true;          // the fade to white waits 2 ticks a step
    int32_t white_fade_step = 2;           // levels a step of the fade to white
    bool fade_steps_shown = true;          // each fade step is shown as it is written
    bool save_and_cd = true;               // save file and CD track
    bool background_cue = true;            // frame -100 of the first cue is the background
    bool stage_end = false;                // page and back buffer cleared at the end, background left on
    int32_t effect_voices_below_last = 1;  // effect voices are 0 .. voices-1-this
    // Starts a cue's sample; the voice it took, or -1.
    int (*cue_start)(ModSample*) = nullptr;
    // Restarted on the last voice at the top of every pass while that voice is idle.
    ModSample* own_background = nullptr;
};
// The film players' form.
FilmForm player_form();
// The shooting stages' form: frame time 3 (1 when slow), flags 001h to 040h
// only, Esc held, page always cleared, no tick waits on the white fade, no
// save file or CD, effect voices 0 to 2; the caller sets cue_start and
// own_background.
FilmForm stage_form();

// The routines of the play loop, for loops of their own (the shooting
// scenes): the frame time under a flag word; the wait until t0 plus it.
uint32_t film_frame_time(const FilmForm& form, uint32_t flags);
void film_frame_wait(uint32_t t0, uint32_t frame_time);
// The fades of frame i of the open film by the flag word: the opening fade
// (frame 0: black, `show`, then the rise), the soft opening (frames 0 to 50)
// and the fade over the last 25 frames.  p holds the palette faded from,
// read on frame 0 and 25 frames before the end.
void film_frame_fades(int32_t i, uint32_t flags, const FilmForm& form, uint8_t* p, void (*show)());
// The fades at the end by the flag word, from the palette as it is.
void film_closing_fades(uint32_t flags, const FilmForm& form);
// The form's own background sample started again on the last voice when
// that voice is idle (sound on).
void film_background_restart(const FilmForm& form);

// The key a film ended on (27 for Esc), 0 for none.
extern int32_t film_last_key;

// Plays a film once through the form's loop, starting each cue at its frame
// count.  False when the film could not be opened (nothing shown).
bool film_play(const std::string& name, int32_t track, uint32_t flags, const FilmForm& form,
               const std::vector<FilmCue>* cues = nullptr, int32_t cue_count = 0);
void fli_play(const std::string& name, uint32_t flags);
// A whole film in mode 13h straight to the screen, a thirtieth of a second a
// frame, until it ends or Esc is pressed; the screen is cleared before and
// after.
void stage_fli_play13(const std::string& name);
// Busy-waits until the clock has moved on by 1/n second.
void timed_wait_fraction(int n);
void fli_play_cd(const std::string& name, int32_t track, uint32_t flags);

// Voices: the last one (voice_count - 1) carries the background sound.
int voice_find_free();
// The sample on the first idle effect voice when sound is on: that voice, or
// -1 (the cue is dropped).  The players' cue start.
int voice_play_free(ModSample* sample);
void voice_stop_effects();
void voice_stop_all();
void film_sound_start();
void sound_stop_all();

}  // namespace film
