/*
 * Holds the default control settings and converts them to and from a file of 22 little-endian
 * 32-bit values. controls_parse overwrites only the values present, so the setup passed in must
 * already hold usable ones, as the constructor provides. Options are stored as read, while key
 * codes are range-checked.
 */
#include "mission/program/controls.h"

#include "engine/base/scan_codes.h"
#include "platform/bytes.h"
#include "platform/pc.h"

// clang-format off
const int32_t kControlDefaults[ControlSetup::kValues] = {
    0, 0, 1, 0, 5, 0, 20, 20, 200, 200,          // options
    sc::kUp, sc::kRight, sc::kDown, sc::kLeft, sc::kLShift, sc::kCtrl,  // keys
    sc::kSpace, sc::kAlt, sc::kZ, sc::kX, sc::kC, 0
};
// clang-format on

ControlSetup::ControlSetup() {
    for (int i = 0; i < kOptions; ++i) option[i] = kControlDefaults[i];
    for (int i = 0; i < kKeys; ++i) key[i] = kControlDefaults[kOptions + i];
}

int controls_parse(ControlSetup& c, const uint8_t* data, size_t size) {
    int n = 0;
    // A partial value at the end is ignored: 10 bytes yield 2 values. Bytes past the 88th are not
    // read.
    for (; n < ControlSetup::kValues && size_t(n + 1) * 4 <= size; ++n) {
        const uint8_t* p = data + n * 4;
        int32_t v = pc::i32le(p);
        if (n < ControlSetup::kOptions) {
            c.option[n] = v;
        } else {
            // A key code indexes the key table: keep only real scan codes.
            c.key[n - ControlSetup::kOptions] = (v >= 0 && v < 128) ? v : kControlDefaults[n];
        }
    }
    // A key code replaced by its default still counts as read.
    return n;
}

int controls_read(ControlSetup& c, const std::string& dos_path) {
    auto data = pc::read_file(dos_path);
    if (!data) return 0;
    return controls_parse(c, data->data(), data->size());
}

// An array parameter is only a pointer in C++, so the caller must provide all 88 bytes.
void controls_serialise(const ControlSetup& c, uint8_t out[ControlSetup::kFileBytes]) {
    int32_t values[ControlSetup::kValues];
    for (int n = 0; n < ControlSetup::kOptions; ++n) values[n] = c.option[n];
    for (int n = 0; n < ControlSetup::kKeys; ++n) values[ControlSetup::kOptions + n] = c.key[n];
    for (int n = 0; n < ControlSetup::kValues; ++n) pc::put_u32le(out + n * 4, uint32_t(values[n]));
}

bool controls_write(const ControlSetup& c, const std::string& dos_path) {
    uint8_t bytes[ControlSetup::kFileBytes];
    controls_serialise(c, bytes);
    return pc::save_file(dos_path, bytes, sizeof bytes);
}
