/*
 * Runs a whole shooting stage from a StageProgram table: it checks the path files, sets up the
 * screen and shared state, plays the chain, then turns the target counters into an outcome and
 * leaves a code in kt.dat. Steps with a path file go to shoot_scene_run, the others to
 * cut_scene_play, and an abandoned scene ends the chain. stage_main loads the background sample
 * after scene_init and frees it once the chain is over; scenes and cut-scenes only borrow the
 * pointer.
 */
#include "filmstage/stage_main.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/command_line.h"
#include "engine/base/keyboard.h"
#include "engine/base/progress.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "film/display.h"
#include "film/play.h"
#include "film/seq.h"
#include "filmstage/palette.h"
#include "filmstage/results.h"
#include "filmstage/screen.h"
#include "filmstage/setup.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace stage {

namespace {

const ChainStep kChain0[] = {
    {"a1.ktv", "a1.kte", 32},
    {"ani1.seq", nullptr, 32},
    {"a11.ktv", "a11.kte", 32},
};
const ChainStep kChain1[] = {
    {"a2.ktv", "a2.kte", 32}, {"ani2.seq", nullptr, 0}, {"a3.ktv", "a3.kte", 0}, {"ani3.seq", nullptr, 0},
    {"a4.ktv", "a4.kte", 0},  {"ani4.seq", nullptr, 0}, {"a5.ktv", "a5.kte", 0},
};

int cue_start(ModSample* sample) { return sfx_play_steal(127, 0, sample); }

void cut_scene_play(const char* script, int32_t flags) {
    film::FilmForm form = film::stage_form();
    // Cues share effect voices 0 to 2 with the other sounds, so a cue may cut off one that is
    // still playing.
    form.cue_start = cue_start;
    form.own_background = background_sample;
    film::seq_play_as(script, 0, uint32_t(flags), form);
}

std::string targets_text(int64_t n) { return std::to_string(n) + (n == 1 ? " target" : " targets"); }

// A chain on which no target flies, or whose targets are no more than the
// misses allowed, cannot be played for a result: refused before anything is
// shown or written.
void targets_or_quit(const StageProgram& p) {
    int64_t total = 0;
    bool flies = false;
    std::string names, folder;
    int left = 0;
    // Counts the path steps for the wording of the list. The first name skips the decrement below,
    // so with two paths the second brings left to 1 and gets " and "; with four, the second and
    // third get commas.
    for (int i = 0; i < p.chain_length; ++i) left += p.chain[i].path != nullptr;
    for (int i = 0; i < p.chain_length; ++i) {
        const char* path = p.chain[i].path;
        if (!path) continue;
        const TargetPaths paths = targets_read(path, p.rules.keys);
        total += paths.count;
        flies = flies || paths.any_flies();
        const std::string what = !paths.opened        ? "missing"
                                 : paths.count == 0   ? "no target"
                                 : !paths.any_flies() ? targets_text(paths.count) + " that never fly"
                                                      : targets_text(paths.count);
        names += std::string(names.empty() ? "" : --left == 1 ? " and " : ", ") + "'" + path + "' (" + what + ")";
        if (folder.empty())
            if (auto host = pc::host_path(path)) folder = std::filesystem::path(*host).parent_path().string();
    }
    // Both conditions are needed: with a limit of 5, five targets could all be missed and the
    // stage still won, while targets that never fly give nothing to shoot at.
    if (flies && total > p.miss_limit) return;
    if (!folder.empty()) names += " in " + folder;
    const std::string why = flies ? "the path files " + names + " hold only " + targets_text(total) +
                                        ", no more than the " + std::to_string(p.miss_limit) + " a player may miss"
                                  : "no target flies in the path files " + names;
    pc::fatal_error("", "",
                    why + (total <= p.miss_limit ? ", so the stage would be won without a shot"
                                                 : ", so the stage could not be won"));
}

}  // namespace

// The third value has to match the number of steps in the chain, 3 here and 7 below, because the
// loops run by it.
const StageProgram kKtli0 = {"KTli0.WAV", kChain0, 3, 5, 0, {KeyStore::List, true}, 5};
const StageProgram kKtli1 = {"KTli1.WAV", kChain1, 7, 11, 1, {KeyStore::Array200, false}, 11};

StageOutcome stage_outcome(int last_result, int32_t total, int32_t destroyed, int32_t miss_limit) {
    if (last_result == 0) return StageOutcome::Abandoned;
    // With a limit of 5, 20 targets and 15 destroyed leave 5 missed, still a win; 14 destroyed
    // fails. The 64-bit subtraction cannot overflow.
    if (int64_t(total) - destroyed > miss_limit) return StageOutcome::Failed;
    return StageOutcome::Won;
}

int stage_main(const StageProgram& p, int argc, char** argv) {
    pc::boot(argc, argv);
    if (!started_by_the_game(argc, argv)) return 0;
    rsc_open_or_quit("vwd.dat");
    targets_or_quit(p);
    sound_on = 1;
    campaign_lock_or_quit();
    bios_set_mode(0x13);
    vga_set_line_mode(3);
    film::vga_set_scanline_mode();
    scene_init();
    // Closing the window mid-stage: give back the keyboard and the timer.
    pc::on_quit([] {
        kbd_restore();
        sfx_stop_all();
    });

    background_sample = sample_load(p.background);
    if (background_sample) voice_play(voice_count - 1, 127, 0, background_sample);

    // Holds the last scene's result; cut-scenes leave it alone. The starting 0 would read as
    // abandoned if a chain held no scene.
    int r = 0;
    for (int i = 0; i < p.chain_length; ++i) {
        const ChainStep& s = p.chain[i];
        if (s.path) {
            r = shoot_scene_run(s.film, s.path, s.flags, p.rules);
            if (r != 1) break;
        } else {
            cut_scene_play(s.film, s.flags);
        }
    }

    if (background_sample) {
        // The voice stops first because it may still be reading the sample's data.
        voice_stop(voice_count - 1);
        sample_free(background_sample);
        background_sample = nullptr;
    }
    std::memset(backbuf(), 0, 64500);
    film::vga_fill_planes(0);
    film::stage_backbuf_present();
    palette_load_254("myp.pal");

    int code = 0;
    // The outcome is shown before scene_shutdown, which saves the progress, so that a completed
    // flag set by a win is saved too.
    switch (stage_outcome(r, targets_total, targets_destroyed, p.miss_limit)) {
    case StageOutcome::Abandoned:
        result_abandoned();
        code = 2;
        break;
    case StageOutcome::Failed: result_failed(p.miss_limit, p.limit_colour); break;
    case StageOutcome::Won: result_complete(p.completed_flag); break;
    }
    scene_shutdown();

    // The text is 2 after an abandoned run and 0 after a failed or a won one.
    const std::string text = std::to_string(code);
    pc::write_file_atomic(ktdir_path("kt.dat"), text.data(), text.size());
    rsc_close();
    pc::exit_program(0);
}

}  // namespace stage
