// The BLASTER environment variable ("A220 I5 D1 T3"): one parser, two forms.
//
// Settings are a letter and a value up to the next blank; the parser steps
// over exactly one blank after each value, so two blanks in a row make the
// next setting's letter a blank and that setting is lost.  A (port),
// I (IRQ), D (DMA) and T (card type) are read, in any order and case; other
// letters are passed over.  A value that does not begin with a number
// leaves its field as it was, and so does an absent setting.
#pragma once

#include <cstdint>
#include <string_view>

enum class BlasterForm {
    dos,      // A read as hex; the port keeps 16 bits, the others 8
    windows,  // A read as decimal (220 for port 220h); 32-bit fields
};

struct BlasterSettings {
    int32_t port = 0;
    int32_t irq = 0;
    int32_t dma = 0;
    int32_t card_type = 0;
};

// Applies the settings of `text` to `s`.
void blaster_parse(std::string_view text, BlasterForm form, BlasterSettings& s);
// The same for the BLASTER variable of the environment; false (and `s`
// untouched) when it is not set.
bool blaster_read(BlasterForm form, BlasterSettings& s);
