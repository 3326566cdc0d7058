// Keyboard handler.
#include "engine/base/keyboard.h"

#include "platform/pc.h"

uint8_t KeyState[kKeyStateSize] = {};
uint32_t kbd_last_byte = 0;

namespace {

constexpr int kKeyboardVector = 9;
pc::Handler saved_vector = nullptr;
bool installed = false;

}  // namespace

void kbd_install() {
    if (installed) return;
    saved_vector = pc::dos_get_vector(kKeyboardVector);
    pc::dos_set_vector(kKeyboardVector, kbd_isr);
    installed = true;
    // However the program ends, the keyboard goes back to the system.
    pc::on_quit(kbd_restore);
}

void kbd_restore() {
    if (installed) pc::dos_set_vector(kKeyboardVector, saved_vector);
    installed = false;
}

bool kbd_installed() { return installed; }

bool kbd_take(uint8_t* keys, int code) {
    if (!keys || code < 0 || code >= kKeyStateSize || !keys[code]) return false;
    keys[code] = 0;
    return true;
}

bool kbd_take(int code) { return kbd_take(KeyState, code); }

void kbd_isr() {
    const uint8_t byte = pc::inp(0x60);
    // Typematic repeat sends the same make code again: nothing changes.
    if (byte != kbd_last_byte) {
        if (byte > 0x7F) KeyState[byte & 0x7F] = 0;
        else KeyState[byte] = 1;
    }
    kbd_last_byte = byte;
    pc::outp(0x20, 0x20);
}
