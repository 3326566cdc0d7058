/*
 * Checks the 86 byte install record, from building and parsing it to writing it on drive C and
 * reading it back, and the parsing of the BLASTER setting in its two forms. Expected records are
 * put together by a helper here, so the layout is tested against a second description and not just
 * by a round trip. The file and environment tests work on state that outlives a test, so they set
 * up what they need first and clear it at the end.
 */
#include "engine/base/blaster.h"
#include "engine/base/install_config.h"
#include "media_env.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected record: the folder padded with blanks to 80 bytes, the four settings at 80
// to 83, '#' at 84 and a blank at 85. The folders passed in are well short of 80 characters, so
// the copy stays inside its field.
Bytes record(const std::string& folder, uint8_t card, uint8_t port, uint8_t irq, uint8_t dma) {
    Bytes b(86, ' ');
    std::copy(folder.begin(), folder.end(), b.begin());
    b[80] = card, b[81] = port, b[82] = irq, b[83] = dma, b[84] = '#';
    return b;
}

TEST(InstallConfig, BytesOfEachCard) {
    for (int card = 0; card < kCardTypeCount; ++card) {
        SCOPED_TRACE(card);
        // Card 0 goes with zero settings; the others get non-zero values that differ from each
        // other, so swapped fields would show.
        InstallConfig cfg{"c:\\vosk\\kt\\", uint8_t(card), uint8_t(card ? 240 : 0), uint8_t(card ? 7 : 0),
                          uint8_t(card ? 1 : 0)};
        auto got = install_config_bytes(cfg);
        Bytes want = record("c:\\vosk\\kt\\", uint8_t(card), cfg.port_code, cfg.irq, cfg.dma);
        EXPECT_EQ(Bytes(got.begin(), got.end()), want);
        EXPECT_EQ(got[85], ' ');
    }
    // A folder too long for the field is cut so one blank still ends it.
    auto got = install_config_bytes({std::string(90, 'x'), 1, 220, 5, 1});
    // Of the 90 characters 79 are kept, at 0 to 78, and the card byte stays at its place.
    EXPECT_EQ(got[78], 'x');
    EXPECT_EQ(got[79], ' ');
    EXPECT_EQ(got[80], 1);
}

TEST(InstallConfig, ParseTakesTheFirstWordAndZerosAShortFile) {
    // The folder skips leading blanks and ends at the next blank, at a control byte or after 80
    // characters. Settings that lie beyond the end of the data are read as 0.
    struct Case {
        const char* what;
        Bytes bytes;
        std::string folder;
        int card, port, irq, dma;
    } cases[] = {
        {"dos form", record("c:\\vosk\\kt\\", 3, 240, 7, 1), "c:\\vosk\\kt\\", 3, 240, 7, 1},
        {"windows form", record("C:\\VOSK\\KT", 2, 220, 5, 1), "C:\\VOSK\\KT", 2, 220, 5, 1},
        {"blank folder", record("", 1, 220, 5, 1), "", 1, 220, 5, 1},
        {"leading blanks", record("   d:\\g\\", 0, 0, 0, 0), "d:\\g\\", 0, 0, 0, 0},
        {"word ends at a control byte", record("c:\\a\x01z", 0, 0, 0, 0), "c:\\a", 0, 0, 0, 0},
        {"80 characters: stops at the field", Bytes(84, 'y'), std::string(80, 'y'), 'y', 'y', 'y', 'y'},
        {"cut before the card byte", Bytes(80, 'x'), std::string(80, 'x'), 0, 0, 0, 0},
        {"cut after the port", record("c:\\x", 1, 230, 0, 0), "c:\\x", 1, 230, 0, 0},
        {"empty file", {}, "", 0, 0, 0, 0},
    };
    // Index 7 is "cut after the port": 82 bytes keep the card and the port but lose the interrupt
    // and DMA bytes. A case inserted before it would shift this index.
    cases[7].bytes.resize(82);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InstallConfig cfg = install_config_parse(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(cfg.folder, c.folder);
        EXPECT_EQ(cfg.card_type, c.card);
        EXPECT_EQ(cfg.port_code, c.port);
        EXPECT_EQ(cfg.irq, c.irq);
        EXPECT_EQ(cfg.dma, c.dma);
    }
}

TEST(InstallConfig, WrittenWholeHiddenAndReadBack) {
    media_test::root();
    media_test::remove_c("vosk.cfg");
    // With no file there is no config at all, as opposed to one full of zeros.
    EXPECT_FALSE(install_config_read());
    ASSERT_TRUE(install_config_write({"c:\\vosk\\kt\\", 1, 220, 5, 1}));
    EXPECT_EQ(pc::get_attributes(kInstallConfigPath), uint8_t(pc::kHidden | pc::kArchive));
    // Read through the host's file system, so that the bytes on disk are checked without help from
    // the parser.
    std::ifstream f(media_test::root() / "c" / "vosk.cfg", std::ios::binary);
    Bytes on_disk((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(on_disk, record("c:\\vosk\\kt\\", 1, 220, 5, 1));
    // A hidden file is replaced by the next write.
    ASSERT_TRUE(install_config_write({"d:\\games\\", 0, 0, 0, 0}));
    // Reading back the second folder shows that the hidden file was really replaced; the
    // attributes must be set again as well.
    auto back = install_config_read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->folder, "d:\\games\\");
    EXPECT_EQ(back->card_type, 0);
    EXPECT_EQ(pc::get_attributes(kInstallConfigPath), uint8_t(pc::kHidden | pc::kArchive));
    media_test::remove_c("vosk.cfg");
}

TEST(InstallConfig, CardNames) {
    EXPECT_STREQ(card_name(0), "NO CARD              ");
    EXPECT_STREQ(card_name(4), "SOUND BLASTER PRO 2.0");
    EXPECT_STREQ(card_name(6), "SOUND BLASTER MCV    ");
    // A number below the table gives the same name as card 0.
    EXPECT_STREQ(card_name(-1), "NO CARD              ");
    // All names are padded to the same 21 characters.
    for (const char* name : kCardNames) EXPECT_EQ(std::string(name).size(), 21u) << name;
}

TEST(Blaster, BothFormsShareTheSkeleton) {
    // The dos form reads the port as hex and keeps the low 16 bits of it and the low 8 of the
    // rest: A12345 gives 0x2345, I300 gives 300 - 256 = 44 and T-1 gives 255. The windows form
    // reads decimal and keeps the whole number. Order and letter case do not matter, and H and P
    // are passed over.
    struct Case {
        const char* text;
        BlasterForm form;
        BlasterSettings want;
    } cases[] = {
        {"A220 I5 D1 H5 P330 T6", BlasterForm::dos, {0x220, 5, 1, 6}},
        {"T6 P330 H5 D1 I5 A220", BlasterForm::dos, {0x220, 5, 1, 6}},
        {"a220 i7 d3 t2", BlasterForm::dos, {0x220, 7, 3, 2}},
        {"A220 I5 D1 H5 P330 T6", BlasterForm::windows, {220, 5, 1, 6}},
        {"A240 I7", BlasterForm::windows, {240, 7, 0, 0}},
        {"A300", BlasterForm::dos, {0x300, 0, 0, 0}},
        {"A220  I5", BlasterForm::dos, {0x220, 0, 0, 0}},  // two blanks: I5 is lost
        {"A220  I5", BlasterForm::windows, {220, 0, 0, 0}},
        {"Axyz Iq D1", BlasterForm::dos, {0, 0, 1, 0}},              // no number: field unchanged
        {"A12345 I300 D257", BlasterForm::dos, {0x2345, 44, 1, 0}},  // low bits of each field
        {"A12345 I300", BlasterForm::windows, {12345, 300, 0, 0}},
        {"T-1", BlasterForm::dos, {0, 0, 0, 255}},
        {"T-1", BlasterForm::windows, {0, 0, 0, -1}},
        {"", BlasterForm::dos, {0, 0, 0, 0}},
        {"A", BlasterForm::dos, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object for each case, because the parser leaves absent settings alone and old
        // values would carry over.
        BlasterSettings s;
        blaster_parse(c.text, c.form, s);
        EXPECT_EQ(s.port, c.want.port);
        EXPECT_EQ(s.irq, c.want.irq);
        EXPECT_EQ(s.dma, c.want.dma);
        EXPECT_EQ(s.card_type, c.want.card_type);
    }
    // A value of any length is read whole, with no fixed buffer.
    BlasterSettings s;
    // The 200 zeros do not change the value, 9, and D3 after them must still be found.
    blaster_parse("I" + std::string(200, '0') + "9 D3", BlasterForm::dos, s);
    EXPECT_EQ(s.irq, 9);
    EXPECT_EQ(s.dma, 3);
    // An absent setting keeps what the caller put there.
    BlasterSettings preset{0x220, 5, 1, 1};
    blaster_parse("D3", BlasterForm::dos, preset);
    EXPECT_EQ(preset.port, 0x220);
    EXPECT_EQ(preset.dma, 3);
}

TEST(Blaster, ReadsTheEnvironment) {
    media_test::root();
    pc::setenv("BLASTER", "A230 I7 D3 T4");
    BlasterSettings s;
    EXPECT_TRUE(blaster_read(BlasterForm::dos, s));
    EXPECT_EQ(s.port, 0x230);
    EXPECT_EQ(s.card_type, 4);
    // An empty value counts as not set: the read returns false and leaves the caller's settings as
    // they were.
    pc::setenv("BLASTER", "");  // unset
    BlasterSettings untouched{1, 2, 3, 4};
    EXPECT_FALSE(blaster_read(BlasterForm::dos, untouched));
    EXPECT_EQ(untouched.port, 1);
}

}  // namespace
