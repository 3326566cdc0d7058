/*
 * Loads a land file into a LandMap: first the map rows, then the placement records, with positions
 * already converted to picture pixels. The map owns its records through raw pointers, so a load
 * deletes the old ones before it stores new ones. The first target found sets the cursor from
 * which the reveal starts.
 */
#include "hall/land_map.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"
#include "platform/pc.h"

namespace {

constexpr size_t kHeader = 1080;
constexpr size_t kRecordBytes = 32;

}  // namespace

// For v = 5100, x is 510 * 5 / 255 + 50 = 60 and y is 56.
int32_t land_picture_x(int32_t v) { return (v / 10) * 5 / 255 + 50; }
int32_t land_picture_y(int32_t v) { return (v / 10) * 3 / 255 + 50; }

int32_t LandMap::load(const char* name) { return land_map_load(this, name); }

int32_t land_map_load(LandMap* map, const char* name) {
    auto data = pc::read_file(name ? name : "");
    if (!data) return 0;
    const size_t size = data->size();
    // Rows the file holds are read; a short file leaves the rest as they were.
    for (int r = 0; r < kMapSize; ++r) {
        const size_t at = kHeader + size_t(r) * kMapSize;
        if (at >= size) break;
        std::memcpy(map->rows[r], data->data() + at, std::min<size_t>(kMapSize, size - at));
    }
    for (auto& rec : map->records) {
        delete rec;
        rec = nullptr;
    }
    size_t at = kHeader + size_t(kMapSize) * kMapSize;
    // Records start at byte 1080 + 65536 = 66616; an incomplete one at the end is ignored.
    for (int i = 0; i < kPlacementMax && at + kRecordBytes <= size; ++i, at += kRecordBytes) {
        const uint8_t* p = data->data() + at;
        auto* rec = new PlacementRecord;
        rec->code = pc::i32le(p);
        rec->model = pc::i32le(p + 4);
        rec->position = {land_picture_x(pc::i32le(p + 8)), land_picture_y(pc::i32le(p + 12)), pc::i32le(p + 16)};
        rec->angles = {pc::i32le(p + 20), pc::i32le(p + 24), pc::i32le(p + 28)};
        map->records[i] = rec;
        if (map->reveal_cursor() == -1 && rec->code > kTargetCodeAbove) map->reveal_cursor() = i;
    }
    map->first_target() = map->reveal_cursor();
    return 1;
}
