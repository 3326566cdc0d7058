// Resource archive reader (vwd.dat and friends).
//
// File layout, little-endian:
//   0    143 bytes  prefix, never read
//   143  int32      magic 0x00750623
//   147  uint8      major version (1 or more)
//   148  uint8      minor version (0)
//   149  int32      member count N
//   153  ...        member data back to back, in directory order
//   end - 17 N      directory: N entries of a 13-byte scrambled name and an int32 size
// Member offsets are not stored: member 0 starts at 153, each next one where
// the one before ends.  The directory is sorted by rsc_name_compare, since
// look-ups are binary searches.
//
// One archive is open at a time.  Loaders test rsc_archive.open; when it is 1
// they call rsc_seek and read the member from rsc_archive.file.
#pragma once

#include <cstdint>
#include <cstdio>

// Every stored name byte is the plain byte plus this offset (mod 256).  The
// archive writer (tools/rscpack) uses the same constant.
constexpr uint8_t kRscNameOffset = 0x5A;

constexpr int32_t kRscMagic = 0x00750623;
constexpr long kRscMagicPos = 143;
constexpr long kRscDataStart = 153;
constexpr int kRscNameField = 13;
constexpr int kRscEntrySize = 17;
constexpr int kRscLookupBuffer = 100;  // a look-up name holds at most 99 non-blanks

struct RscEntry {
    char name[kRscNameField];
    int32_t size;
};

struct RscArchive {
    FILE* file = nullptr;
    int32_t open = 0;
    char (*names)[kRscNameField] = nullptr;
    int32_t* sizes = nullptr;
    int32_t* offsets = nullptr;
    uint8_t major = 0;
    uint8_t minor = 0;
    int32_t count = 0;
};

extern RscArchive rsc_archive;
extern const char* rsc_message;

// 1 on success, -1 .. -5 on failure (rsc_message says which).
int rsc_open(const char* path);
// rsc_open, or the game's "Couldn't Found 'vosk.dat'" and the end of the
// program (exit status 0) when the archive cannot be opened.
void rsc_open_or_quit(const char* path);
void rsc_close();
// Index of the member with the stream at its first byte, or -1.
int rsc_seek(const char* name);
int rsc_find(const char (*names)[kRscNameField], const char* name, int count);
// The name without any blank, in a static buffer; "" for a name too long for it.
const char* rsc_strip_spaces(const char* name);
int rsc_name_compare(const char* a, const char* b);
// The 13 stored bytes with the offset taken off, in a static buffer, always
// terminated (a field without a terminator gives its first 12 characters).
const char* rsc_unscramble_name(const uint8_t* stored);
int32_t rsc_member_size(int index);
int32_t rsc_member_offset(int index);
uint8_t rsc_version_major();
uint8_t rsc_version_minor();
int32_t rsc_member_count();
int rsc_toggle_open();
int rsc_write_listing(const char* path);
int rsc_write_name_list(const char* path);
