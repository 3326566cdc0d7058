// The chunk decoders and the chunk walk on hand-made chunks, the malformed
// ones included.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "film/display.h"
#include "film/fli.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "tests/support/headless_machine.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Data in the tests must avoid this value: changed() cannot see a byte that was overwritten with
// 0xEE.
constexpr uint8_t kOld = 0xEE;    // the picture before the chunk
constexpr uint8_t kGuard = 0x5A;  // bytes just past the picture
// Much longer than the longest single run of 128 bytes, so a decoder that overruns the picture
// hits the guard and is noticed.
constexpr size_t kGuardBytes = 4096;

// A picture of kOld with a guard zone behind it.
struct Picture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(film::kPictureBytes + kGuardBytes, kOld);
    Picture() { std::memset(bytes.data() + film::kPictureBytes, kGuard, kGuardBytes); }
    uint8_t* data() { return bytes.data(); }
    uint8_t at(int x, int y) const { return bytes[size_t(320 * y + x)]; }
    bool guard_intact() const {
        for (size_t i = film::kPictureBytes; i < bytes.size(); ++i)
            if (bytes[i] != kGuard) return false;
        return true;
    }
    // Bytes that are no longer kOld, as (offset, value).
    std::vector<std::pair<int, int>> changed() const {
        // Offsets come out in ascending order, and the expected lists are compared with them in
        // that order.
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < film::kPictureBytes; ++i)
            if (bytes[size_t(i)] != kOld) out.emplace_back(i, bytes[size_t(i)]);
        return out;
    }
};

// Rows of BRUN data that keep every row but the ones given.
Bytes brun_rows(const std::vector<std::pair<int, Bytes>>& rows) {
    // Each row begins with its packet count, and a count of 0 leaves the row as it was. All 200
    // rows are written, since the decoder reads a count for every row of the picture.
    Bytes out;
    for (int y = 0; y < 200; ++y) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](auto& r) { return r.first == y; });
        if (it == rows.end()) out.push_back(0);
        else out.insert(out.end(), it->second.begin(), it->second.end());
    }
    return out;
}

struct BrunCase {
    const char* name;
    Bytes data;
    std::vector<std::pair<int, int>> expect;  // changed bytes, or all of a range below
    // With fill_from set, only the bytes from fill_from up to but not including fill_to are
    // compared, and expect is unused. A negative fill_value stands for the bytes of lit128.
    int fill_from = -1, fill_to = -1, fill_value = 0;
};

TEST(Brun, HandMadeRows) {
    std::vector<uint8_t> lit128(128);
    // The values 1 to 128 all differ, so a copy that is shifted by one byte fails.
    for (int i = 0; i < 128; ++i) lit128[size_t(i)] = uint8_t(i + 1);
    Bytes copy128 = {1, 0x80};
    copy128.insert(copy128.end(), lit128.begin(), lit128.end());
    // A BRUN packet is a signed size and its data: a positive size repeats one byte, a negative
    // one copies that many. In {2, 2, 4, 0xFE, 8, 9} two packets follow: 4 twice, then 0xFE = -2
    // copies 8 and 9. On row 1 they land at offsets 320 to 323.
    const std::vector<BrunCase> cases = {
        {"count 0 keeps every row", brun_rows({}), {}},
        {"size 0 consumes its byte and stores nothing", brun_rows({{0, {2, 0, 9, 3, 7}}}), {{0, 7}, {1, 7}, {2, 7}}},
        {"replicate then literal continue on the row",
         brun_rows({{1, {2, 2, 4, 0xFE, 8, 9}}}),
         {{320, 4}, {321, 4}, {322, 8}, {323, 9}}},
        {"size -128 copies 128 bytes", brun_rows({{2, copy128}}), {}, 640, 768, -1},
        {"a run past the row spills into the next, the next row starts at its own start",
         brun_rows({{3, {1, 127, 1}}, {4, {1, 1, 2}}}),
         {},
         960,
         1087,
         1},
    };
    for (const BrunCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        film::fli_decode_brun(c.data.data(), c.data.size(), p.data());
        if (c.fill_from >= 0) {
            for (int i = c.fill_from; i < c.fill_to; ++i)
                EXPECT_EQ(p.bytes[size_t(i)], c.fill_value < 0 ? lit128[size_t(i - c.fill_from)] : c.fill_value) << i;
        } else {
            EXPECT_EQ(p.changed(), c.expect);
        }
        EXPECT_TRUE(p.guard_intact());
    }
}

TEST(Brun, RunsNeverLeaveThePictureNorTheData) {
    // Row 199 replicates 127 bytes four times from column 0 and more: cut at 64,000.
    Bytes last = {8, 127, 3, 127, 3, 127, 3, 127, 3, 127, 3, 127, 3, 127, 3, 127, 3};
    // Eight runs of 127 are 1016 bytes from offset 63,680, which is 696 more than the row has room
    // for.
    Bytes data = brun_rows({{199, last}});
    Picture p;
    film::fli_decode_brun(data.data(), data.size(), p.data());
    EXPECT_TRUE(p.guard_intact());
    EXPECT_EQ(p.at(319, 199), 3);
    // A literal that claims more bytes than the chunk holds copies what is there.
    Bytes cut = {1, uint8_t(-100), 1, 2, 3};
    // The size -100 asks for 100 bytes and three are left, so three are copied.
    Picture q;
    film::fli_decode_brun(cut.data(), cut.size(), q.data());
    EXPECT_EQ(q.changed(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}}));
    // Empty data changes nothing.
    Picture e;
    // With size 0 the null pointer must not be read, not even for the first packet count.
    film::fli_decode_brun(nullptr, 0, e.data());
    EXPECT_TRUE(e.changed().empty());
}

struct LcCase {
    const char* name;
    Bytes data;
    std::vector<std::pair<int, int>> expect;
};

// An LC chunk starts with the first row and the number of rows, 16 bits each. The body gives each
// row a packet count, then packets of skip, size and data. The sign works the other way round from
// BRUN: a positive size copies, a negative one repeats.
Bytes lc(int first, int rows, const Bytes& body) {
    Bytes b;
    b.reserve(4 + body.size());  // without it GCC 12 at -O3 warns falsely on the insert
    pc::append_u16le(b, uint32_t(first));
    pc::append_u16le(b, uint32_t(rows));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

TEST(Lc, HandMadeDeltas) {
    // Row 10 with skip 5 starts at 10 * 320 + 5 = 3205, and size -3 puts 7 there three times. A
    // skip counts from the end of the packet before: on row 1 two bytes fill 320 and 321, then
    // skip 1 leads to 323. That last packet asks for 3 bytes and gets the one that is left.
    const std::vector<LcCase> cases = {
        {"row 10, skip 5, size -3 over 7", lc(10, 1, {1, 5, uint8_t(-3), 7}), {{3205, 7}, {3206, 7}, {3207, 7}}},
        {"no changed rows", lc(10, 0, {1, 5, uint8_t(-3), 7}), {}},
        {"a row with no packets keeps it, the next row starts 320 on",
         lc(0, 2, {0, 2, 0, 2, 1, 2, 1, 3, 4}),
         {{320, 1}, {321, 2}, {323, 4}}},
        {"skips add up past 255 with empty copies", lc(5, 1, {2, 255, 0, 10, 1, 9}), {{1600 + 265, 9}}},
        {"rows past the picture end the delta", lc(199, 3, {1, 0, 1, 5, 1, 0, 1, 6, 1, 0, 1, 7}), {{63680, 5}}},
        {"a first row far past the picture changes nothing", lc(60000, 2, {1, 0, 1, 5}), {}},
        {"a copy cut short by the data", lc(0, 1, {1, 0, 50, 1, 2}), {{0, 1}, {1, 2}}},
        {"a header cut short", Bytes{10, 0, 1}, {}},
    };
    for (const LcCase& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        film::fli_decode_lc(c.data.data(), c.data.size(), p.data());
        EXPECT_EQ(p.changed(), c.expect);
        EXPECT_TRUE(p.guard_intact());
    }
}

TEST(Lc, FillsStopAtThePictureEnd) {
    // Row 199, skip 250 then fills of 128 three times: past 64,000.
    Bytes data = lc(199, 1, {3, 250, 0x80, 1, 0, 0x80, 2, 0, 0x80, 3});
    Picture p;
    film::fli_decode_lc(data.data(), data.size(), p.data());
    EXPECT_TRUE(p.guard_intact());
    // The first fill starts at 63,680 + 250 = 63,930, where 70 bytes are left, and is cut there.
    // The value 1 in the last byte shows that the fills with 2 and 3 did not write over it.
    EXPECT_EQ(p.at(319, 199), 1);
}

class Color : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        uint8_t grey[768];
        for (int i = 0; i < 768; ++i) grey[i] = 33;
        // Port 3C8h sets the colour to write, and 3C9h takes red, green and blue in turn and moves
        // on by itself, so 768 writes fill all 256 colours.
        pc::outp(0x3C8, 0);
        for (uint8_t v : grey) pc::outp(0x3C9, v);
    }
    static Bytes triples(int n, int base) {
        Bytes b;
        // DAC components have 6 bits, so the values wrap at 63. Neighbours differ, so no triple is
        // the grey 33, 33, 33 that changed_colours() takes for untouched.
        for (int i = 0; i < 3 * n; ++i) b.push_back(uint8_t((base + i) & 63));
        return b;
    }
    // Colours whose DAC values are no longer all 33.
    static std::vector<int> changed_colours() {
        std::vector<int> out;
        const uint8_t* d = pc::dac();
        for (int c = 0; c < 256; ++c)
            if (d[3 * c] != 33 || d[3 * c + 1] != 33 || d[3 * c + 2] != 33) out.push_back(c);
        return out;
    }
};

TEST_F(Color, PacketsAndTheRunningIndex) {
    {
        SCOPED_TRACE("skip 16, count 8: colours 16 to 23");
        Bytes d;
        // The chunk data is a 16-bit packet count, then for each packet a skip, a colour count and
        // three bytes a colour.
        pc::append_u16le(d, 1);
        d.push_back(16);
        d.push_back(8);
        Bytes t = triples(8, 1);
        d.insert(d.end(), t.begin(), t.end());
        film::fli_decode_color(d.data(), d.size());
        std::vector<int> want;
        for (int c = 16; c < 24; ++c) want.push_back(c);
        EXPECT_EQ(changed_colours(), want);
        EXPECT_EQ(pc::dac()[16 * 3], 1);
    }
    // Makes the whole DAC grey again, so that the next block does not see the colours set above.
    SetUp();
    {
        SCOPED_TRACE("count 0 sets all 256 from colour 0; the index keeps its skip");
        Bytes d;
        pc::append_u16le(d, 2);
        d.push_back(5);
        d.push_back(0);
        Bytes all(768, 7);
        d.insert(d.end(), all.begin(), all.end());
        // The second packet has skip 0 and count 1. The index still stands at 5 from the first
        // skip, as setting all 256 colours did not move it, so colour 5 changes and colour 4 keeps
        // its 7.
        d.push_back(0);
        d.push_back(1);
        d.push_back(60);
        d.push_back(61);
        d.push_back(62);
        film::fli_decode_color(d.data(), d.size());
        EXPECT_EQ(pc::dac()[0], 7);
        EXPECT_EQ(pc::dac()[255 * 3 + 2], 7);
        EXPECT_EQ(pc::dac()[5 * 3], 60);
        EXPECT_EQ(pc::dac()[4 * 3], 7);
    }
    SetUp();
    {
        SCOPED_TRACE("a packet cut short writes the colours that are there and ends the chunk");
        Bytes d;
        pc::append_u16le(d, 3);
        d.push_back(0);
        // Ten colours are announced and two follow. The two packets still owed by the count of 3
        // are not looked for.
        d.push_back(10);
        Bytes t = triples(2, 1);
        d.insert(d.end(), t.begin(), t.end());
        film::fli_decode_color(d.data(), d.size());
        EXPECT_EQ(changed_colours(), (std::vector<int>{0, 1}));
    }
}

// A chunk: size (header included), type, data, then `pad` bytes the size counts.
Bytes chunk(uint32_t size_field, uint16_t type, const Bytes& data, size_t pad = 0) {
    // The size field is given apart from the data, so that a test can write one that does not fit.
    Bytes b;
    pc::append_u32le(b, size_field);
    pc::append_u16le(b, type);
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), pad, 0);
    return b;
}
Bytes chunk(uint16_t type, const Bytes& data, size_t pad = 0) {
    // The 6 is the chunk's own header, 4 bytes of size and 2 of type.
    return chunk(uint32_t(6 + data.size() + pad), type, data, pad);
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ChunkWalk, TypesSizesAndBadChunks) {
    const Bytes mark = lc(0, 1, {1, 0, uint8_t(-1), 9});   // byte 0 := 9
    const Bytes mark2 = lc(1, 1, {1, 0, uint8_t(-1), 8});  // byte 320 := 8
    struct Case {
        const char* name;
        Bytes chunks;
        int count;
        std::vector<std::pair<int, int>> expect;
    };
    // The count includes skipped chunks: types 14 and 99 use up two of the three, and the third is
    // decoded. A size of 3 is smaller than the header, so the walk stops there and the good chunk
    // behind it is not reached. The chunk that claims 500 bytes is dropped whole, although its
    // data is all there.
    const std::vector<Case> cases = {
        {"type 14 and unknown types are skipped by size",
         cat({chunk(14, Bytes(20, 3)), chunk(99, Bytes(7, 1)), chunk(12, mark)}),
         3,
         {{0, 9}}},
        {"a padded chunk: the next starts where the size says",
         cat({chunk(12, mark, 5), chunk(12, mark2)}),
         2,
         {{0, 9}, {320, 8}}},
        {"count 0 decodes nothing", chunk(12, mark), 0, {}},
        {"a chunk size below 6 ends the walk", cat({chunk(3, 12, mark), chunk(12, mark2)}), 2, {}},
        {"a chunk running past the frame ends the walk", cat({chunk(12, mark), chunk(500, 12, mark2)}), 2, {{0, 9}}},
        {"more chunks counted than present", chunk(12, mark), 9, {{0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p;
        film::fli_apply_chunks(c.chunks.data(), c.chunks.size(), c.count, p.data());
        EXPECT_EQ(p.changed(), c.expect);
    }
    Picture black;
    // Type 13 carries no data: the 6-byte header alone sets the whole picture to 0.
    Bytes b = chunk(13, {});
    film::fli_apply_chunks(b.data(), b.size(), 1, black.data());
    EXPECT_EQ(black.at(0, 0), 0);
    EXPECT_EQ(black.at(319, 199), 0);
    EXPECT_TRUE(black.guard_intact());
    Picture copied;
    // 100 bytes more than a picture holds; the copy has to stop at 64,000.
    Bytes raw(64100, 4);
    Bytes c = chunk(16, raw);
    film::fli_apply_chunks(c.data(), c.size(), 1, copied.data());
    EXPECT_EQ(copied.at(319, 199), 4);
    EXPECT_TRUE(copied.guard_intact());
}

}  // namespace
