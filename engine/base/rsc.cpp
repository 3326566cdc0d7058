// Resource archive reader.
#include "engine/base/rsc.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

// Opens one archive at a time, holds its directory in memory and turns member names into stream
// positions. A successful rsc_open fills the shared rsc_archive with parallel arrays of names,
// sizes and offsets, which the look-ups, accessors and list writers then read. rsc_seek depends on
// rsc_find, a binary search, so the directory order has to agree with rsc_name_compare. Failures
// during opening go through fail, which resets the archive and leaves the reason in rsc_message.
RscArchive rsc_archive;
const char* rsc_message = "";

namespace {

// Results of rsc_strip_spaces and rsc_unscramble_name live in these two buffers, so each call
// overwrites the previous result of the same function.
char strip_buffer[kRscLookupBuffer];
char decode_buffer[kRscNameField];

// On a short read *out keeps its old value, so the result has to be tested first.
bool read_i32(FILE* f, int32_t* out) {
    uint8_t b[4];
    if (std::fread(b, 1, 4, f) != 4) return false;
    *out = pc::i32le(b);
    return true;
}

bool read_u8(FILE* f, uint8_t* out) { return std::fread(out, 1, 1, f) == 1; }

// Closes the file, frees whatever was allocated and leaves the archive closed.
int fail(int code, const char* message) {
    // Works at any stage of opening: pointers not yet allocated are null, and free ignores null.
    // The reset must come after the frees because it drops the pointers.
    if (rsc_archive.file) std::fclose(rsc_archive.file);
    std::free(rsc_archive.names);
    std::free(rsc_archive.sizes);
    std::free(rsc_archive.offsets);
    rsc_archive = RscArchive{};
    rsc_message = message;
    return code;
}

const char* const kOpenFailed = "Trouble At RSC File Open...";
const char* const kCorrupt = "Icorrect(Or Corrupt) RSC File...";
const char* const kNamesFailed = "Trouble At Allocate For File Name List...";
const char* const kSizesFailed = "Trouble At Allocate For File Size List...";
const char* const kOffsetsFailed = "Trouble At Allocate For File Absolute Offset List...";

}  // namespace

int rsc_open(const char* path) {
    if (rsc_archive.file) rsc_close();  // one archive at a time; never leak the old one

    FILE* f = pc::fopen(path ? path : "", "rb");
    if (!f) return fail(-1, kOpenFailed);
    // Stored before any check so that fail can close the stream.
    rsc_archive.file = f;

    int32_t magic = 0;
    // One seek serves the whole header: the reads below run on from byte 143 through the magic,
    // both version bytes and the count, and end at 153.
    if (std::fseek(f, kRscMagicPos, SEEK_SET) != 0 || !read_i32(f, &magic) || magic != kRscMagic)
        return fail(-2, kCorrupt);
    uint8_t major = 0, minor = 0;
    if (!read_u8(f, &major)) return fail(-2, kCorrupt);
    if (major == 0) return fail(-3, "Major Version Too Lower, Can't Support It...");
    if (!read_u8(f, &minor)) return fail(-2, kCorrupt);
    if (minor != 0) return fail(-4, "Minor Version Too Lower, Can't Support It...");
    int32_t count = 0;
    if (!read_i32(f, &count)) return fail(-2, kCorrupt);

    // The directory must fit between the header and the end of the file; a
    // count that cannot is refused like a names table that cannot be made.
    if (std::fseek(f, 0, SEEK_END) != 0) return fail(-2, kCorrupt);
    const long file_length = std::ftell(f);
    // The division bounds the count before anything is allocated. With a 200-byte file, (200 -
    // 153) / 17 allows at most 2 members. An archive with no members is refused too.
    if (count <= 0 || file_length < kRscDataStart ||
        int64_t(count) > (int64_t(file_length) - kRscDataStart) / kRscEntrySize)
        return fail(-5, kNamesFailed);

    const size_t n = size_t(count);
    rsc_archive.names = static_cast<char(*)[kRscNameField]>(std::calloc(n, kRscNameField));
    if (!rsc_archive.names) return fail(-5, kNamesFailed);
    rsc_archive.sizes = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
    if (!rsc_archive.sizes) return fail(-5, kSizesFailed);
    rsc_archive.offsets = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
    if (!rsc_archive.offsets) return fail(-5, kOffsetsFailed);

    // The directory is found from the end of the file: 200 bytes with 2 entries put it at 200 - 34
    // = 166, leaving bytes 153 to 165 for member data.
    const int64_t directory_start = int64_t(file_length) - int64_t(count) * kRscEntrySize;
    if (std::fseek(f, long(directory_start), SEEK_SET) != 0) return fail(-2, kCorrupt);
    for (size_t i = 0; i < n; ++i) {
        uint8_t stored[kRscNameField];
        if (std::fread(stored, 1, kRscNameField, f) != size_t(kRscNameField)) return fail(-2, kCorrupt);
        const char* plain = rsc_unscramble_name(stored);
        std::memset(rsc_archive.names[i], 0, kRscNameField);
        // The copy leaves out the terminator. The cleared field supplies it, since a decoded name
        // has at most 12 characters.
        std::memcpy(rsc_archive.names[i], plain, std::strlen(plain));
        if (!read_i32(f, &rsc_archive.sizes[i])) return fail(-2, kCorrupt);
    }

    // Members lie back to back from byte 153 and must end before the directory.
    int64_t offset = kRscDataStart;
    for (size_t i = 0; i < n; ++i) {
        const int32_t size = rsc_archive.sizes[i];
        // The sums are 64-bit, so a huge size cannot wrap past the checks. A size of 0 passes, and
        // that member shares its offset with the next one.
        if (size < 0 || offset + size > directory_start || offset + size > INT32_MAX) return fail(-2, kCorrupt);
        rsc_archive.offsets[i] = int32_t(offset);
        offset += size;
    }

    // Set only after the whole directory has passed, so the count stays 0 and the archive unopened
    // until its arrays are complete.
    rsc_archive.major = major;
    rsc_archive.minor = minor;
    rsc_archive.count = count;
    rsc_archive.open = 1;
    rsc_message = "RSC Initializing Ok....";
    return 1;
}

void rsc_open_or_quit(const char* path) {
    const int result = rsc_open(path);
    if (result >= 0) return;
    pc::fatal_error("Couldn't Found 'vosk.dat'", path ? path : "",
                    std::string(rsc_message) + " (" + std::to_string(result) + ")", 0);
}

void rsc_close() {
    if (!rsc_archive.file) return;
    std::fclose(rsc_archive.file);
    std::free(rsc_archive.names);
    std::free(rsc_archive.sizes);
    std::free(rsc_archive.offsets);
    rsc_archive = RscArchive{};
    rsc_message = "RSC All Works Completed Successfully... :)";
}

// Tests the stream, not the open flag, so it still works after rsc_toggle_open has cleared the
// flag.
int rsc_seek(const char* name) {
    if (!rsc_archive.file) return -1;
    const int index = rsc_find(rsc_archive.names, name, rsc_archive.count);
    if (index >= 0) std::fseek(rsc_archive.file, rsc_archive.offsets[index], SEEK_SET);
    return index;
}

int rsc_find(const char (*names)[kRscNameField], const char* name, int count) {
    if (!names || count <= 0 || !name) return -1;
    char wanted[kRscLookupBuffer];
    // Fits because the stripped name comes from a buffer of the same size. A blank or overlong
    // name arrives as "" and is refused below.
    std::strcpy(wanted, rsc_strip_spaces(name));
    if (wanted[0] == 0) return -1;
    int32_t hi = count - 1, lo = 0;
    int32_t mid = hi >> 1;
    while (hi >= lo) {
        const int c = rsc_name_compare(names[mid], wanted);
        if (c == 0) return mid;
        if (c > 0) hi = mid - 1;
        else lo = mid + 1;
        // When hi drops to -1, mid becomes -1 as well, but the loop ends before it is used as an
        // index.
        mid = (hi + lo) >> 1;
    }
    return -1;
}

const char* rsc_strip_spaces(const char* name) {
    size_t n = 0;
    for (const char* p = name; *p; ++p) {
        // Only look-up names are stripped, so a stored name containing a space can never match.
        if (*p == ' ') continue;
        // Keeps one byte for the terminator: 99 characters fit, and the 100th non-blank empties
        // the result instead of cutting it short.
        if (n + 1 >= sizeof strip_buffer) {  // longer than any look-up may be
            strip_buffer[0] = 0;
            return strip_buffer;
        }
        strip_buffer[n++] = *p;
    }
    strip_buffer[n] = 0;
    return strip_buffer;
}

int rsc_name_compare(const char* a, const char* b) {
    const size_t la = std::strlen(a), lb = std::strlen(b);
    const size_t n = la > lb ? la : lb;
    for (size_t i = 0; i < n; ++i) {
        // Past its end a name reads as its terminator.
        const int ca = i < la ? uint8_t(pc::ascii_upper(a[i])) : 0;
        const int cb = i < lb ? uint8_t(pc::ascii_upper(b[i])) : 0;
        if (ca != cb) return ca - cb;
    }
    return 0;
}

const char* rsc_unscramble_name(const uint8_t* stored) {
    // The subtraction wraps modulo 256: stored 0x9B gives 0x41, 'A', and 0x5A gives the
    // terminator.
    for (int i = 0; i < kRscNameField; ++i) decode_buffer[i] = char(uint8_t(stored[i] - kRscNameOffset));
    decode_buffer[kRscNameField - 1] = 0;
    return decode_buffer;
}

int32_t rsc_member_size(int index) {
    if (!rsc_archive.file || index < 0 || index >= rsc_archive.count) return -1;
    return rsc_archive.sizes[index];
}

int32_t rsc_member_offset(int index) {
    if (!rsc_archive.file || index < 0 || index >= rsc_archive.count) return -1;
    return rsc_archive.offsets[index];
}

uint8_t rsc_version_major() { return rsc_archive.major; }
uint8_t rsc_version_minor() { return rsc_archive.minor; }
int32_t rsc_member_count() { return rsc_archive.count; }

// Flips only the flag that loaders test; the stream and directory stay loaded. Without a stream
// the flag is returned unchanged.
int rsc_toggle_open() {
    if (!rsc_archive.file) return rsc_archive.open;
    rsc_archive.open = rsc_archive.open ? 0 : 1;
    return rsc_archive.open;
}

// With no archive open the count is 0, so the file gets its headings and end line but no rows.
int rsc_write_listing(const char* path) {
    FILE* f = pc::fopen(path ? path : "", "w");
    if (!f) return -1;
    static const char kRule[] = "------------------------------------------------------\n";
    std::fprintf(f, "RSC List File...\n\n");
    std::fprintf(f, "Version: %d.%d\n", rsc_archive.major, rsc_archive.minor);
    std::fprintf(f, "Total IFC = %d\n", int(rsc_archive.count));
    std::fputs(kRule, f);
    std::fprintf(f, "No.| Name.......| Size.............| Offset..........|\n");
    std::fputs(kRule, f);
    for (int i = 0; i < rsc_archive.count; ++i) {
        const long size = rsc_archive.sizes[i];
        const long offset = rsc_archive.offsets[i];
        if (size >= 1024)
            std::fprintf(f, "%04d %-12s %-10ld(%4ldKb) %-12ld\n", i, rsc_archive.names[i], size, size >> 10, offset);
        else std::fprintf(f, "%04d %-12s %-10ld( 0.%ldKb) %-12ld\n", i, rsc_archive.names[i], size, size / 102, offset);
    }
    std::fprintf(f, "End Of List...\n");
    std::fclose(f);
    return 1;
}

int rsc_write_name_list(const char* path) {
    FILE* f = pc::fopen(path ? path : "", "w");
    if (!f) return -1;
    // The count comes first, then one name per line in directory order.
    std::fprintf(f, "%3d\n", int(rsc_archive.count));
    for (int i = 0; i < rsc_archive.count; ++i) std::fprintf(f, "%s\n", rsc_archive.names[i]);
    std::fclose(f);
    return 1;
}
