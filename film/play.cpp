/*
 * Plays films one decoded frame per pass and handles cues, keys, fades and pacing between decode
 * and display. In film_play, fli_step fills the shared reader state fli, film_frame_fades adjusts
 * the DAC, due cues start, and film_frame_wait holds the picture back until its time. FilmForm
 * carries what differs between players and stages, so the loop tests its fields and not its
 * caller. The last voice is kept for the background sound; stage_fli_play13 is a simpler loop
 * without sound or fades.
 */
#include "film/play.h"

#include <algorithm>
#include <cstring>

#include "engine/base/keyboard.h"
#include "engine/base/sound.h"
#include "engine/base/timer.h"
#include "film/cd.h"
#include "film/display.h"
#include "film/fli.h"
#include "film/vscreen.h"
#include "platform/pc.h"

namespace film {

int32_t film_last_key = 0;

FilmForm player_form() {
    FilmForm f;
    f.cue_start = voice_play_free;
    return f;
}

// The mask 0x05F drops 020h, 080h, 100h and 200h from the caller's flag word. With six voices,
// effect_voices_below_last = 3 means film_play stops voices 0 to 2, so a background on voice 5
// carries on after the film.
FilmForm stage_form() {
    FilmForm f;
    f.frame_time = 3;
    f.slow_frame_time = 1;
    f.honoured = 0x05F;
    f.esc_from_key_state = true;
    f.always_clear = true;
    f.white_fade_ticks = false;
    f.save_and_cd = false;
    f.background_cue = false;
    f.stage_end = true;
    f.effect_voices_below_last = 3;
    return f;
}

// ------------------------------------------------------------------ voices

int voice_find_free() {
    for (int v = 0; v <= voice_count - 2; ++v)
        if (voice_is_free(v)) return v;
    return -1;
}

int voice_play_free(ModSample* sample) {
    if (!sound_on) return -1;
    const int v = voice_find_free();
    if (v >= 0) voice_play(v, 127, 0, sample);
    return v;
}

void voice_stop_effects() {
    if (!sound_on) return;
    for (int v = 0; v <= voice_count - 2; ++v) voice_stop(v);
}

void voice_stop_all() { voices_stop_all(); }

void film_sound_start() {
    if (sound_on) sound_config_apply(6);
}

void sound_stop_all() {
    if (!sound_on) return;
    voice_stop_all();
    sfx_stop_all();
}

// ------------------------------------------------------------------ play loop

namespace {

void stop_effects(const FilmForm& form) {
    if (!sound_on) return;
    for (int v = 0; v <= voice_count - 1 - form.effect_voices_below_last; ++v) voice_stop(v);
}

// One fade step: the palette at the next retrace, then shown.
void write_palette(const uint8_t* q) {
    dac_write_all_vsync(q);
    pc::present();
}

void tick_wait(bool wanted) {
    if (wanted && sound_on) timer_wait_ticks(2);
}

// One step of a fade: the form's tick wait, then the palette.
void fade_step(const FilmForm& form, bool ticks, const uint8_t* q) {
    tick_wait(ticks);
    if (form.fade_steps_shown) write_palette(q);
    else dac_write_all_vsync(q);
}

void write_black(const FilmForm& form, const uint8_t* p, int level) {
    uint8_t q[768];
    pal_scale_black(0, 255, level, p, q);
    fade_step(form, false, q);
}

bool background_ready(const std::vector<FilmCue>* cues) {
    return cues && !cues->empty() && (*cues)[0].frame == kBackgroundCue && (*cues)[0].sample;
}

}  // namespace

uint32_t film_frame_time(const FilmForm& form, uint32_t flags) {
    return (flags & kFilmSlow) ? uint32_t(form.slow_frame_time) : uint32_t(form.frame_time);
}

// t0 is taken before decoding, so decode and fade time count towards the frame. A pass that is
// already late returns at once, and the lost time is not made up later.
void film_frame_wait(uint32_t t0, uint32_t frame_time) {
    while (pc::clock_hundredths() < t0 + frame_time) {
    }
}

void film_frame_fades(int32_t i, uint32_t flags, const FilmForm& form, uint8_t* p, void (*show)()) {
    uint8_t q[768];
    if (i == 0) dac_read_all(p);
    if (i == 0 && (flags & kFilmOpeningFade)) {
        write_black(form, p, 0);
        show();
        for (int level = 0; level <= 100; ++level) {
            pal_scale_black(0, 255, level, p, q);
            fade_step(form, form.fade_ticks, q);
        }
    }
    // The level is twice the frame number: frame 0 is black, frame 25 half, frame 50 full again.
    if (i <= 50 && (flags & kFilmSoftOpening)) write_black(form, p, 2 * i);
    if (flags & kFilmFadeLast25) {
        const int32_t n = fli.frames;
        // With N = 100 the palette is taken at frame 75, then frame 76 gets level 96 and frame 99
        // level 4. A film under 25 frames never meets this equality and fades from the palette
        // read on frame 0.
        if (i == n - 25) dac_read_all(p);
        if (i > n - 25) write_black(form, p, 4 * (n - i));
    }
}

void film_closing_fades(uint32_t flags, const FilmForm& form) {
    uint8_t p[768], q[768];
    if (!(flags & kFilmNoClosingFade)) {
        dac_read_all(p);
        for (int level = 100; level >= 0; --level) {
            pal_scale_black(0, 255, level, p, q);
            fade_step(form, form.fade_ticks, q);
        }
    }
    // When the fade to black has just run, this reads the black DAC back, so the white fade then
    // starts from black.
    if (flags & kFilmClosingWhite) {
        dac_read_all(p);
        // The step has to divide 100 for the loop to reach level 0, and be above 0 for it to end;
        // 2 gives 51 palette writes.
        for (int level = 100; level >= 0; level -= form.white_fade_step) {
            pal_scale_white(0, 255, level, p, q);
            fade_step(form, form.white_fade_ticks, q);
        }
    }
}

void film_background_restart(const FilmForm& form) {
    const int last = voice_count - 1;
    if (form.own_background && sound_on && voice_is_free(last)) {
        voice_stop(last);
        voice_play(last, 127, 0, form.own_background);
    }
}

bool film_play(const std::string& name, int32_t track, uint32_t flags, const FilmForm& form,
               const std::vector<FilmCue>* cues, int32_t cue_count) {
    flags &= form.honoured;
    film_last_key = 0;
    const uint32_t frame_time = film_frame_time(form, flags);
    const int last_voice = voice_count - 1;
    const bool background = form.background_cue && background_ready(cues);
    fli_alloc();
    if (fli_open(name, 1) != 0) {
        fli_free();
        fli_close();
        return false;
    }
    // Effects are silenced only once the film is open, so a failed open leaves running sounds
    // alone.
    stop_effects(form);
    if (form.save_and_cd && track > 0) cd_keep_playing(track);
    if (form.always_clear || !(flags & kFilmKeepScreen)) vga_fill_planes(0);

    uint8_t p[768] = {};
    int32_t i = 0;
    int key = 0;
    for (;;) {
        film_background_restart(form);
        const uint32_t t0 = pc::clock_hundredths();
        fli_step();
        if (background && sound_on && !(flags & kFilmBackgroundOnce) && voice_is_free(last_voice))
            voice_play(last_voice, 127, 0, (*cues)[0].sample);
        if (!fli.playing) break;
        film_frame_fades(i, flags, form, p, fli_show);
        if (cues && sound_on && cue_count > 0) {
            // seq_load can stop before it has read the announced number of cues, so the smaller
            // count bounds the loop. The background's frame -100 never equals i, which starts at
            // 0.
            const int32_t n = std::min<int32_t>(cue_count, int32_t(cues->size()));
            for (int32_t j = 0; j < n; ++j) {
                const FilmCue& c = (*cues)[size_t(j)];
                if (c.frame != i || !c.sample) continue;
                (form.cue_start ? form.cue_start : voice_play_free)(c.sample);
            }
        }
        ++i;
        if (form.esc_from_key_state) {
            if (KeyState[1]) {
                key = 27;
                break;
            }
        } else {
            if (pc::kbhit()) key = pc::getch();
            if (!(flags & kFilmNoSkip) && key == 27) break;
        }
        // The wait comes before the show, so a picture appears no sooner than frame_time after its
        // pass began. Leaving on Esc drops the frame just decoded.
        film_frame_wait(t0, frame_time);
        fli_show();
    }
    film_last_key = key;

    // The save needs the reader's picture, so it has to come before fli_free.
    if (form.save_and_cd && !fli.save_name.empty()) fli_save_frame();
    film_closing_fades(flags, form);
    stop_effects(form);
    fli_free();
    fli_close();
    if (form.stage_end) {
        vga_fill_planes(0);
        if (stage_view.backbuf) std::memset(stage_view.backbuf, 0, kPictureBytes);
    }
    return true;
}

void fli_play(const std::string& name, uint32_t flags) { film_play(name, 0, flags, player_form()); }

void fli_play_cd(const std::string& name, int32_t track, uint32_t flags) {
    film_play(name, track, flags, player_form());
}

// Rounds up to whole hundredths: n = 30 gives (100 + 29) / 30 = 4. Unsigned subtraction keeps the
// elapsed time right when the clock wraps past 32 bits, and n of 0 or less returns before the
// division.
void timed_wait_fraction(int n) {
    if (n <= 0) return;
    const uint32_t start = pc::clock_hundredths(), wait = uint32_t((100 + n - 1) / n);
    while (pc::clock_hundredths() - start < wait) {
    }
}

void stage_fli_play13(const std::string& name) {
    std::memset(pc::video_window(), 0, kPictureBytes);
    fli_alloc();
    if (fli_open(name, 1) == 0) {
        for (;;) {
            fli_step();
            if (!fli.playing) break;
            std::memcpy(pc::video_window(), fli.picture, kPictureBytes);
            pc::present();
            timed_wait_fraction(30);
            if (pc::kbhit() && pc::getch() == 27) break;
        }
    }
    fli_free();
    fli_close();
    std::memset(pc::video_window(), 0, kPictureBytes);
    pc::present();
}

}  // namespace film
