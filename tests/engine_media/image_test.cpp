/*
 * Checks how lists of images are read from .ktf data and how text is drawn with the two glyph
 * fonts loaded from such files. The reading tests build records in memory, put them in a temporary
 * file and pass that to the slot, list or font reader. The drawing tests skip the files and fill
 * the font tables by hand with one-pixel images, so that a drawn glyph shows up as one pixel whose
 * value names its image. The font tables and glyph_fonts_loaded are globals shared by these tests,
 * so a test that fills them must free them before the next one runs.
 */
#include "engine/base/image.h"
#include "media_env.h"
#include "media_fixture.h"
#include "platform/bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

// One record; size_field < 0 means the honest 4 + w x h.
void record(Bytes& b, int w, int h, uint8_t fill, int64_t size_field = -1) {
    // The size counts the width and height fields and the pixels but not itself: 3 x 2 gives 4 + 6
    // = 10. Another size_field changes just this number; w x h pixels are still written, which is
    // how the tests make records that lie.
    pc::append_u32le(b, uint32_t(size_field < 0 ? 4 + w * h : size_field));
    pc::append_u16le(b, uint32_t(w));
    pc::append_u16le(b, uint32_t(h));
    for (int i = 0; i < w * h; ++i) b.push_back(fill);
}

FILE* file_of(const Bytes& b) {
    // The stream is rewound so that the reader starts at the first record. The caller closes it,
    // which also deletes the temporary file.
    FILE* f = std::tmpfile();
    std::fwrite(b.data(), 1, b.size(), f);
    std::rewind(f);
    return f;
}

int count_images(const Bytes& b) {
    FILE* f = file_of(b);
    // One slot serves for all the reads. It lives on the stack, so its two buffers are freed one
    // by one here; image_slot_free is for slots made with new.
    ImageSlot slot;
    int n = 0;
    while (image_slot_read(f, &slot)) ++n;
    std::fclose(f);
    std::free(slot.data);
    std::free(slot.rows);
    return n;
}

TEST(KtfImage, ListEndsAtSizeZeroOrEndOfFileOrABadRecord) {
    Bytes three;
    record(three, 3, 2, 1);
    record(three, 1, 1, 2);
    record(three, 4, 4, 3);
    Bytes zero_end = three;
    pc::append_u32le(zero_end, 0);
    // A valid record after the zero size: reading on past the end mark would count 4 images.
    record(zero_end, 2, 2, 9);
    Bytes negative_end = three;
    // As a signed 32-bit number this is -16.
    pc::append_u32le(negative_end, 0xFFFFFFF0u);
    Bytes too_small = three;
    // The size says 14 where 5 x 5 pixels need 4 + 25 = 29, though all the pixels are in the file.
    record(too_small, 5, 5, 4, 4 + 10);  // claims fewer bytes than 5 x 5 pixels
    Bytes past_end = three;
    record(past_end, 5, 5, 4);
    past_end.resize(past_end.size() - 3);  // the last record runs past the file
    Bytes huge = three;
    pc::append_u32le(huge, 0x7FFFFFF0u);  // absurd size
    Bytes short_size = three;
    short_size.push_back(7);  // a size field cut short
    struct Case {
        const char* name;
        const Bytes& bytes;
        int images;
    } cases[] = {{"end of file", three, 3},
                 {"size 0", zero_end, 3},
                 {"negative size", negative_end, 3},
                 {"size below w x h", too_small, 3},
                 {"record past the end", past_end, 3},
                 {"absurd size", huge, 3},
                 {"cut size field", short_size, 3}};
    for (const auto& c : cases) EXPECT_EQ(count_images(c.bytes), c.images) << c.name;
}

// The list readers of every room and program: new slots for the records
// read, up to n, and the slots past them as they were.
TEST(KtfImage, ListTakesUpToNRecordsIntoNewSlotsAndLeavesTheRest) {
    Bytes four;
    // Record k is k wide, one high and filled with k, so both the width and the first pixel tell
    // which record landed in a slot.
    for (int k = 1; k <= 4; ++k) record(four, k, 1, uint8_t(k));
    Bytes cut = four;
    cut.resize(cut.size() - 1);  // the fourth record runs past the end
    struct Case {
        const char* name;
        const Bytes* file;
        int n, read;
    };
    const Case cases[] = {
        {"every record", &four, 10, 4},
        {"at most n", &four, 2, 2},
        {"a bad record ends the list", &cut, 10, 3},
        {"none wanted", &four, 0, 0},
    };
    // All ten slots start out pointing here. A slot that still does afterwards was left alone,
    // which a null start value could not tell from one set to null.
    ImageSlot marker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSlot* slots[10];
        std::fill(std::begin(slots), std::end(slots), &marker);
        FILE* f = file_of(*c.file);
        EXPECT_EQ(image_list_read(f, slots, c.n), c.read);
        std::fclose(f);
        for (int i = 0; i < 10; ++i) {
            if (i >= c.read) {
                EXPECT_EQ(slots[i], &marker) << "slot " << i;
                continue;
            }
            ASSERT_NE(slots[i], &marker);
            EXPECT_EQ(slots[i]->width, i + 1);
            EXPECT_EQ(slots[i]->pixels()[0], i + 1);
            // The list reader allocated this slot, and the caller has to free it.
            image_slot_free(slots[i]);
        }
    }
}

TEST(KtfImage, SlotHoldsTheRecordAndItsRowTable) {
    Bytes b;
    record(b, 3, 2, 0);
    // Pixels begin at byte 8, after the 4 byte size and two 2 byte dimensions; they become 10 to
    // 15.
    for (int i = 0; i < 6; ++i) b[8 + size_t(i)] = uint8_t(10 + i);
    FILE* f = file_of(b);
    auto* slot = new ImageSlot{};
    ASSERT_TRUE(image_slot_read(f, slot));
    EXPECT_EQ(slot->size, 10);
    EXPECT_EQ(slot->width, 3);
    EXPECT_EQ(slot->height, 2);
    // The slot's data begins with the width, not with the size field, so its first byte is 3.
    EXPECT_EQ(slot->data[0], 3);
    // Row 1, column 2 is the sixth pixel, value 15, so rows[1] has to be 3, the offset of the
    // second row within the pixels.
    EXPECT_EQ(slot->pixels()[slot->rows[1] + 2], 15);
    // A failed read on a used slot leaves it empty, not half old.
    EXPECT_FALSE(image_slot_read(f, slot));
    EXPECT_EQ(slot->data, nullptr);
    EXPECT_EQ(slot->rows, nullptr);
    EXPECT_EQ(slot->width, 0);
    EXPECT_EQ(slot->height, 0);
    std::fclose(f);
    image_slot_free(slot);
    // Freeing a null slot must be harmless.
    image_slot_free(nullptr);
}

TEST(GlyphFonts, LoadTakesUpTo60ImagesAFileAndStopsAtTheFirstBadOne) {
    media_test::root();
    Bytes many, few;
    // Two records more than a font holds. Image k is filled with 1 + k, so the last one kept,
    // image 59, has the value 60.
    for (int k = 0; k < 62; ++k) record(many, 2, 3, uint8_t(1 + k));
    for (int k = 0; k < 5; ++k) record(few, 1, 1, 7);
    record(few, 4, 4, 7, 4 + 3);  // too small for its pixels: ends the list
    // A good record behind the bad one: the count must stay at 5, not skip the bad record and
    // reach 6.
    record(few, 1, 1, 7);
    struct Case {
        const char* what;
        const Bytes* first;
        const Bytes* second;  // null: no such file
        int images1, images2;
    } cases[] = {{"full and missing", &many, nullptr, 60, 0}, {"missing and short", nullptr, &few, 0, 5}};
    for (const auto& c : cases) {
        // Both files go first, or the one written by the previous case would still be found where
        // this case wants it missing.
        media_test::remove_c("gfont1.ktf");
        media_test::remove_c("gfont2.ktf");
        if (c.first) media_test::write_c("gfont1.ktf", *c.first);
        if (c.second) media_test::write_c("gfont2.ktf", *c.second);
        glyph_fonts_load();
        EXPECT_EQ(glyph_fonts_loaded, 1) << c.what << ": set whatever was found";
        // An image must be present exactly for k below the expected count, so the entries after
        // the last image read have to be null.
        for (auto [table, n] : {std::pair{glyph_font1, c.images1}, std::pair{glyph_font2, c.images2}})
            for (int k = 0; k < kGlyphFontSize; ++k) EXPECT_EQ(table[k] != nullptr, k < n) << c.what << " image " << k;
        if (c.first && glyph_font1[59]) {
            EXPECT_EQ(glyph_font1[59]->pixels()[0], 60) << "images in file order";
        }
        glyph_fonts_free();
        EXPECT_EQ(glyph_fonts_loaded, 0);
    }
    media_test::remove_c("gfont1.ktf");
    media_test::remove_c("gfont2.ktf");
}

TEST(GlyphFonts, DemoFontsHoldAllSixtyImages) {
    for (const char* name : {"gfont1.ktf", "gfont2.ktf"}) {
        std::string path = std::string(VOSK_DEMO_DIR) + "/d/KT/" + name;
        FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr) << path;
        ImageSlot slot;
        int n = 0, lit = 0;
        // The failed read that ends this loop also empties the slot, so no buffers are left to
        // free.
        while (image_slot_read(f, &slot)) {
            ++n;
            bool any = false;
            for (int i = 0; i < slot.width * slot.height; ++i) any = any || slot.pixels()[i] != 0;
            lit += any;
        }
        std::fclose(f);
        EXPECT_EQ(n, kGlyphFontSize) << name;
        EXPECT_EQ(lit, kGlyphFontSize) << name << ": every image shows something";
    }
}

// Glyph fonts made of one-pixel images: glyph k has pixel value 1 + k.
class GlyphTextTest : public ViewportTest {
protected:
    void SetUp() override {
        ViewportTest::SetUp();
        // The whole of both tables is cleared first, because just 36 entries are filled below: ten
        // digits, then 26 letters.
        for (int k = 0; k < kGlyphFontSize; ++k) {
            glyph_font1[k] = glyph_font2[k] = nullptr;
        }
        for (int k = 0; k < 36; ++k) {
            for (ImageSlot** t : {glyph_font1, glyph_font2}) {
                auto* s = new ImageSlot{};
                s->size = 5;
                s->width = s->height = 1;
                // Laid out as the reader leaves it: width and height as two low-byte-first words,
                // then one pixel at offset 4. The buffers come from malloc and calloc to match the
                // std::free used on slot buffers in count_images.
                s->data = static_cast<uint8_t*>(std::malloc(5));
                s->data[0] = 1, s->data[1] = 0, s->data[2] = 1, s->data[3] = 0;
                // The second font counts from 100, so a pixel value also shows which font was
                // used.
                s->data[4] = uint8_t(t == glyph_font1 ? 1 + k : 100 + k);
                s->rows = static_cast<int32_t*>(std::calloc(1, sizeof(int32_t)));
                t[k] = s;
            }
        }
        // Set by hand, since glyph_fonts_load is not called here.
        glyph_fonts_loaded = 1;
    }
    void TearDown() override {
        glyph_fonts_free();
        ViewportTest::TearDown();
    }
};

TEST_F(GlyphTextTest, CharactersMapToImagesAndAdvanceTen) {
    glyph_text_draw(50, 60, "A1 b", 1, 0);
    // The blank draws nothing but still takes its 10 pixels, so 'b' lands at 80 and not at 70.
    EXPECT_EQ(drawn(), (std::vector<std::pair<int, int>>{{50, 60}, {60, 60}, {80, 60}}));
    EXPECT_EQ(at(50, 60), 100 + 10);  // 'A' is image 10 of the second font
    EXPECT_EQ(at(60, 60), 100 + 1);
    EXPECT_EQ(at(80, 60), 100 + 11);  // 'b' shares image 11 with 'B'
    std::fill(pic.begin(), pic.end(), 0);
    glyph_text_draw(50, 60, "z", 0, 16);  // first font, next hue
    // 'z' is image 35 with pixel value 36, and the hue argument is added to it: 36 + 16 = 52.
    EXPECT_EQ(at(50, 60), 1 + 35 + 16);
}

TEST_F(GlyphTextTest, CentredAndRightAlignedStartPoints) {
    // Text is 10 pixels a character. Centred, "level up" is 80 wide and starts at 320 - 40 = 280,
    // 8 rows above the given y; right-aligned, "abcd" starts at 100 - 40 = 60. The last case would
    // start at 10 - 30 = -20.
    struct Case {
        bool centre;
        int x, y;
        const char* text;
        int sx, sy;
    } cases[] = {{true, 320, 200, "level up", 280, 192},
                 {false, 100, 4, "abcd", 60, 0},
                 {true, 10, 3, "abcdef", 0, 0}};  // raised to 0
    for (const auto& c : cases) {
        std::fill(pic.begin(), pic.end(), 0);
        if (c.centre) glyph_text_centre(c.x, c.y, c.text, 0);
        else glyph_text_right(c.x, c.y, c.text, 0);
        auto d = drawn();
        ASSERT_FALSE(d.empty()) << c.text;
        EXPECT_EQ(d.front(), std::make_pair(c.sx, c.sy)) << c.text;
    }
}

TEST_F(GlyphTextTest, NothingAfterFree) {
    // TearDown frees the fonts again, so glyph_fonts_free must also cope with tables that are
    // already empty.
    glyph_fonts_free();
    glyph_text_draw(50, 60, "A1", 0, 0);
    EXPECT_EQ(count_drawn(), 0u);
}

}  // namespace
