// Save slot files, the data room's record and pulse, the name editor and
// the menu and list keys.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/scan_codes.h"
#include "hall/data_room_record.h"
#include "hall/slots.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "tests/support/headless_machine.h"

using namespace rooms;

namespace {

// Each test gets its own campaign folder C:\<name>\ on the test drive.
class SlotFiles : public ::testing::Test {
protected:
    // Wipes the folder before creating it, so slot files left by an earlier run can't make a
    // missing slot look filled. The test's own name is the folder name, which keeps the tests of
    // this fixture from sharing files.
    void SetUp() override {
        boot_headless();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = drive_c() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // The same folder as dir_, spelled as the emulated machine sees it, with the closing
        // backslash. What slot_save writes therefore turns up under dir_, where host() looks for
        // it.
        pc::setenv("KTDIR", "C:\\" + name + "\\");
    }
    // Host path of a slot file, for looking at the result without going through the slot code:
    // slot 2 gives save002.ktd. Those 11 characters and the terminator fit the 16 bytes of n.
    std::filesystem::path host(int slot) const {
        char n[16];
        std::snprintf(n, sizeof n, "save%03d.ktd", slot);
        return dir_ / n;
    }
    // Writes raw bytes without slot_file_encode, so a test can lay down files that are too short
    // or have no terminator.
    void write_host(int slot, const std::vector<uint8_t>& bytes) const {
        std::ofstream(host(slot), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Host side of the campaign folder; valid once SetUp has run.
    std::filesystem::path dir_;
};

// Values chosen to tell the fields apart after a round trip: flags set for missions 0, 3, 6, 9, 12
// and 15, a negative armour to check the sign, and ammunition 10 to 13 so that swapped entries
// show.
ProgressRecord sample_record() {
    ProgressRecord p{};
    for (int m = 0; m < 16; ++m) p.completed[m] = m % 3 == 0 ? 1 : 0;
    p.experience = 777;
    p.armour = -354;
    p.fuel = 99;
    p.gun_level = 2;
    p.weapon_selection = 3;
    p.second_level = 1;
    for (int k = 0; k < 4; ++k) p.ammunition[k] = 10 + k;
    return p;
}

int32_t le32(const SlotBytes& b, int at) { return pc::i32le(b.data() + at); }

// A key that has only a scan code: the plain code is 0. The key tests rely on this difference,
// since some handlers look at the plain code alone.
RoomKey ext(int scan) { return RoomKey{0, scan}; }
RoomKey key(int code) { return RoomKey{code, 0}; }

// Types text into the name of the current slot; name_editor_open must have been called on the
// screen first. With sounds given, one entry is added per key, dropped keys included, so entry i
// belongs to character i.
void type(DataRoomScreen& s, const std::string& text, std::vector<RoomSound>* sounds = nullptr) {
    for (char c : text) {
        RoomSound snd;
        name_editor_key(s, key(uint8_t(c)), snd);
        name_upper(s.names[s.slot]);  // each pass upper-cases before it draws
        if (sounds) sounds->push_back(snd);
    }
}

}  // namespace

// Pins the file layout: 32 bytes of name, 16 flags of 4 bytes from 32, armour to second level from
// 96 to 115, and four ammunition counts from 116, which makes 132. A change to any offset here
// makes existing slot files unreadable.
TEST(SlotFile, BytesRoundTripWithoutExperience) {
    const ProgressRecord p = sample_record();
    SlotName name = "PILOT";
    const SlotBytes b = slot_file_encode(name, p);
    ASSERT_EQ(b.size(), 132u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data())), "PILOT");
    for (int i = 5; i < 32; ++i) EXPECT_EQ(b[i], 0) << i;  // nothing after the terminator
    for (int m = 0; m < 16; ++m) EXPECT_EQ(le32(b, 32 + 4 * m), p.completed[m]);
    EXPECT_EQ(le32(b, 96), -354);
    EXPECT_EQ(le32(b, 100), 99);
    EXPECT_EQ(le32(b, 104), 2);
    EXPECT_EQ(le32(b, 108), 3);
    EXPECT_EQ(le32(b, 112), 1);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(le32(b, 116 + 4 * k), 10 + k);

    ProgressRecord q{};
    q.experience = 5;
    SlotName back;
    slot_file_decode(b.data(), b.size(), back, q);
    EXPECT_STREQ(back, "PILOT");
    EXPECT_EQ(q.experience, 5);  // not stored
    ProgressRecord expect = p;
    expect.experience = 5;
    // Compares the whole record at once, so a field the decoder leaves out or puts in the wrong
    // place fails here too.
    EXPECT_EQ(std::memcmp(&q, &expect, sizeof q), 0);
}

TEST(SlotFile, ShortAndUnterminatedFields) {
    const ProgressRecord p = sample_record();
    SlotName name = "ACE";
    const SlotBytes b = slot_file_encode(name, p);
    // A file that ends inside the fuel value: the fields it holds whole are read.
    ProgressRecord q{};
    // Marker values that differ from the sample's 99 and 2, so a decoder that touched these fields
    // would be noticed.
    q.fuel = -1;
    q.gun_level = -2;
    SlotName back;
    // Armour takes bytes 96 to 99 and is whole; fuel starts at 100 and has only two of its four
    // bytes.
    slot_file_decode(b.data(), 102, back, q);
    EXPECT_EQ(q.armour, -354);
    EXPECT_EQ(q.fuel, -1);
    EXPECT_EQ(q.gun_level, -2);
    // A name field without a terminator ends at byte 31.
    SlotBytes full = b;
    std::memset(full.data(), 'Q', 32);
    slot_file_decode(full.data(), full.size(), back, q);
    EXPECT_EQ(std::strlen(back), 31u);
}

// Saves, loads, misses and erases in one run; the steps build on each other, as the load needs the
// saved file and the erase at the end removes it.
TEST_F(SlotFiles, SaveIsHiddenAndWholeAndLoadKeepsExperience) {
    const ProgressRecord p = sample_record();
    SlotName name = "PILOT";
    ASSERT_TRUE(slot_save(2, name, p));
    EXPECT_EQ(std::filesystem::file_size(host(2)), 132u);
    const auto attrs = pc::get_attributes(slot_path(2));
    ASSERT_TRUE(attrs);
    // Masks out the hidden bit, so other attributes on the file don't matter.
    EXPECT_EQ(*attrs & pc::kHidden, pc::kHidden);

    ProgressRecord q{};
    q.experience = 1234;
    SlotName back = "OLD";
    ASSERT_TRUE(slot_load(2, back, q));
    EXPECT_STREQ(back, "PILOT");
    EXPECT_EQ(q.experience, 1234);
    EXPECT_EQ(q.armour, p.armour);
    EXPECT_EQ(q.ammunition[3], p.ammunition[3]);

    // Missing slot: nothing changes.
    ProgressRecord r = q;
    // Loading slot 4, which was never saved, must report failure and leave the record as the
    // successful load filled it.
    EXPECT_FALSE(slot_load(4, back, r));
    EXPECT_EQ(std::memcmp(&r, &q, sizeof r), 0);

    slot_erase(2);
    EXPECT_FALSE(std::filesystem::exists(host(2)));
    slot_erase(2);  // erasing an empty slot is silent
}

TEST_F(SlotFiles, FailedSaveKeepsTheOldSlot) {
    SlotName first = "FIRST";
    ASSERT_TRUE(slot_save(0, first, sample_record()));
    // With only the read right left on the host file, the second save can't open it for writing.
    // The test depends on the host enforcing this.
    std::filesystem::permissions(host(0), std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    SlotName second = "SECOND";
    EXPECT_FALSE(slot_save(0, second, sample_record()));
    std::filesystem::permissions(host(0), std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    SlotName shown;
    slot_name_read(0, shown);
    EXPECT_STREQ(shown, "FIRST");
}

TEST_F(SlotFiles, RecordReadsUpperCaseNamesAndEndsThemInTheField) {
    std::vector<uint8_t> lower(132, 0);
    // Nine characters; the zeros of the vector end the name. The digit, space and hyphen must come
    // through upper-casing unchanged.
    std::memcpy(lower.data(), "pilot 7-b", 9);
    write_host(1, lower);
    write_host(3, std::vector<uint8_t>(132, 'z'));  // no terminator in 32 bytes
    write_host(5, {'a', 'b'});                      // shorter than the name field
    DataRoomScreen s;
    data_room_screen_init(s);
    EXPECT_STREQ(s.names[0], "");
    EXPECT_STREQ(s.names[1], "PILOT 7-B");
    EXPECT_EQ(std::string(s.names[3]), std::string(31, 'Z'));
    EXPECT_STREQ(s.names[5], "AB");
    // The drawn mode and drawn menu item start out different from the current ones.
    EXPECT_EQ(s.mode, 0);
    EXPECT_EQ(s.drawn_mode, 1);
    EXPECT_EQ(s.menu_item, 1);
    EXPECT_EQ(s.drawn_menu_item, 0);
    EXPECT_EQ(s.pulse_level, 1);
    EXPECT_EQ(s.move_sound, nullptr);
}

// The level swings between 2 and 6 and repeats after eight steps; both ends are held for one step
// only. The reds equal level x 63 / 6 rounded down, so level 5 gives 52 and level 2 gives 21.
TEST(DataRoom, PulseLevels) {
    DataRoomScreen s;
    const int32_t levels[] = {3, 4, 5, 6, 5, 4, 3, 2, 3, 4, 5, 6, 5};
    const uint8_t reds[] = {31, 42, 52, 63, 52, 42, 31, 21, 31, 42, 52, 63, 52};
    for (size_t i = 0; i < std::size(levels); ++i) {
        slot_pulse_step(s);
        EXPECT_EQ(s.pulse_level, levels[i]) << i;
        EXPECT_EQ(slot_pulse_red(s.pulse_level), reds[i]) << i;
    }
}

TEST(DataRoom, MenuKeys) {
    DataRoomScreen s;
    RoomSound snd;
    EXPECT_EQ(menu_key(s, ext(sc::kUp), snd), MenuResult::stay);
    EXPECT_EQ(s.menu_item, 1);
    EXPECT_EQ(snd, RoomSound::move);  // also when nothing moves
    // Three presses go from item 1 to item 4; the other two check that the menu stops there and
    // doesn't wrap.
    for (int i = 0; i < 5; ++i) menu_key(s, ext(sc::kDown), snd);
    EXPECT_EQ(s.menu_item, 4);
    EXPECT_EQ(snd, RoomSound::move);
    // Esc and F10 sound like a choice but don't leave the menu; the way out is the fourth item.
    EXPECT_EQ(menu_key(s, key(27), snd), MenuResult::stay);
    EXPECT_EQ(snd, RoomSound::confirm);
    EXPECT_EQ(menu_key(s, ext(sc::kF10), snd), MenuResult::stay);
    EXPECT_EQ(snd, RoomSound::confirm);
    EXPECT_EQ(menu_key(s, key('x'), snd), MenuResult::stay);
    EXPECT_EQ(snd, RoomSound::none);
    const MenuResult items[] = {MenuResult::save, MenuResult::load, MenuResult::erase, MenuResult::leave};
    for (int item = 1; item <= 4; ++item) {
        DataRoomScreen t;
        // A new screen for each item, because a choice sets mode to 1 and would hide a later item
        // that failed to set it.
        t.menu_item = item;
        EXPECT_EQ(menu_key(t, key(32), snd), items[item - 1]);
        EXPECT_EQ(t.mode, 1);
        EXPECT_EQ(snd, RoomSound::confirm);
    }
    DataRoomScreen t;
    EXPECT_EQ(menu_key(t, ext(32), snd), MenuResult::save);  // Space counts on the last code
}

// The third argument only switches the move sound on or off here. Slots run from 0 to 5 without
// wrapping, so eight presses of Down end on 5, and the last of them still sounds.
TEST(DataRoom, ListKeys) {
    DataRoomScreen s;
    RoomSound snd;
    EXPECT_EQ(list_key(s, ext(sc::kUp), false, snd), ListResult::stay);
    EXPECT_EQ(s.slot, 0);
    EXPECT_EQ(snd, RoomSound::none);  // the load list moves silently
    for (int i = 0; i < 8; ++i) list_key(s, ext(sc::kDown), true, snd);
    EXPECT_EQ(s.slot, 5);
    EXPECT_EQ(snd, RoomSound::move);  // the erase list sounds
    EXPECT_EQ(list_key(s, key(32), false, snd), ListResult::chosen);
    EXPECT_EQ(list_key(s, key(27), false, snd), ListResult::back);
    // Unlike the menu, the list ignores 32 when it arrives as a scan code.
    EXPECT_EQ(list_key(s, ext(32), false, snd), ListResult::stay);  // only plain codes here
}

TEST(NameEditor, TypingUpperCaseAndLimit) {
    DataRoomScreen s;
    name_editor_open(s);
    std::vector<RoomSound> sounds;
    type(s, "pilot", &sounds);
    EXPECT_STREQ(s.names[0], "PILOT");
    RoomSound snd;
    EXPECT_EQ(name_editor_key(s, key(13), snd), EditorResult::save);
    EXPECT_EQ(snd, RoomSound::confirm);
    EXPECT_STREQ(s.names[0], "PILOT");

    DataRoomScreen t;
    name_editor_open(t);
    const std::string abc = "abcdefghijklmnopqrstuvwxyz";
    sounds.clear();
    type(t, abc + "0", &sounds);  // 27 keys: the 27th is dropped without a sound
    EXPECT_EQ(std::string(t.names[0]), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(sounds.back(), RoomSound::none);
    EXPECT_EQ(sounds[25], RoomSound::type);
    // The dropped 27th key does have an effect: the next key lands on the 26th place instead of
    // being dropped as well.
    type(t, "9");  // the 28th replaces the 26th
    EXPECT_EQ(std::string(t.names[0]), "ABCDEFGHIJKLMNOPQRSTUVWXY9");
}

// Backspace ends the name at the edit position, then steps back one unless it is at 0. For PILOT
// the position starts at 5: the first press cuts nothing and moves to 4, so an x then overwrites
// the T, while a second press cuts there and leaves PILO. Five presses cut at 5, 4, 3, 2 and 1,
// leaving P; the sixth cuts at 0 and the seventh stays there.
TEST(NameEditor, BackspaceTable) {
    struct Case {
        std::vector<RoomKey> keys;
        const char* saved;
    };
    const Case cases[] = {
        {{key(8), key(13)}, "PILOT"},  // the first Backspace writes the terminator where it is
        {{key(8), key(8), key(13)}, "PILO"},
        {{key(8), key('x'), key(13)}, "PILOX"},
        {{key(8), key(8), key(8), key(8), key(8), key(13)}, "P"},
        {{key(8), key(8), key(8), key(8), key(8), key(8), key(8), key(13)}, ""},
    };
    for (const Case& c : cases) {
        DataRoomScreen s;
        std::strcpy(s.names[0], "PILOT");
        name_editor_open(s);
        EditorResult last = EditorResult::stay;
        for (RoomKey k : c.keys) {
            RoomSound snd;
            last = name_editor_key(s, k, snd);
            name_upper(s.names[0]);
        }
        EXPECT_EQ(last, EditorResult::save);
        EXPECT_STREQ(s.names[0], c.saved);
    }
}

TEST(NameEditor, UpAndDownDropEditsAndLandOnTheLastCharacter) {
    DataRoomScreen s;
    std::strcpy(s.names[0], "ONE");
    std::strcpy(s.names[1], "PILOT");
    name_editor_open(s);
    // After opening, the position is behind the last character, so typing appends.
    type(s, "xyz");
    EXPECT_STREQ(s.names[0], "ONEXYZ");
    RoomSound snd;
    name_editor_key(s, ext(sc::kDown), snd);
    EXPECT_EQ(snd, RoomSound::move);
    EXPECT_STREQ(s.names[0], "ONE");  // edits dropped
    EXPECT_EQ(s.slot, 1);
    // Moving to a slot puts the position on the last character, index 4 of PILOT, not behind it as
    // opening does.
    EXPECT_EQ(s.edit_pos, 4);
    type(s, "x");
    EXPECT_STREQ(s.names[1], "PILOX");  // the last character is overwritten
    name_editor_key(s, ext(sc::kUp), snd);
    EXPECT_STREQ(s.names[1], "PILOT");
    name_editor_key(s, ext(sc::kUp), snd);  // Up on slot 0 restores and sounds
    EXPECT_EQ(s.slot, 0);
    EXPECT_EQ(snd, RoomSound::move);
    EXPECT_STREQ(s.names[0], "ONE");
    EXPECT_EQ(name_editor_key(s, ext(sc::kF3), snd), EditorResult::stay);
    EXPECT_EQ(snd, RoomSound::none);
    EXPECT_EQ(name_editor_key(s, key(27), snd), EditorResult::leave);
    EXPECT_EQ(snd, RoomSound::none);

    DataRoomScreen e;  // an empty slot after Down
    std::strcpy(e.names[0], "AB");
    name_editor_open(e);
    name_editor_key(e, ext(sc::kDown), snd);
    // An empty name has no last character, so the position stays at 0 and must not become -1.
    // Backspace there still sounds and leaves the name empty.
    EXPECT_EQ(e.edit_pos, 0);
    name_editor_key(e, key(8), snd);
    EXPECT_EQ(snd, RoomSound::type);
    EXPECT_STREQ(e.names[1], "");
}
