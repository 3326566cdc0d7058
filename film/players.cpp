/*
 * Starts the film programs, plays what was asked for and gives back what was started. player_main
 * sets up archive, sound and screen mode in that order, then hands over to a cue script, a film
 * with CD music or a plain film. The logo program runs its own loop, logo_play, which copies
 * pictures straight to the mode 13h screen. Both register player_shutdown before opening an
 * archive or starting sound, and the flags below tell it what to undo.
 */
#include "film/players.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/cdaudio.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "engine/base/timer.h"
#include "film/cd.h"
#include "film/display.h"
#include "film/fli.h"
#include "film/play.h"
#include "film/seq.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace film {

const int kLogoCueFrames[kLogoCues] = {14, 24, 30, 37, 44, 54, 62};

namespace {

// What a player has started, given back on every way out (also a fatal
// error or a closed window).
bool sound_started = false;
bool archive_opened = false;

// Runs at the normal end and possibly again from the quit hook, so each part clears its own marker
// and a second call does nothing.
void player_shutdown() {
    if (cd_drive_found) {
        cd_release();
        cd_drive_found = 0;
    }
    if (sound_started) {
        sound_started = false;
        sound_stop_all();
    }
    if (archive_opened) {
        archive_opened = false;
        rsc_close();
    }
}

void open_archive_or_exit(const char* name) {
    rsc_open_or_quit(name);
    archive_opened = true;
}

// Mode 13h, the sync polarity and the unchained page.
void page_mode_set() {
    // The mode set reprograms the VGA registers, so the two adjustments have to follow it.
    bios_set_mode(0x13);
    vga_set_line_mode(3);
    vga_set_scanline_mode();
}

int current_bios_mode() {
    pc::Regs r;
    r.eax = 0x0F00;
    pc::int386(0x10, r);
    return r.al();
}

int player_main(int argc, char** argv, bool with_archive) {
    pc::boot(argc, argv);
    if (argc < 2) return 0;
    const int32_t track = argc > 2 ? int32_t(std::strtol(argv[2], nullptr, 10)) : -1;
    // Read as decimal: 34 means 022h, the mode set plus the opening fade. A missing track gives -1
    // and a non-numeric one 0; both mean no CD.
    const uint32_t flags = argc > 3 ? uint32_t(std::strtol(argv[3], nullptr, 10)) : 0;
    pc::on_quit(player_shutdown);
    if (with_archive) open_archive_or_exit("vwd.dat");
    fli.save_name = argc > 4 ? argv[4] : "";
    sound_on = sound_config_present();
    if (sound_on == -1) {
        // -1 would count as sound on in the plain tests of sound_on, so it is zeroed before
        // shutting down.
        sound_on = 0;
        player_shutdown();
        return 0;
    }
    // Without 020h the page must already be set up; a machine still in
    // another mode gets it here.
    if ((flags & kFilmSetMode) || current_bios_mode() != 0x13) page_mode_set();
    stage_view_init();
    if (sound_on) {
        film_sound_start();
        sound_started = true;
    }
    const std::string name = argv[1];
    if (!name.empty() && name[0] == '/') {
        film_cd_init();
        seq_play(name.substr(1), track, flags);
    } else if (track > 0) {
        film_cd_init();
        fli_play_cd(name, track, flags);
    } else {
        fli_play(name, flags);
    }
    player_shutdown();
    stage_view.vram = nullptr;
    return 0;
}

}  // namespace

int mofli_main(int argc, char** argv) { return player_main(argc, argv, true); }
int mofl_main(int argc, char** argv) { return player_main(argc, argv, false); }

// ------------------------------------------------------------------ logo

void fli_open_or_exit(const std::string& name, int loops) {
    if (fli_open(name, loops) != 0) pc::fatal_error({}, name, "the film cannot be opened", -1);
}

void logo_blit_frame() {
    if (!fli.picture) return;
    std::memcpy(pc::video_window(), fli.picture, kPictureBytes);
    pc::present();
}

int logo_voice_find_free() {
    for (int v = 0; v <= 2; ++v)
        if (voice_is_free(v)) return v;
    // Unlike voice_find_free this never reports failure: with voices 0 to 2 busy, a new sound goes
    // to voice 0.
    return 0;
}

void logo_voice_play(ModSample* sample) {
    if (sound_on && sample) voice_play(logo_voice_find_free(), 127, 0, sample);
}

void logo_voices_stop() {
    for (int v = 0; v <= 2; ++v) voice_stop(v);
}

void logo_sound_start() {
    if (sound_on) sound_config_apply(6);
}

void logo_effects_stop() {
    if (sound_on)
        for (int v = 0; v <= 4; ++v) voice_stop(v);
}

void logo_sound_stop() { sound_stop_all(); }

void logo_play(const std::string& name) {
    ModSample* samples[kLogoCues] = {};
    if (sound_on)
        for (int k = 0; k < kLogoCues; ++k) samples[k] = sample_load(("l" + std::to_string(k + 1) + ".wav").c_str());
    std::memset(pc::video_window(), 0, kPictureBytes);
    fli_alloc();
    fli_open_or_exit(name, 1);
    logo_effects_stop();
    // c counts decoded frames from 0, so l1.wav (cue frame 14) starts with the 15th picture, just
    // after it is shown.
    for (int c = 0;; ++c) {
        fli_step();
        if (!fli.playing) break;
        logo_blit_frame();
        for (int k = 0; k < kLogoCues; ++k)
            if (c == kLogoCueFrames[k]) logo_voice_play(samples[k]);
        if (sound_on) timer_wait_ticks(3);
    }
    logo_effects_stop();
    fli_free();
    fli_close();
    std::memset(pc::video_window(), 0, kPictureBytes);
    pc::present();
    // The samples are freed only after logo_effects_stop, so that no voice is still playing from
    // them.
    if (sound_on)
        for (ModSample*& s : samples) {
            sample_free(s);
            s = nullptr;
        }
}

int vosk_main(int argc, char** argv) {
    pc::boot(argc, argv);
    pc::on_quit(player_shutdown);
    open_archive_or_exit("vosk.dat");
    // Has to be set before logo_sound_start, which does nothing while sound_on is 0.
    sound_on = 1;
    bios_set_mode(0x13);
    vga_set_line_mode(3);
    logo_sound_start();
    sound_started = true;
    logo_play("logo.fli");
    player_shutdown();
    return 0;
}

}  // namespace film
