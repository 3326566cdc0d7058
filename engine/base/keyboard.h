// Keyboard handler: INT 9 keeps a table of held keys.
//
// KeyState[scan code] is 1 after the key's make code and 0 after its break
// code (scan code set 1).  Game code polls it; a caller that takes a press
// once clears the entry itself.
#pragma once

#include <cstdint>

constexpr int kKeyStateSize = 128;

extern uint8_t KeyState[kKeyStateSize];
// The last byte read from port 60h.
extern uint32_t kbd_last_byte;

// Hooks INT 9; does nothing when already hooked.
void kbd_install();
// Puts the saved vector back when hooked.  KeyState keeps its values.
void kbd_restore();
bool kbd_installed();
void kbd_isr();

// A key read as pressed acts once: true when keys[code] is set, which is
// then cleared.  Codes outside the table are never pressed.
bool kbd_take(uint8_t* keys, int code);
// The same on KeyState.
bool kbd_take(int code);
