// Runs one media scene on the virtual PC for the headless tests:
//   media_probe text   draws Hangul/English and glyph text, presents, ends
//   media_probe sfx    plays three effects, tries a fourth, ends
//   media_probe cd     keeps the music of track 2 going for a second
// Prints what the test needs to know on stdout.
#include "engine/base/cdaudio.h"
#include "engine/base/draw2d.h"
#include "engine/base/hangul.h"
#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/rsc.h"
#include "engine/base/screen.h"
#include "engine/base/sound.h"
#include "johab.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstring>

using media_test::johab;

static int text_scene() {
    glyph_fonts_load();
    gfx_init();
    hangul_fonts_load();
    palette_load("myp.pal");
    backbuf_clear(0);
    fill_rect(10, 10, 630, 180, 0x92);
    draw_rect(10, 10, 630, 180, 0x9C);
    // The converted string is a temporary that lives until the end of this statement, so its
    // c_str() may be used by this one call but not kept. The plain ASCII line further down needs
    // no conversion.
    hangul_text_draw(24, 20, johab("비행 임무 01 - 적의 기지를 파괴하라").c_str(), 0x0F);
    hangul_text_draw(24, 44, johab("연료 FUEL 99  탄약 AMMO 20  속도 350").c_str(), 0x3D);
    hangul_text_draw(24, 68, johab("경고! 미사일 접근 중 WARNING").c_str(), 0x1C);
    hangul_text_draw(24, 92, johab("한글과 English가 함께 나옵니다. 뷁 꽃 읽 값 왔 했 괜찮습니다").c_str(), 0x7C);
    hangul_text_draw(24, 116, "The quick brown fox - 0123456789", 0x5C);
    hangul_text_draw(24, 140, johab("임무 완료 보너스 점수 1200").c_str(), 0xDC);
    glyph_text_draw(20, 200, "LEVEL 12", 0, 0);
    glyph_text_draw(20, 230, "SCORE 98765", 1, 16);
    glyph_text_centre(320, 290, "mission complete", 0x30);
    glyph_text_right(620, 340, "ABCXYZ 0123", 0x50);
    backbuf_present();
    pc::present();
    std::printf("text drawn\n");
    return 0;
}

static int sfx_scene() {
    sound_on = sound_config_present();
    if (rsc_open("vwd.dat") != 1) {
        std::printf("no archive\n");
        return 1;
    }
    // k_exp.wav is loaded twice on purpose of the scene: a and d are separate samples, and the
    // loop at the end frees each of them.
    ModSample* a = sample_load("k_exp.wav");
    ModSample* b = sample_load("k_mis.wav");
    ModSample* c = sample_load("k_danger.wav");
    ModSample* d = sample_load("k_exp.wav");
    if (!a || !b || !c || !d) {
        std::printf("no samples\n");
        return 1;
    }
    sound_config_apply();
    std::printf("sound %d kit %d\n", sound_on, kit_started);
    std::printf("start %u\n", pc::clock_hundredths());
    // Effects get one of three voices, so these calls can fill them all. The fourth call, 300 ms
    // later, gets a voice only if one of these has played out by then, and -1 otherwise. Length,
    // period and the clock are printed so that the test can work out which to expect.
    int va = sfx_play(127, 0, a);
    int vb = sfx_play(127, 0, b);
    int vc = sfx_play(127, 0, c);
    std::printf("voices %d %d %d\n", va, vb, vc);
    std::printf("length %u period %u\n", a->length, a->period);
    pc::delay_ms(300);
    int vd = sfx_play(127, 0, d);
    std::printf("fourth %d at %u\n", vd, pc::clock_hundredths());
    pc::delay_ms(1700);
    // Voices hold pointers into the sample data, so they are stopped before the samples are freed.
    sfx_stop_all();
    std::printf("end %u\n", pc::clock_hundredths());
    for (ModSample* s : {a, b, c, d}) sample_free(s);
    rsc_close();
    return 0;
}

static int cd_scene() {
    cd_present = cd_init() != 0;
    std::printf("cd %d tracks %d\n", cd_present, cd_state.last_track);
    for (int frame = 0; frame < 70; ++frame) {  // one second of frames
        if (cd_present) cd_keep_music(2);
        // 1000 / 70 is an integer division giving 14, so the 70 frames wait 980 ms in all.
        pc::delay_ms(1000 / 70);
    }
    // Asked before cd_stop, since afterwards the answer would say nothing about the music.
    std::printf("playing %d\n", cd_is_idle() == 0 ? 1 : 0);
    cd_stop();
    if (cd_present) cd_release();
    return 0;
}

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    // 2 stays the exit code when the scene name is missing or unknown; a scene returns 0, or 1
    // when the archive or a sample cannot be loaded.
    int rc = 2;
    if (argc > 1 && !std::strcmp(argv[1], "text")) rc = text_scene();
    if (argc > 1 && !std::strcmp(argv[1], "sfx")) rc = sfx_scene();
    if (argc > 1 && !std::strcmp(argv[1], "cd")) rc = cd_scene();
    // Flushed before exit_program takes over, so that the printed lines reach the test whichever
    // way that call ends the process.
    std::fflush(stdout);
    pc::exit_program(rc);
}
