// Resource archive writer.
#include "tools/rscpack/rsc_writer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/base/rsc.h"
#include "platform/ascii.h"
#include "platform/bytes.h"

namespace {

// The reader's ordering: letters folded to upper case, a prefix sorts first.
int compare_names(const std::string& a, const std::string& b) {
    // Past its end the shorter name reads as zeros: "AB" against "ABC" compares 0 with 'C', goes
    // negative and sorts first.
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ca = i < a.size() ? uint8_t(pc::ascii_upper(a[i])) : 0;
        const int cb = i < b.size() ? uint8_t(pc::ascii_upper(b[i])) : 0;
        if (ca != cb) return ca - cb;
    }
    return 0;
}

}  // namespace

std::vector<uint8_t> rsc_build_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    std::vector<const std::pair<std::string, std::vector<uint8_t>>*> order;
    for (const auto& m : members) {
        const std::string& name = m.first;
        // This bound leaves a zero byte after the name in its fixed field and keeps the copy into
        // that field from running over.
        if (name.empty() || name.size() >= size_t(kRscNameField))
            throw std::invalid_argument("archive member name must be 1 to 12 characters: '" + name + "'");
        if (name.find(' ') != std::string::npos || name.find('\0') != std::string::npos)
            throw std::invalid_argument("archive member name holds a blank: '" + name + "'");
        if (m.second.size() > 0x7FFFFFFFu) throw std::invalid_argument("archive member too large: " + name);
        order.push_back(&m);
    }
    // Sorting pointers copies no member data. Equal names end up side by side, so comparing
    // neighbours finds duplicates.
    std::stable_sort(order.begin(), order.end(),
                     [](auto* a, auto* b) { return compare_names(a->first, b->first) < 0; });
    for (size_t i = 1; i < order.size(); ++i)
        if (compare_names(order[i - 1]->first, order[i]->first) == 0)
            throw std::invalid_argument("archive member named twice: " + order[i]->first);

    // Zeros fill the gap after the banner, so the magic number appended next lands at
    // kRscMagicPos.
    std::vector<uint8_t> out(size_t(kRscMagicPos), 0);
    static const char kBanner[] = "VOSK resource archive\r\n\x1a";
    std::memcpy(out.data(), kBanner, sizeof kBanner - 1);
    pc::append_u32le(out, uint32_t(kRscMagic));
    out.push_back(1);  // major
    out.push_back(0);  // minor
    pc::append_u32le(out, uint32_t(order.size()));
    uint64_t total = out.size();
    // The 64-bit total covers header and data, and the limit is lowered by the size of the
    // directory still to come.
    for (auto* m : order) {
        total += m->second.size();
        if (total > 0x7FFFFFFFu - uint64_t(order.size()) * kRscEntrySize)
            throw std::invalid_argument("archive larger than 2 GB");
        out.insert(out.end(), m->second.begin(), m->second.end());
    }
    // The directory follows the data and stores names and sizes but no offsets, so a member's
    // place is the sum of the sizes before it. Both loops must keep the same order.
    for (auto* m : order) {
        uint8_t field[kRscNameField] = {};
        std::memcpy(field, m->first.data(), m->first.size());
        // The zero padding is shifted along with the name.
        for (uint8_t& b : field) b = uint8_t(b + kRscNameOffset);
        out.insert(out.end(), field, field + kRscNameField);
        pc::append_u32le(out, uint32_t(m->second.size()));
    }
    return out;
}
