// Letter case of ASCII text, the same under every locale: DOS names, batch
// words and settings fold and compare this way.  Other bytes stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace pc {

constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline std::string upper(std::string s) {
    for (char& c : s) c = ascii_upper(c);
    return s;
}
inline std::string lower(std::string s) {
    for (char& c : s) c = ascii_lower(c);
    return s;
}

// Equal but for letter case.
inline bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

}  // namespace pc
