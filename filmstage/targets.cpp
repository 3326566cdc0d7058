/*
 * Turns the bytes of a .kte file into target paths and picks the key for a frame offset.
 * targets_read fetches the bytes and targets_parse walks them once, front to back, so each record
 * must be consumed in full before the next can be found. Pass key_at the same KeyStore that was
 * used for parsing, because the two stores fill missing keys differently.
 */
#include "filmstage/targets.h"

#include "platform/bytes.h"
#include "platform/pc.h"

namespace stage {

namespace {

const TargetKey kZeroKey{};

// Value-by-value reader: a value the file no longer holds leaves its
// destination as it was.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool at_end() const { return left < 4; }
    bool read(int32_t& v) {
        if (left < 4) {
            left = 0;
            return false;
        }
        v = pc::i32le(p);
        p += 4;
        left -= 4;
        return true;
    }
    // When the data ends inside a key, the fields not reached keep what k held before the call, so
    // the caller's k decides the missing values.
    void read_key(TargetKey& k) { read(k.x), read(k.y), read(k.z), read(k.rx), read(k.ry), read(k.rz), read(k.extra); }
};

}  // namespace

const TargetKey* SceneTarget::key_at(int32_t offset, KeyStore store) const {
    if (offset < 0 || offset >= key_count) return nullptr;
    if (store == KeyStore::Array200) {
        if (offset >= kArrayKeys) return nullptr;
        // With key_count 10 but 4 keys held, offset 7 gives the zero key here; the List store
        // below gives keys[3].
        return size_t(offset) < keys.size() ? &keys[size_t(offset)] : &kZeroKey;
    }
    if (size_t(offset) < keys.size()) return &keys[size_t(offset)];
    return keys.empty() ? &kZeroKey : &keys.back();
}

bool TargetPaths::any_flies() const {
    // The last active frame is start + count - 1. A start of -5 with 5 keys ends at frame -1 (sum
    // 0, no flight), while 6 keys reach frame 0. The sum is 64-bit so that large file values
    // cannot overflow.
    for (const SceneTarget& t : targets)
        if (t.key_count > 0 && int64_t(t.start_frame) + t.key_count > 0) return true;
    return false;
}

TargetPaths targets_parse(const uint8_t* data, size_t size, KeyStore store) {
    TargetPaths out;
    out.opened = true;
    Reader in{data, size};
    int32_t count = 0;
    in.read(count);
    // A negative count gives no targets and counts none.
    out.count = count < 0 ? 0 : (count > kMaxTargets ? kMaxTargets : count);
    out.targets.resize(size_t(out.count));
    // Records the data does not reach keep their defaults; with key_count 0 they are active on no
    // frame.
    for (SceneTarget& t : out.targets) {
        in.read(t.start_frame);
        in.read(t.key_count);
        in.read(t.kind);
        // Keys stop at the end of the file, whatever the key count says.
        TargetKey scratch;
        for (int64_t j = 0; j < t.key_count && !in.at_end(); ++j) {
            if (store == KeyStore::List) {
                // scratch carries over from key to key, so a partial last key takes its missing
                // values from the key before it.
                in.read_key(scratch);
                t.keys.push_back(scratch);
            } else if (j < kArrayKeys) {
                TargetKey k;
                in.read_key(k);
                t.keys.push_back(k);
            } else {
                // Keys past the array are still read, to bring the reader to the next target's
                // record.
                in.read_key(scratch);
            }
        }
    }
    return out;
}

TargetPaths targets_read(const char* file, KeyStore store) {
    auto data = pc::read_file(file);
    if (!data) return {};
    return targets_parse(data->data(), data->size(), store);
}

}  // namespace stage
