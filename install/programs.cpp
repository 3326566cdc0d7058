/*
 * Runs the installer and the starter from beginning to end. The installer works out its folders,
 * shows the menu in graphics mode, returns to text mode and then either leaves or installs. The
 * starter reads the folder recorded by the installation, goes there and runs the batch file. Both
 * report failures as text and return the exit status for main to pass on.
 */
#include "install/programs.h"

#include <cstring>
#include <string>

#include "engine/base/image.h"
#include "engine/base/install_config.h"
#include "engine/base/palette.h"
#include "engine/base/screen.h"
#include "install/batch.h"
#include "install/menu.h"
#include "install/steps.h"
#include "platform/fatal.h"
#include "platform/pc.h"
#include "scene/picture.h"

namespace install {

namespace {

constexpr size_t kInstallWorkbuf = 640 * 410;  // 262,400

// Text in colours 1..15 and the highlight 168..182, for a disc without
// install.pal.
void fallback_palette() {
    // Port 3C8h sets the first colour to write. The VGA then takes red, green and blue from 3C9h
    // in turn and moves to the next colour by itself, so the three writes must stay in this order.
    pc::outp(0x3C8, 0);
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        // Levels are 6 bits, 0 to 63: colour 1 gets 20 + 43 / 15 = 22 and colour 15 gets 63.
        if (i >= 1 && i <= 15) r = g = b = 20 + i * 43 / 15;
        // The highlight ramp runs from red 32, green 25 at 168 to red 63, green 50 at 182. Green
        // is computed from the new red, so red comes first.
        if (i >= 168 && i <= 182) r = 30 + (i - 167) * 33 / 15, g = r * 4 / 5, b = 0;
        pc::outp(0x3C9, uint8_t(r));
        pc::outp(0x3C9, uint8_t(g));
        pc::outp(0x3C9, uint8_t(b));
    }
}

void gfx_start() {
    gfx_init_screen();
    scene::workbuf_alloc(kInstallWorkbuf);
    // Without the picture the menu stands on black.
    std::memset(scene::workbuf, 0, scene::workbuf_size);
    scene::picture_load_bmp("install.ktd");
    if (!palette_load("install.pal")) fallback_palette();
    glyph_fonts_load();
    backbuf_copy_in(scene::workbuf);
    backbuf_present();
    viewport.centre_x = 400;
    viewport.centre_y = 100;
}

void gfx_stop() {
    glyph_fonts_free();
    scene::workbuf_free();
    gfx_shutdown();
}

}  // namespace

int install_main() {
    // Must be made before the chdir below, because it records the folder the installer was started
    // in.
    FolderKeeper keeper;
    const Origin origin = origin_from(pc::getcwd());
    // The installer's own files lie beside the game folder.
    pc::chdir(origin.medium_dir);

    Menu menu;
    menu.s = settings_from_blaster();
    gfx_start();
    MenuEnd end = MenuEnd::none;
    while (end == MenuEnd::none) {
        menu_draw(menu);
        int code = pc::getch();
        // An extended key arrives as 0 followed by its scan code, so the second read happens only
        // after a 0.
        int scan = code == 0 ? pc::getch() : 0;
        end = menu_key(menu, code, scan);
    }
    gfx_stop();
    if (end == MenuEnd::leave) {
        keeper.restore();
        return 0;
    }
    std::string file;
    const std::string why = install_run(menu.s, origin.source_dir, keeper, file);
    // Done before the result is looked at, so success and failure both put the caller's folders
    // back.
    keeper.restore();
    if (!why.empty()) pc::fatal_error("ERROR!!!!!!!!!!!!!!!!!!!", file, why, 1);
    pc::text_print("Install  ...OK\n");
    pc::text_print("play GQ58.BAT  ...\n");
    return 0;
}

// No FolderKeeper here: the batch file is run with the game folder current.
int start_main() {
    std::string folder;
    switch (installed_folder(folder)) {
    case Installed::no_configuration:
        pc::text_print(std::string("start: ") + kInstallConfigPath + " not found: run install first\n");
        return 1;
    case Installed::no_folder:
        pc::text_print(std::string("start: ") + kInstallConfigPath + " names no folder: run install again\n");
        return 1;
    case Installed::found: break;
    }
    if (folder.size() < 2 || folder[1] != ':' || !pc::set_current_drive(drive_number(folder[0]))) {
        pc::text_print("start: no drive in the folder \"" + folder + "\"\n");
        return 1;
    }
    if (!pc::chdir(folder)) {
        pc::text_print("start: cannot enter the folder \"" + folder + "\"\n");
        return 1;
    }
    const std::string cwd = pc::getcwd();
    // At a drive's root the current folder already ends in a backslash, as in "C:\"; elsewhere one
    // is added.
    const std::string batch = cwd + (cwd.back() == '\\' ? "" : "\\") + kBatchName;
    int programs = 0;
    const int status = batch_run(batch, "start", &programs);
    if (status == -1) {
        pc::text_print("start: no " + std::string(kBatchName) + " in " + cwd + "\n");
        return 1;
    }
    if (status == kBatchRefused) return 1;  // said already
    // A status of 0 can also mean that nothing ran, so the count decides.
    if (programs == 0) {
        pc::text_print("start: " + batch + " started no program: run install again\n");
        return 1;
    }
    return status;
}

}  // namespace install
