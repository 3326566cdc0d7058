// The installer's settings and its menu: the sound card, port, IRQ, DMA
// and the target folder, edited with the arrow keys and typing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/blaster.h"

namespace install {

constexpr int kMenuItems = 7;  // card, address, irq, dma, directory, install, exit
constexpr int kItemCard = 0, kItemPort = 1, kItemIrq = 2, kItemDma = 3, kItemFolder = 4, kItemInstall = 5,
              kItemExit = 6;
constexpr size_t kFolderEditMax = 78;                  // characters while editing; one more for the closing backslash
constexpr int kPortCodeMin = 220, kPortCodeMax = 250;  // ports 220h..250h

struct Settings {
    std::string target_dir = "c:\\vosk\\kt\\";
    int32_t port_code = 0;  // 220 for port 220h; 0 none
    int32_t irq = 0;
    int32_t dma = 0;
    int32_t card_type = 0;  // 0..5
};

struct Menu {
    Settings s;
    int selected = 0;
    bool folder_refused = false;  // the last "install and exit" found the folder unusable
};

// BLASTER in the given form as both installers start from it: the card type
// at most 5, and -1 for any below 0; all 0 when BLASTER is not set.
BlasterSettings installer_blaster(BlasterForm form);

// The settings at start: defaults, then BLASTER (the DOS form: port as hex).
// Ports 220h..250h give their codes, any other 0; a card type above 5 shows
// as 5.
Settings settings_from_blaster();

// A port as its code: 220h -> 220 (220h..250h only), else 0.
int32_t port_code_of(int32_t port);

enum class MenuEnd { none, install, leave };
// Applies one key: `code` the key's code, or for an extended key 0 and its
// scan code in `scan`.  Enter on "install and exit" with a folder that
// folder_valid refuses stays in the menu (selection on the folder).
MenuEnd menu_key(Menu& menu, int code, int scan);

// A target folder the installer can use: "X:\" and folders of letters,
// digits, '_', '-' and '.' (no "." or ".." and no empty parts), on a mapped
// drive.  The folder may end in a backslash.
bool folder_valid(const std::string& folder);
// The folder with its closing backslash.
std::string folder_closed(const std::string& folder);

// Draws the panel and its eight lines into the back buffer (glyph text,
// selected line in the highlight colours) and shows it.
void menu_draw(const Menu& menu);
// The glyph number the installer's text uses for a character: the glyph
// fonts' digits and letters, ':' 48 and '\' 58; -1 for the rest (a dot
// leaves a gap, as a blank does).
int32_t install_glyph(char c);

}  // namespace install
