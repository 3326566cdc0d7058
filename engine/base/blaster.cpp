/*
 * Turns a BLASTER string into port, IRQ, DMA and card type numbers. blaster_read fetches the
 * variable and hands it to blaster_parse, which takes one letter and value at a time, has
 * scan_number read the digits and masks the result to the width of the chosen form.
 */
#include "engine/base/blaster.h"

#include <cctype>
#include <optional>

#include "platform/ascii.h"
#include "platform/pc.h"

namespace {

// "%d" / "%x" of a value: optional sign, then digits; the number keeps its
// low 32 bits however long it is.  Empty when no digit starts it.
std::optional<uint32_t> scan_number(std::string_view v, int base) {
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    // The prefix is skipped only when a hex digit follows it; a bare "0x" reads as the digit 0 and
    // stops at the x.
    if (base == 16 && i + 1 < v.size() && v[i] == '0' && (v[i + 1] == 'x' || v[i + 1] == 'X') && i + 2 < v.size() &&
        std::isxdigit(static_cast<unsigned char>(v[i + 2])))
        i += 2;
    uint32_t n = 0;
    size_t first = i;
    for (; i < v.size(); ++i) {
        int c = static_cast<unsigned char>(v[i]);
        int d = std::isdigit(c) ? c - '0' : base == 16 && std::isxdigit(c) ? pc::ascii_lower(char(c)) - 'a' + 10 : -1;
        if (d < 0) break;
        n = n * uint32_t(base) + uint32_t(d);
    }
    if (i == first) return std::nullopt;
    // Negation is done unsigned, so "-1" gives FFFFFFFFh, which the 8-bit mask later cuts to 255.
    return negative ? uint32_t(0) - n : n;
}

}  // namespace

void blaster_parse(std::string_view text, BlasterForm form, BlasterSettings& s) {
    const bool dos = form == BlasterForm::dos;
    size_t i = 0;
    while (i < text.size()) {
        char letter = pc::ascii_upper(text[i]);
        ++i;
        size_t end = text.find(' ', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view value = text.substr(i, end - i);
        i = end;
        int32_t* field = nullptr;
        uint32_t mask = dos ? 0xFF : 0xFFFFFFFFu;
        int base = 10;
        switch (letter) {
        case 'A':
            field = &s.port;
            if (dos) mask = 0xFFFF, base = 16;
            break;
        case 'I': field = &s.irq; break;
        case 'D': field = &s.dma; break;
        case 'T': field = &s.card_type; break;
        default: break;
        }
        if (field) {
            // "A220" stores 544 (220h) in the dos form and 220 in the windows form.
            if (auto n = scan_number(value, base)) *field = int32_t(*n & mask);
        }
        // After the last value this steps past the end of the text, which ends the loop.
        ++i;  // over the blank
    }
}

bool blaster_read(BlasterForm form, BlasterSettings& s) {
    auto text = pc::getenv("BLASTER");
    if (!text) return false;
    blaster_parse(*text, form, s);
    return true;
}
