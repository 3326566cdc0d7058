/*
 * Turns key presses into installer settings and draws them. The settings start from BLASTER and
 * live in the Menu that the caller owns. The caller alternates menu_draw and menu_key until a key
 * ends the menu, and menu_key changes the settings in place. The folder is free text while it is
 * edited and is checked when Enter is pressed on the install line, so a folder handed on with
 * MenuEnd::install has passed folder_valid and ends in a backslash.
 */
#include "install/menu.h"

#include <cctype>
#include <cstdio>

#include "engine/base/blaster.h"
#include "engine/base/draw2d.h"
#include "engine/base/install_config.h"
#include "engine/base/scan_codes.h"
#include "engine/base/screen.h"
#include "platform/pc.h"
#include "scene/text.h"

namespace install {

// Searches backwards by trying the codes 220, 230, 240 and 250 and comparing the port each one
// stands for. Port 220h comes back as 220, while a port between these steps or outside them gives
// 0.
int32_t port_code_of(int32_t port) {
    for (int32_t code = kPortCodeMin; code <= kPortCodeMax; code += 10)
        if (port == sound_port_from_code(uint8_t(code))) return code;
    return 0;
}

BlasterSettings installer_blaster(BlasterForm form) {
    BlasterSettings b;
    // The limits are applied only after a successful read; otherwise b keeps its initial values. A
    // card type of 7 becomes 5 and one of -3 becomes -1.
    if (blaster_read(form, b)) b.card_type = b.card_type > 5 ? 5 : b.card_type < 0 ? -1 : b.card_type;
    return b;
}

Settings settings_from_blaster() {
    const BlasterSettings b = installer_blaster(BlasterForm::dos);
    Settings s;
    s.port_code = port_code_of(b.port);
    s.irq = b.irq;
    s.dma = b.dma;
    s.card_type = b.card_type;
    return s;
}

namespace {

// The cast is needed because isalnum is undefined for a negative char, which a character above 127
// can be. A blank is refused.
bool folder_char(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '\\' || c == ':' || c == '_' || c == '-' || c == '.';
}

}  // namespace

// An empty folder stays empty, so it cannot turn into the root "\".
std::string folder_closed(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\') return folder;
    return folder + "\\";
}

bool folder_valid(const std::string& folder) {
    const std::string f = folder_closed(folder);
    // The lower limit must come first, since the next test reads f[0] to f[2]. The length counts
    // the closing backslash.
    if (f.size() < 3 || f.size() > kInstallFolderMax) return false;
    if (!std::isalpha(static_cast<unsigned char>(f[0])) || f[1] != ':' || f[2] != '\\') return false;
    for (char c : f)
        if (!folder_char(c)) return false;
    // Parts between backslashes: not empty, not "." or "..", no colon.
    size_t i = 3;
    // f ends in a backslash, so find succeeds on each pass and j + 1 cannot wrap round.
    // "C:\VOSK\KT\" yields "VOSK" and "KT"; "C:\" has length 3 and skips the loop, so a bare root
    // is accepted.
    while (i < f.size()) {
        size_t j = f.find('\\', i);
        const std::string part = f.substr(i, j - i);
        // The last test catches parts made of dots alone, "..." as well as "." and "..".
        if (part.empty() || part.find(':') != std::string::npos || part.find_first_not_of('.') == std::string::npos)
            return false;
        i = j + 1;
    }
    // The drive must be one of the machine's.
    return pc::host_path(f.substr(0, 3)).has_value();
}

MenuEnd menu_key(Menu& menu, int code, int scan) {
    Settings& s = menu.s;
    int& sel = menu.selected;
    // The refusal shows until the next key, whatever that key is.
    menu.folder_refused = false;
    const int last = code == 0 ? scan : code;  // Enter and Esc are tested on the code read last
    if (code == 0) {
        switch (scan) {
        case sc::kUp:
            if (sel > 0) --sel;
            break;
        case sc::kDown:
            if (sel < kMenuItems - 1) ++sel;
            break;
        case sc::kLeft:
            if (sel == kItemCard && s.card_type > 0) --s.card_type;
            // Steps of 20 held at the ends: left goes 250, 230, 220, and right goes 220, 240, 250.
            // From 0 (no port) either arrow lands on 220.
            if (sel == kItemPort) s.port_code = s.port_code - 20 < kPortCodeMin ? kPortCodeMin : s.port_code - 20;
            if (sel == kItemIrq) s.irq = s.irq - 1 < 2 ? 2 : s.irq - 1;
            // The DMA arrows step through 0, 1 and 3 and pass over 2. A 2 that came from BLASTER
            // goes to 1 on the left and to 3 on the right.
            if (sel == kItemDma) s.dma = s.dma <= 0 ? 0 : s.dma == 3 ? 1 : s.dma - 1;
            break;
        case sc::kRight:
            if (sel == kItemCard && s.card_type < 5) ++s.card_type;
            if (sel == kItemPort)
                s.port_code = s.port_code < kPortCodeMin        ? kPortCodeMin
                              : s.port_code + 20 > kPortCodeMax ? kPortCodeMax
                                                                : s.port_code + 20;
            if (sel == kItemIrq) s.irq = s.irq + 1 > 10 ? 10 : s.irq + 1;
            if (sel == kItemDma) s.dma = s.dma >= 3 ? 3 : s.dma == 1 ? 3 : s.dma + 1;
            break;
        default: break;
        }
    } else if (sel == kItemFolder) {
        if (code == 8) {
            if (!s.target_dir.empty()) s.target_dir.pop_back();
        } else if (code >= 33 && code <= 122 && folder_char(char(code)) && s.target_dir.size() < kFolderEditMax) {
            s.target_dir += char(code);
        }
    }
    if (last == 27) return MenuEnd::leave;
    if (last == 13 && sel == kItemExit) return MenuEnd::leave;
    if (last == 13 && sel == kItemInstall) {
        if (!folder_valid(s.target_dir)) {
            menu.folder_refused = true;
            sel = kItemFolder;
            return MenuEnd::none;
        }
        // Stored closed because install_run appends file names directly to it.
        s.target_dir = folder_closed(s.target_dir);
        return MenuEnd::install;
    }
    return MenuEnd::none;
}

int32_t install_glyph(char c) {
    if (c == ':') return 48;
    if (c == '\\') return 58;
    return scene::glyph_for_char(c);
}

void menu_draw(const Menu& menu) {
    draw_rect(238, 98, 562, 282, 1);
    draw_rect(239, 99, 561, 281, 0);
    fill_rect(240, 100, 560, 280, 0);
    const Settings& s = menu.s;
    char line[4][32];
    std::snprintf(line[0], sizeof line[0], "%s", card_name(s.card_type));
    std::snprintf(line[1], sizeof line[1], "address %d", int(s.port_code));
    std::snprintf(line[2], sizeof line[2], "irq     %d", int(s.irq));
    std::snprintf(line[3], sizeof line[3], "dma     %d", int(s.dma));
    // The texts point into line and into the menu's own folder string, so the table is good only
    // within this call. Two entries carry kItemFolder, so the caption and the folder below it
    // light up together.
    const struct {
        const char* text;
        int item;
    } lines[8] = {
        {line[0], kItemCard},
        {line[1], kItemPort},
        {line[2], kItemIrq},
        {line[3], kItemDma},
        {menu.folder_refused ? "directory   not usable" : "directory", kItemFolder},
        {s.target_dir.c_str(), kItemFolder},
        {"install and exit", kItemInstall},
        {"exit", kItemExit},
    };
    // Rows are 20 apart, from y 120 to 260, inside the panel's 100 to 280. The 167 fits the
    // highlight colours: text colour 1 plus 167 is 168, and 15 plus 167 is 182.
    for (int i = 0; i < 8; ++i)
        scene::glyph_text_draw_mapped(250, 120 + 20 * i, lines[i].text, 0, lines[i].item == menu.selected ? 167 : 0,
                                      install_glyph);
    backbuf_present();
}

}  // namespace install
