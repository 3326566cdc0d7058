// Resource archive: open and its failure codes, look-ups, listings, writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "core_fixture.h"
#include "engine/base/rsc.h"
#include "platform/bytes.h"
#include "tools/rscpack/rsc_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Members = std::vector<std::pair<std::string, Bytes>>;

// The seed makes members start with different bytes, so reading from another member's offset gives
// other data. The bytes wrap modulo 256.
Bytes filled(size_t n, uint8_t seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 7);
    return b;
}

// Overwrites four bytes of an archive image in little-endian order. The cast keeps the bit pattern
// of negative values, which the damage cases need.
void put_i32(Bytes& b, size_t at, int32_t v) { pc::put_u32le(b.data() + at, uint32_t(v)); }

const Members& sample_members() {
    // Given out of order: the writer sorts the directory.
    static const Members m = {{"Z.KTF", filled(512, 3)}, {"ABC.WAV", filled(100, 1)}, {"B.PAL", filled(3000, 2)}};
    return m;
}

// The open archive is a global (rsc_archive), so it is closed before and after each test.
// Otherwise one test's archive and message would show in the next.
class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        core_test::boot();
        rsc_close();
    }
    void TearDown() override { rsc_close(); }
    // Each call overwrites the same test.rsc and returns the result code of rsc_open.
    int open_bytes(const Bytes& bytes) {
        core_test::write_host("test.rsc", bytes);
        return rsc_open("C:\\test.rsc");
    }
    // Reads from the stream's current position, so a successful rsc_seek for the member must come
    // directly before it.
    Bytes read_member(int32_t size) {
        Bytes b(size_t(size), 0);
        EXPECT_EQ(std::fread(b.data(), 1, b.size(), rsc_archive.file), b.size());
        return b;
    }
};

TEST_F(Archive, OpensAndPlacesMembersBackToBack) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    EXPECT_STREQ(rsc_message, "RSC Initializing Ok....");
    EXPECT_EQ(rsc_archive.open, 1);
    EXPECT_EQ(rsc_member_count(), 3);
    EXPECT_EQ(rsc_version_major(), 1);
    EXPECT_EQ(rsc_version_minor(), 0);
    // Directory order is sorted: ABC.WAV, B.PAL, Z.KTF.
    EXPECT_STREQ(rsc_archive.names[0], "ABC.WAV");
    EXPECT_STREQ(rsc_archive.names[1], "B.PAL");
    EXPECT_STREQ(rsc_archive.names[2], "Z.KTF");
    // The header takes 153 bytes: a prefix of 143, four of magic at 143, the two version bytes at
    // 147 and 148, and the count at 149. The members follow without gaps: 153 + 100 = 253, and 253
    // + 3000 = 3253.
    EXPECT_EQ(rsc_member_offset(0), 153);
    EXPECT_EQ(rsc_member_offset(1), 253);
    EXPECT_EQ(rsc_member_offset(2), 3253);
    EXPECT_EQ(rsc_member_size(1), 3000);
    for (const auto& [name, data] : sample_members()) {
        const int i = rsc_seek(name.c_str());
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(read_member(rsc_member_size(i)), data) << name;
    }
}

TEST_F(Archive, PrefixIsNeverRead) {
    Bytes bytes = rsc_build_archive(sample_members());
    // Bytes 0 to 142 are overwritten, right up to the magic, and the archive must still open.
    std::fill(bytes.begin(), bytes.begin() + 143, uint8_t(0xEE));
    ASSERT_EQ(open_bytes(bytes), 1);
    EXPECT_EQ(rsc_member_offset(0), 153);
}

TEST_F(Archive, IndexQueriesOutOfRangeGiveMinusOne) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    // The valid indices are 0 to 2, so 3 is the first one past the end.
    for (int i : {-1, 3, 1000}) {
        EXPECT_EQ(rsc_member_size(i), -1) << i;
        EXPECT_EQ(rsc_member_offset(i), -1) << i;
    }
}

struct OpenCase {
    const char* what;
    // Edits a valid archive image in place before it is written to disk and opened, so each case
    // has one fault only.
    std::function<void(Bytes&)> damage;
    int code;
    const char* message;
};

// GoogleTest finds this overload through the argument's type and prints the label instead of the
// raw bytes of the struct.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

class ArchiveFailure : public Archive, public ::testing::WithParamInterface<OpenCase> {};

// A failed open must release whatever it had already set up: the file, the flag and the three
// tables. Later queries then answer -1 instead of following null pointers.
TEST_P(ArchiveFailure, FailsCleanlyAndLeavesArchiveClosed) {
    Bytes bytes = rsc_build_archive(sample_members());
    GetParam().damage(bytes);
    EXPECT_EQ(open_bytes(bytes), GetParam().code);
    EXPECT_STREQ(rsc_message, GetParam().message);
    EXPECT_EQ(rsc_archive.file, nullptr);
    EXPECT_EQ(rsc_archive.open, 0);
    EXPECT_EQ(rsc_archive.names, nullptr);
    EXPECT_EQ(rsc_archive.sizes, nullptr);
    EXPECT_EQ(rsc_archive.offsets, nullptr);
    EXPECT_EQ(rsc_seek("ABC.WAV"), -1);
    EXPECT_EQ(rsc_member_size(0), -1);
    rsc_close();  // nothing open: does nothing, not even the message
    EXPECT_STREQ(rsc_message, GetParam().message);
}

const char* const kCorrupt = "Icorrect(Or Corrupt) RSC File...";
const char* const kNames = "Trouble At Allocate For File Name List...";
// This is 3765. Each directory entry takes 17 bytes, a name field of 13 and then a 32-bit size, so
// entry i has its size at kDirectory + 17 * i + 13.
const size_t kDirectory = 153 + 100 + 3000 + 512;  // directory start of the sample

// The numbers sit at the limits. Both huge counts overflow 32 bits when multiplied by the 17 bytes
// of an entry. B.PAL with 3001 bytes instead of 3000 moves the end of the data to 3766, one byte
// into the directory at 3765. Cutting the file to 150 bytes ends it inside the count field (149 to
// 152), which is reported as a corrupt file and not as a bad count.
INSTANTIATE_TEST_SUITE_P(
    Codes, ArchiveFailure,
    ::testing::Values(
        OpenCase{"bad magic", [](Bytes& b) { b[143] ^= 1; }, -2, kCorrupt},
        OpenCase{"major 0", [](Bytes& b) { b[147] = 0; }, -3, "Major Version Too Lower, Can't Support It..."},
        OpenCase{"minor 1", [](Bytes& b) { b[148] = 1; }, -4, "Minor Version Too Lower, Can't Support It..."},
        OpenCase{"count 0", [](Bytes& b) { put_i32(b, 149, 0); }, -5, kNames},
        OpenCase{"count negative", [](Bytes& b) { put_i32(b, 149, -3); }, -5, kNames},
        OpenCase{"count larger than the file", [](Bytes& b) { put_i32(b, 149, 0x10000000); }, -5, kNames},
        OpenCase{"count wrapping the table size", [](Bytes& b) { put_i32(b, 149, 0x7FFFFFFF); }, -5, kNames},
        OpenCase{"truncated in the header", [](Bytes& b) { b.resize(150); }, -2, kCorrupt},
        OpenCase{"shorter than its prefix", [](Bytes& b) { b.resize(20); }, -2, kCorrupt},
        OpenCase{"negative size", [](Bytes& b) { put_i32(b, kDirectory + 13, -1); }, -2, kCorrupt},
        OpenCase{"sizes running into the directory", [](Bytes& b) { put_i32(b, kDirectory + 17 + 13, 3001); }, -2,
                 kCorrupt},
        OpenCase{"size far past the end", [](Bytes& b) { put_i32(b, kDirectory + 13, 0x7FFFFFF0); }, -2, kCorrupt}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "bad magic"
        // becomes "bad_magic". The labels must stay different after this replacement, because
        // names have to be unique.
        std::string n = info.param.what;
        std::replace_if(
            n.begin(), n.end(), [](char c) { return !std::isalnum(uint8_t(c)); }, '_');
        return n;
    });

TEST_F(Archive, MissingFileGivesMinusOne) {
    EXPECT_EQ(rsc_open("C:\\nothere.rsc"), -1);
    EXPECT_STREQ(rsc_message, "Trouble At RSC File Open...");
    EXPECT_EQ(rsc_archive.file, nullptr);
}

// A higher major version is accepted and reported as stored, while major 0 and minor 1 are refused
// in the failure cases.
TEST_F(Archive, NewerMajorVersionOpens) {
    Bytes bytes = rsc_build_archive(sample_members());
    bytes[147] = 2;
    ASSERT_EQ(open_bytes(bytes), 1);
    EXPECT_EQ(rsc_version_major(), 2);
}

TEST_F(Archive, EmptyWriterOutputIsRefusedAsNoNames) {
    // The writer accepts an empty member list and stores a count of 0, which the reader treats as
    // an error.
    EXPECT_EQ(open_bytes(rsc_build_archive({})), -5);
    EXPECT_STREQ(rsc_message, kNames);
}

TEST_F(Archive, CloseReportsAndForgets) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    rsc_close();
    EXPECT_STREQ(rsc_message, "RSC All Works Completed Successfully... :)");
    EXPECT_EQ(rsc_archive.file, nullptr);
    EXPECT_EQ(rsc_archive.open, 0);
    EXPECT_EQ(rsc_seek("ABC.WAV"), -1);
}

TEST_F(Archive, ReopenWhileOpenReplacesTheArchive) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    // No close comes in between: opening has to drop the first archive itself, tables included, so
    // that only the new member is found.
    ASSERT_EQ(open_bytes(rsc_build_archive({{"ONE.DAT", filled(9, 0)}})), 1);
    EXPECT_EQ(rsc_member_count(), 1);
    EXPECT_EQ(rsc_seek("ONE.DAT"), 0);
}

struct LookupCase {
    const char* name;
    int index;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << '"' << c.name << "\" -> " << c.index; }

class ArchiveLookup : public Archive, public ::testing::WithParamInterface<LookupCase> {};

// A hit leaves the stream at the first byte of the member, ready for reading. A miss must leave
// the stream where it was.
TEST_P(ArchiveLookup, FindsByStrippedCaseFoldedName) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    const long before = std::ftell(rsc_archive.file);
    EXPECT_EQ(rsc_seek(GetParam().name), GetParam().index);
    if (GetParam().index < 0) EXPECT_EQ(std::ftell(rsc_archive.file), before);  // stream not moved
    else EXPECT_EQ(std::ftell(rsc_archive.file), rsc_member_offset(GetParam().index));
}

// Blanks are dropped anywhere in the name, not just at its ends. A part of a stored name ("ABC")
// or a longer one ("ABC.WAVE") does not match. AAA.WAV and ZZZ would sort before the first and
// after the last entry, which tests both ends of the search.
INSTANTIATE_TEST_SUITE_P(Names, ArchiveLookup,
                         ::testing::Values(LookupCase{"ABC.WAV", 0}, LookupCase{"abc.wav", 0},
                                           LookupCase{"A BC.WAV   ", 0}, LookupCase{"  abc . wav", 0},
                                           LookupCase{"b.pal", 1}, LookupCase{"Z.KTF", 2}, LookupCase{"ABC", -1},
                                           LookupCase{"ABC.WAVE", -1}, LookupCase{"", -1}, LookupCase{"     ", -1},
                                           LookupCase{"AAA.WAV", -1}, LookupCase{"ZZZ", -1}));

TEST_F(Archive, LookupNamesLongerThanTheBufferAreRefused) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    // 99 characters other than blanks fit; blanks never count.
    const std::string padded = std::string(300, ' ') + "ABC.WAV" + std::string(300, ' ');
    // The string has 607 characters, but only seven of them are not blanks.
    EXPECT_EQ(rsc_seek(padded.c_str()), 0);
    const std::string too_long = "ABC.WAV" + std::string(200, 'X');
    EXPECT_EQ(rsc_seek(too_long.c_str()), -1);
    // A name that is too long becomes an empty string rather than being cut short, since a
    // shortened name could match the wrong member. An empty name matches nothing.
    EXPECT_STREQ(rsc_strip_spaces(too_long.c_str()), "");
    // 99 characters are the most that pass, and the 100th turns the result into an empty string.
    EXPECT_EQ(std::strlen(rsc_strip_spaces(std::string(99, 'Q').c_str())), 99u);
    EXPECT_STREQ(rsc_strip_spaces(std::string(100, 'Q').c_str()), "");
}

TEST_F(Archive, EveryMemberOfALargeArchiveIsFound) {
    Members many;
    for (int i = 0; i < 77; ++i) {
        char name[13];
        // 37 and 1000 share no factor, so the 77 numbers all differ and no name repeats. The mixed
        // case of the letters makes the sorting depend on case folding.
        std::snprintf(name, sizeof name, "%c%03d.%s", "qAzbM"[i % 5], (i * 37) % 1000, i % 2 ? "wav" : "KTF");
        // The sizes run from 0 to 12, so there are empty members too. An empty member has the same
        // offset as the one after it.
        many.push_back({name, filled(size_t(i % 13), uint8_t(i))});
    }
    ASSERT_EQ(open_bytes(rsc_build_archive(many)), 1);
    // Strictly rising order, by the same comparison the names are tested with elsewhere, also
    // rules out duplicates.
    for (int i = 1; i < rsc_member_count(); ++i)
        EXPECT_LT(rsc_name_compare(rsc_archive.names[i - 1], rsc_archive.names[i]), 0);
    for (const auto& [name, data] : many) {
        const int i = rsc_seek(name.c_str());
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(read_member(rsc_member_size(i)), data) << name;
    }
}

TEST_F(Archive, NameFieldWithoutTerminatorGivesTwelveCharacters) {
    Bytes bytes = rsc_build_archive({{"ABCDEFGH.IJK", filled(4, 0)}});
    // The 13th byte of the only name field (the stored terminator) becomes 'Z'.
    bytes[bytes.size() - 17 + 12] = uint8_t('Z' + kRscNameOffset);
    // The entry takes the last 17 bytes of the file, and the size follows the name field directly.
    // Without a forced end after twelve characters the name would include the 'Z'.
    ASSERT_EQ(open_bytes(bytes), 1);
    EXPECT_STREQ(rsc_archive.names[0], "ABCDEFGH.IJK");
}

TEST(ArchiveNames, CompareFoldsCaseAndOrdersPrefixesFirst) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"ABC.WAV", "abc.wav", 0},
                 {"ABC", "ABC.WAV", -1},
                 {"ABC.WAV", "ABC", 1},
                 {"B", "A", 1},
                 {"a", "B", -1},
                 {"", "", 0},
                 {"X1", "x2", -1}};
    for (const auto& c : cases) {
        const int r = rsc_name_compare(c.a, c.b);
        // Only the sign is compared here, as the size of the result depends on the characters that
        // differ.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // The result is the difference between the first two characters that differ, here -2.
    EXPECT_EQ(rsc_name_compare("A", "C"), 'A' - 'C');
}

TEST(ArchiveNames, UnscrambleTakesTheOffsetOff) {
    uint8_t stored[13];
    const char plain[13] = "K_GUN.WAV";
    // The offset is added to all 13 bytes, the zeros after the name included, so the terminator
    // comes back only once the offset is taken off.
    for (int i = 0; i < 13; ++i) stored[i] = uint8_t(plain[i] + kRscNameOffset);
    EXPECT_STREQ(rsc_unscramble_name(stored), "K_GUN.WAV");
}

// The call returns the new state of the flag. It leaves the file open, so a second call makes the
// archive usable again without reopening it. With no archive open, the flag stays 0.
TEST_F(Archive, ToggleFlipsOnlyWhileOpen) {
    EXPECT_EQ(rsc_toggle_open(), 0);
    EXPECT_EQ(rsc_archive.open, 0);
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    EXPECT_EQ(rsc_toggle_open(), 0);
    EXPECT_NE(rsc_archive.file, nullptr);
    EXPECT_EQ(rsc_toggle_open(), 1);
}

TEST_F(Archive, ListingShowsSizesInKilobytes) {
    ASSERT_EQ(open_bytes(rsc_build_archive(sample_members())), 1);
    ASSERT_EQ(rsc_write_listing("C:\\list.txt"), 1);
    const Bytes text = core_test::read_host("list.txt");
    const std::string s(text.begin(), text.end());
    // rfind with position 0 can match only at the start, so this checks that the listing begins
    // with the header.
    EXPECT_EQ(s.rfind("RSC List File...\n\nVersion: 1.0\nTotal IFC = 3\n" + std::string(54, '-') + "\n", 0), 0u);
    EXPECT_NE(s.find("No.| Name.......| Size.............| Offset..........|\n"), std::string::npos);
    // Kilobytes are cut off, not rounded: 100 bytes are 0.098 and show as 0.0, and 3000 bytes are
    // 2.9 and show as 2. The small members get one decimal, the larger one a whole number.
    EXPECT_NE(s.find("0000 ABC.WAV      100       ( 0.0Kb) 153         \n"), std::string::npos);
    EXPECT_NE(s.find("0001 B.PAL        3000      (   2Kb) 253         \n"), std::string::npos);
    EXPECT_NE(s.find("0002 Z.KTF        512       ( 0.5Kb) 3253        \n"), std::string::npos);

    ASSERT_EQ(rsc_write_name_list("C:\\names.txt"), 1);
    const Bytes names = core_test::read_host("names.txt");
    EXPECT_EQ(std::string(names.begin(), names.end()), "  3\nABC.WAV\nB.PAL\nZ.KTF\n");
    EXPECT_EQ(rsc_write_listing("Q:\\nowhere\\list.txt"), -1);
}

TEST(ArchiveWriter, RefusesNamesTheReaderCannotHold) {
    // "ABCDEFGHI.WAV" has 13 characters and would leave no room for the terminator in its field.
    // "A B.WAV" could never be found, because the look-up drops blanks from the name it is given.
    for (const char* bad : {"", "ABCDEFGHI.WAV", "A B.WAV"})
        EXPECT_THROW(rsc_build_archive({{bad, {}}}), std::invalid_argument) << '"' << bad << '"';
    // Names that differ only in case are duplicates, since the look-up ignores case.
    EXPECT_THROW(rsc_build_archive({{"A.WAV", {}}, {"a.wav", {}}}), std::invalid_argument);
    EXPECT_NO_THROW(rsc_build_archive({{"ABCDEFGH.WAV", {}}}));
}

TEST(ArchiveWriter, LaysOutHeaderAndScrambledDirectory) {
    const Bytes b = rsc_build_archive({{"B.X", {7, 8}}, {"A.X", {9}}});
    // The header is followed by three bytes of data and two entries of 17 bytes, 190 in all. The
    // directory therefore starts at 156.
    ASSERT_EQ(b.size(), 153u + 3 + 2 * 17);
    EXPECT_EQ(b[143], 0x23);
    EXPECT_EQ(b[144], 0x06);
    EXPECT_EQ(b[145], 0x75);
    EXPECT_EQ(b[146], 0x00);
    EXPECT_EQ(b[147], 1);
    EXPECT_EQ(b[148], 0);
    EXPECT_EQ(b[149], 2);
    EXPECT_EQ(b[153], 9);  // A.X first
    // The data follows the sorted order too: the single byte of A.X is at 153, so B.X starts at
    // 154.
    EXPECT_EQ(b[154], 7);
    EXPECT_EQ(b[156], uint8_t('A' + kRscNameOffset));
    EXPECT_EQ(b[156 + 3], kRscNameOffset);  // the terminator, scrambled too
    EXPECT_EQ(b[156 + 13], 1);              // size of A.X
}

}  // namespace
