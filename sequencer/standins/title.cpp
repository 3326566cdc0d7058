// Stand-in title program: a title picture with three choices.  Writes the
// choice to the result file: 0 start a game, 1 see the opening again, 2 quit.
// Keys: Up/Down move the highlight, Enter chooses, Esc quits.
#include <cstdio>
#include <string>

#include "engine/base/progress.h"
#include "platform/pc.h"
#include "sequencer/standins/screen.h"

using namespace standin;

namespace {

const char* const kChoices[3] = {"START GAME", "OPENING", "QUIT"};

void draw_picture() {
    // Dusk sky, a sun, two ridges of mountains.
    for (int y = 0; y < 130; ++y) fill(0, y, kWidth, 1, uint8_t(64 + 10 + y * 40 / 130));
    for (int y = -18; y <= 18; ++y)
        for (int x = -18; x <= 18; ++x)
            if (x * x + y * y <= 18 * 18) put(230 + x, 96 + y, uint8_t(64 + 63));
    for (int x = 0; x < kWidth; ++x) {
        int far_ridge = 96 + ((x / 53) % 2 ? x % 53 : 53 - x % 53) / 3 + ((x / 17) % 2 ? x % 17 : 17 - x % 17) / 2;
        int near_ridge = 120 + ((x / 25) % 2 ? x % 25 : 25 - x % 25);
        fill(x, far_ridge, 1, kHeight - far_ridge, uint8_t(128 + 18));
        fill(x, near_ridge, 1, kHeight - near_ridge, uint8_t(8));
    }
    text_centred(22, "VOSK", kWhite, 6);
    text_centred(72, "FLIGHT COMBAT", kYellow, 1);
}

void draw_menu(int selected) {
    for (int i = 0; i < 3; ++i) {
        int y = 140 + i * 16;
        fill(100, y - 3, 120, 13, i == selected ? kCyan : uint8_t(4));
        text_centred(y, kChoices[i], i == selected ? uint8_t(0) : kWhite);
    }
}

void write_result(int choice) {
    const std::string text = std::to_string(choice);
    pc::save_file(ktdir_path("kt.dat"), text.data(), text.size());
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    screen_open();
    draw_picture();
    int selected = 0;
    int choice = -1;
    while (choice < 0) {
        draw_menu(selected);
        // Nobody at the keys of a headless run: leave without a choice,
        // which the sequencer takes as quit.
        int key = wait_key(pc::headless() ? 6000 : -1);
        if (key < 0) break;
        if (key == kKeyUp) selected = (selected + 2) % 3;
        if (key == kKeyDown) selected = (selected + 1) % 3;
        if (key == '\r' || key == '\n') choice = selected;
        if (key == 27) choice = 2;
    }
    screen_close();
    if (choice >= 0) write_result(choice);
    pc::exit_program(0);
}
