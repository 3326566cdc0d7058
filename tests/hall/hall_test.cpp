// The hall's rules on their own: the mission map's cursor and box, the land
// map, the progress reader and experience, the room transitions' colour
// maps, and the start-up readers of hall.ktf, hall.xy and the campaign files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/image.h"
#include "engine/base/palette.h"
#include "engine/base/progress.h"
#include "engine/base/screen.h"
#include "hall/hall_main.h"
#include "hall/hall_screen.h"
#include "hall/hall_state.h"
#include "hall/land_map.h"
#include "hall/mission_map.h"
#include "hall/transition.h"
#include "platform/bytes.h"
#include "platform/pc.h"
#include "scene/render.h"
#include "scene/store.h"
#include "scene/text.h"
#include "tests/support/headless_machine.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The stream is a temporary, so it is flushed and closed when the statement ends, and a loader can
// open the file as soon as this returns. An older file of the same name is replaced whole.
void write_host(const fs::path& p, const Bytes& b) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Progress is one global shared by all tests, so the fixture boots the machine and then brings
// progress to a known state: default equipment, no mission done, experience 0. A test only has to
// set what it differs in.
class HallFiles : public ::testing::Test {
protected:
    void SetUp() override {
        boot_headless();
        progress_defaults();
        for (int32_t& c : progress.completed) c = 0;
        progress.experience = 0;
    }
    // A file on drive C; its DOS name.
    std::string file(const std::string& name, const Bytes& bytes) {
        // Writes through the host path behind drive C, but returns the DOS path, since the loaders
        // under test are given DOS names.
        write_host(drive_c() / name, bytes);
        return "c:\\" + name;
    }
};

// Clears every flag before setting the listed ones, so the list is the whole set of done sites and
// nothing carries over from an earlier case. The sites index progress.completed directly and must
// lie within it.
void set_done(std::initializer_list<int> sites) {
    for (int32_t& c : progress.completed) c = 0;
    for (int s : sites) progress.completed[s] = 1;
}

// ------------------------------------------------------------ mission map
TEST(MissionMapCursor, ArrowKeysPassOverSiteOneAndDoneSites) {
    struct Case {
        std::vector<int> done;
        int32_t from;
        bool right;
        std::vector<int32_t> visits;
    };
    // The keys walk a ring of sites 0, 2, 3, 4, 5 and wrap at both ends. With 2 and 4 done, left
    // from 3 passes 2 and 1 and lands on 0, then 5, then passes 4 and is back on 3. With 0 and 5
    // done, right from 4 passes 5, 0 and 1 and lands on 2.
    const std::vector<Case> cases = {
        {{}, 3, false, {2, 0, 5, 4, 3}}, {{}, 3, true, {4, 5, 0, 2, 3}}, {{2, 4}, 3, false, {0, 5, 3, 0}},
        {{2, 4}, 3, true, {5, 0, 3, 5}}, {{0, 5}, 2, false, {4, 3, 2}},  {{0, 5}, 4, true, {2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << (c.right ? " right" : " left"));
        set_done({});
        for (int s : c.done) progress.completed[s] = 1;
        int32_t cursor = c.from;
        for (int32_t want : c.visits) {
            // Each result is fed into the next key press, so visits is one continuous walk and not
            // a set of separate moves from the same start.
            cursor = c.right ? cursor_key_right(cursor) : cursor_key_left(cursor);
            EXPECT_EQ(cursor, want);
        }
    }
}

TEST(MissionMapCursor, ADoneSiteUnderTheCursorMovesLeft) {
    struct Case {
        std::vector<int> done;
        int32_t from, want;
    };
    // An open site keeps the cursor; a done one sends it left to the next open site, so with 3 and
    // 2 done it passes 1 as well and stops on 0. In the last row the ring has five sites, and 16
    // steps are three full rounds and one more, which ends on 2, one step left of 3.
    const std::vector<Case> cases = {
        {{}, 3, 3},
        {{3}, 3, 2},
        {{3, 2}, 3, 0},
        {{3, 2, 0}, 3, 5},
        // Every site the keys reach is done: the 16 steps run out on a done site.
        {{0, 2, 3, 4, 5}, 3, 2},
    };
    for (const Case& c : cases) {
        set_done({});
        for (int s : c.done) progress.completed[s] = 1;
        EXPECT_EQ(cursor_normalise(c.from), c.want) << "done count " << c.done.size();
    }
    // Any flag value but 0 counts as done.
    set_done({});
    progress.completed[3] = -1;
    EXPECT_TRUE(site_done(3));
    progress.completed[3] = 2;
    EXPECT_TRUE(site_done(3));
    // Numbers outside the 16 flags, just below and just above, count as not done.
    EXPECT_FALSE(site_done(-1));
    EXPECT_FALSE(site_done(16));
}

TEST(MissionMapBox, GlidesOntoTheSiteAndTheWindowTakesTheOppositeQuarter) {
    // A fresh state has the box at the middle of the 640 by 400 screen, so the glide below covers
    // 46 to the right and 56 up.
    MissionMapState m;
    EXPECT_EQ(m.cursor, 3);
    EXPECT_EQ(m.box_x, 320);
    EXPECT_EQ(m.box_y, 200);
    for (int frame = 1; frame <= 9; ++frame) {
        map_ease(m, 366, 144);
        const bool there = m.box_x == 366 && m.box_y == 144;
        // The equality checks both directions: the box must not be on the target in frames 1 to 8,
        // and must be exactly on it, on both axes, in frame 9.
        EXPECT_EQ(there, frame == 9) << "frame " << frame;
    }
    // The box moving left and up (negative differences) arrives too.
    for (int k = 0; k < 20; ++k) map_ease(m, 78, 322);
    // Twenty calls leave room to spare, so this also shows that the box rests on its target once
    // there and does not swing past it.
    EXPECT_EQ(m.box_x, 78);
    EXPECT_EQ(m.box_y, 322);

    struct Case {
        int32_t x, y;
        TextWindow want;
    };
    // The screen is split at x 320 and y 200. A box at 78,322 is left and low, so the window goes
    // to the upper right; 366,144 is right and high, so it goes to the lower left. The exact
    // middle, 320,200, counts as right and low and gets the upper left window.
    const std::vector<Case> cases = {
        {78, 322, {400, 2, 638, 160}}, {366, 144, {2, 240, 240, 398}}, {180, 180, {400, 240, 638, 398}},
        {564, 352, {2, 2, 240, 160}},  {320, 200, {2, 2, 240, 160}},
    };
    for (const Case& c : cases) {
        const TextWindow w = map_window(c.x, c.y);
        // The corners are compared as vectors so that a failure prints all four numbers at once.
        EXPECT_EQ(std::vector<int32_t>({w.x1, w.y1, w.x2, w.y2}),
                  std::vector<int32_t>({c.want.x1, c.want.y1, c.want.x2, c.want.y2}))
            << c.x << "," << c.y;
    }
}

// The demo's site models, drawn where the map's window draws them and turned
// through a whole circle, stay below the window's typed text (the shields
// line and the red objective included) and inside the window.
TEST(MissionMapWindow, DemoSiteModelsStayBelowTheText) {
    const fs::path kt = fs::path(VOSK_DEMO_DIR) / "d" / "KT";
    if (!fs::exists(kt / "ENG.FON")) GTEST_SKIP() << "demo data not built";
    boot_headless();
    // The loaders below take bare file names, so the fonts, and later the models, are first copied
    // to drive C of the headless machine.
    for (const char* f : {"HXBHAN.FON", "ENG.FON"})
        fs::copy_file(kt / f, drive_c() / f, fs::copy_options::overwrite_existing);
    scene::hangul_fonts_load_named_hall("HXBHAN.FON", "ENG.FON");
    scene::model_set_draw_distance(20000);
    // Each model is loaded under its site's own index, the same number the drawing loop passes on.
    // A failed load ends the test here, as the measurements below would have nothing to measure.
    for (int i = 0; i < 6; ++i) {
        fs::copy_file(kt / kSiteTable[i].model, drive_c() / kSiteTable[i].model, fs::copy_options::overwrite_existing);
        ASSERT_GE(scene::model_load_3dk(kSiteTable[i].model, i), 0) << kSiteTable[i].model;
    }
    model_scale_xyz(4, 0.5f, 0.5f, 0.5f);  // as the map halves the raider
    // The rows and columns holding any pixel, after a drawing on a clear page.
    struct Ink {
        // The limits start inside out, so the first pixel found sets all four. A blank page leaves
        // bottom at -1, which the ASSERT_GE checks below use to catch a drawing that put nothing
        // on the page.
        int top = 400, bottom = -1, left = 640, right = -1;
    };
    auto ink = [] {
        Ink k;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                if (viewport.buffer[y * 640 + x]) {
                    k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
                    k.left = std::min(k.left, x), k.right = std::max(k.right, x);
                }
        return k;
    };
    for (int site = 0; site < 6; ++site) {
        const SiteEntry& e = kSiteTable[site];
        const TextWindow w = map_window(e.x, e.y);
        // Text and model are each drawn alone on a cleared page. Drawn together they would give
        // one common extent, and the gap between them could not be measured. Colour 0 is both the
        // cleared page and what ink() takes as empty.
        backbuf_clear(0);
        text_window_type(w, e.description, e.objective, 10000, 10, 14);
        const Ink text = ink();
        ASSERT_GE(text.bottom, 0) << site;
        // Steps of 5 give 72 views of each model, enough to catch a corner that sticks out at only
        // some angles.
        for (int frames = 0; frames < 360; frames += 5) {
            backbuf_clear(0);
            draw_site_model(w, site, frames);
            const Ink model = ink();
            ASSERT_GE(model.bottom, 0) << site << " frame " << frames;
            // The comparisons are strict: the model's top row must lie below the last row of text,
            // and no pixel may touch the window's edge rows or columns checked here.
            EXPECT_GT(model.top, text.bottom) << e.model << " frame " << frames;
            EXPECT_LT(model.bottom, w.y2) << e.model << " frame " << frames;
            EXPECT_GT(model.left, w.x1) << e.model << " frame " << frames;
            EXPECT_LT(model.right, w.x2) << e.model << " frame " << frames;
        }
    }
}

TEST(TextWindow, GrowsOutOfItsCentreForTenFrames) {
    const TextWindow w{400, 2, 638, 160};
    const TextWindow first = text_window_outline(w, 0);
    EXPECT_EQ(first.x1, w.centre_x());
    EXPECT_EQ(first.x2, w.centre_x());
    EXPECT_EQ(first.y1, w.centre_y());
    // Five of the ten frames give half the width: 238 / 2 = 119. The tolerance of 1 allows for
    // whole-pixel rounding on the two sides.
    const TextWindow half = text_window_outline(w, 5);
    EXPECT_NEAR(half.x2 - half.x1, (w.x2 - w.x1) / 2, 1);
    // From frame 10 on the outline is the full window and grows no further, however long the
    // counter runs.
    for (int32_t counter : {10, 11, 9999}) {
        const TextWindow o = text_window_outline(w, counter);
        EXPECT_EQ(std::vector<int32_t>({o.x1, o.y1, o.x2, o.y2}), std::vector<int32_t>({w.x1, w.y1, w.x2, w.y2}))
            << counter;
    }
}

// ------------------------------------------------------------ land map
TEST(LandMap, PicturePositions) {
    struct Case {
        int32_t v, x, y;
    };
    // The rows fit 50 + v / 510 across and 50 + v / 850 down, both cut toward zero. So 128000
    // gives 50 + 250 and 50 + 150, and -1000 gives 49 on both axes, where rounding down would give
    // 48. Values outside the land are converted too, not clamped.
    const std::vector<Case> cases = {
        {0, 50, 50}, {1000, 51, 51}, {128000, 300, 200}, {-1000, 49, 49}, {-2550, 45, 47}, {255999, 551, 351},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(land_picture_x(c.v), c.x) << c.v;
        EXPECT_EQ(land_picture_y(c.v), c.y) << c.v;
    }
}

// Builds a land file: 1080 bytes of zeros, the map bytes, then the records as 32-bit little-endian
// values. Each map byte is its offset times 7, cut to 8 bits, so a byte read into the wrong row or
// column shows up. A map_bytes below 65536 makes a file that ends inside the rows.
Bytes land_file(const std::vector<std::vector<int32_t>>& records, size_t map_bytes = 65536) {
    Bytes b(1080, 0);
    for (size_t i = 0; i < map_bytes; ++i) b.push_back(uint8_t(i * 7));
    for (const auto& r : records)
        for (int32_t v : r) pc::append_u32le(b, uint32_t(v));
    return b;
}

TEST_F(HallFiles, LandMapFindsTheFirstTargetAndConvertsPositions) {
    struct Case {
        const char* what;
        std::vector<int32_t> codes;
        size_t extra_bytes;  // a torn record at the end
        int loaded, first_target;
    };
    // A target is a record whose code is above 100, and the result is the record's index, not its
    // code. The torn case adds 31 bytes, one short of the 32 a record takes.
    const std::vector<Case> cases = {
        {"no records", {}, 0, 0, -1},
        {"no target, code 100 exactly", {5, 100, 100}, 0, 3, -1},
        {"101 is a target", {5, 101}, 0, 2, 1},
        {"the first target wins", {1, 2, 3, 150, 4, 5, 6, 200}, 0, 8, 3},
        {"a torn last record is dropped", {1, 101}, 31, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int32_t>> recs;
        // The order in the file is code, model, three position values, three angles. Loading turns
        // the first two position values into picture positions, 128000 into 300 and -2550 into 47,
        // and leaves the third and the angles as they are.
        for (size_t i = 0; i < c.codes.size(); ++i) recs.push_back({c.codes[i], int32_t(i), 128000, -2550, 4, 5, 6, 7});
        Bytes b = land_file(recs);
        b.resize(b.size() + c.extra_bytes, 0x11);
        LandMap map;
        ASSERT_EQ(map.load(file("d000.lnd", b).c_str()), 1);
        int loaded = 0;
        while (loaded < kPlacementMax && map.records[loaded]) ++loaded;
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_EQ(map.reveal_cursor(), c.first_target);
        EXPECT_EQ(map.first_target(), c.first_target);
        // The last map byte, offset 65535, must land in the last cell: 65535 * 7 cut to 8 bits is
        // 249. It also shows that the records start right after the rows.
        EXPECT_EQ(map.rows[255][255], uint8_t(65535 * 7));
        if (loaded > 0) {
            const PlacementRecord& r = *map.records[loaded - 1];
            EXPECT_EQ(r.code, c.codes.back());
            EXPECT_EQ(r.model, loaded - 1);
            EXPECT_EQ(r.position.x, 300);
            EXPECT_EQ(r.position.y, 47);
            EXPECT_EQ(r.position.z, 4);
            EXPECT_EQ(r.angles.x, 5);
            EXPECT_EQ(r.angles.z, 7);
        }
    }
}

TEST_F(HallFiles, LandMapKeepsAtMost256RecordsAndSurvivesShortAndMissingFiles) {
    std::vector<std::vector<int32_t>> recs(300, std::vector<int32_t>{1, 0, 0, 0, 0, 0, 0, 0});
    // Only the first 256 of the 300 records are kept, so the target at 280 is not seen and the
    // reveal cursor stays -1.
    recs[280][0] = 500;  // a target past the last record read
    LandMap many;
    ASSERT_EQ(many.load(file("d001.lnd", land_file(recs)).c_str()), 1);
    EXPECT_NE(many.records[kPlacementMax - 1], nullptr);
    EXPECT_EQ(many.reveal_cursor(), -1);

    // Ends inside the rows: the rows read are there, the rest stay 0.
    LandMap part;
    ASSERT_EQ(part.load(file("short.lnd", land_file({}, 300)).c_str()), 1);
    // With 256 bytes to a row, offset 299 is row 1, column 43, the last byte in the file; column
    // 44 was never read.
    EXPECT_EQ(part.rows[1][43], uint8_t(299 * 7));
    EXPECT_EQ(part.rows[1][44], 0);
    EXPECT_EQ(part.records[0], nullptr);

    LandMap none;
    EXPECT_EQ(none.load("c:\\nothere.lnd"), 0);
    EXPECT_EQ(none.reveal_cursor(), -1);
    EXPECT_EQ(none.zoomed_index(), -1);
    EXPECT_EQ(none.zoom(), 0);
    // After a failed load first_target() gives 0, not the -1 of a map that was read and has no
    // target. Only load's result and reveal_cursor() mark this map as empty.
    EXPECT_EQ(none.first_target(), 0);
}

// ------------------------------------------------------------ progress
TEST_F(HallFiles, ProgressReaderFillsWhatTheFileHoldsWhole) {
    // The whole file is 104 bytes: 16 flags (64 bytes), nine equipment values (up to byte 100) and
    // the experience. The flags alternate 0 and 1 so that a shifted read shows.
    Bytes full;
    for (int i = 0; i < 16; ++i) pc::append_u32le(full, uint32_t(i % 2 ? 1 : 0));
    for (int32_t v : {150, 80, 2, 3, 1, 7, 8, 9, 10, 1234}) pc::append_u32le(full, uint32_t(v));
    struct Case {
        const char* what;
        size_t size;     // bytes of `full` the file holds; SIZE_MAX: no file
        bool equipment;  // equipment values come from the file
        int32_t experience;
    };
    // The sizes sit on and around the block ends. At 64 bytes the equipment keeps its defaults; at
    // 102 the experience is torn and becomes 0. Only a missing file leaves the old experience of
    // 555 alone, though it still clears the flags.
    const std::vector<Case> cases = {
        {"missing", SIZE_MAX, false, 555}, {"64 bytes", 64, false, 0},     {"100 bytes", 100, true, 0},
        {"102 bytes", 102, true, 0},       {"104 bytes", 104, true, 1234}, {"longer", 120, true, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress_defaults();
        for (int32_t& f : progress.completed) f = 1;
        progress.experience = 555;
        const std::string name = "c:\\Mission.ktd";
        fs::remove(drive_c() / "Mission.ktd");
        if (c.size != SIZE_MAX) {
            Bytes b = full;
            // Cuts the full file short, or pads it with 0x55 past byte 104; the padding must not
            // reach any value.
            b.resize(c.size, 0x55);
            file("Mission.ktd", b);
        }
        // The reader returns 0 in every case, a missing file included, so the result does not tell
        // whether anything was read.
        EXPECT_EQ(boss_progress_load(name.c_str()), 0);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(progress.completed[i], c.size == SIZE_MAX ? 0 : i % 2) << i;
        EXPECT_EQ(progress.armour, c.equipment ? 150 : 200);
        EXPECT_EQ(progress.fuel, c.equipment ? 80 : 99);
        EXPECT_EQ(progress.weapon_selection, c.equipment ? 3 : 0);
        EXPECT_EQ(progress.ammunition[0], c.equipment ? 7 : 20);
        EXPECT_EQ(progress.ammunition[3], c.equipment ? 10 : 0);
        EXPECT_EQ(progress.experience, c.experience);
    }
}

TEST(ProgressExperience, HundredPerCompletedMissionPlusChance) {
    struct Case {
        std::vector<int32_t> flags;
        int count;
    };
    // Any flag but 0 counts once, whatever its value: 1, 2 and -1 make 3 missions, not a sum of 2.
    const std::vector<Case> cases = {
        {{}, 0},
        {{1, 0, 2, 0, -1}, 3},
        {std::vector<int32_t>(16, 1), 16},
    };
    for (const Case& c : cases) {
        for (int32_t& f : progress.completed) f = 0;
        for (size_t i = 0; i < c.flags.size(); ++i) progress.completed[i] = c.flags[i];
        for (uint32_t seed : {1u, 7u, 12345u}) {
            // The seed is set twice: once to learn which number comes first, once so that the
            // function draws that same number. It must therefore take its chance part, 0 to 49,
            // from the first draw. It returns the count and stores the experience, for example
            // 1600 to 1649 with all 16 done.
            pc::srand(seed);
            const int r = pc::rand() % 50;
            pc::srand(seed);
            EXPECT_EQ(progress_recompute_experience(), c.count);
            EXPECT_EQ(progress.experience, 100 * c.count + r);
        }
    }
}

// ------------------------------------------------------------ transitions
TEST(RoomTransition, GreyIndexOfAColour) {
    struct Case {
        uint8_t r, g, b, want;
    };
    // The wanted values fit 31 - (r + g + b) / 12 in whole numbers, a scale running from 16,
    // brightest, to 31, black. 11,0,0 gives 31 - 0, 4,4,4 gives 31 - 1, and 63,0,0 gives 31 - 5 =
    // 26.
    const std::vector<Case> cases = {
        {0, 0, 0, 31},    {11, 0, 0, 31},   {4, 4, 4, 30},  {63, 63, 54, 16},
        {60, 60, 60, 16}, {63, 63, 63, 16}, {63, 0, 0, 26},
    };
    for (const Case& c : cases) {
        const uint8_t rgb[3] = {c.r, c.g, c.b};
        EXPECT_EQ(mono_index(rgb), c.want) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(RoomTransition, FadeStepsTowardTheGreyAndLeavesTheFirst32Colours) {
    boot_headless();
    for (int j = 0; j < 256; ++j)
        for (int c = 0; c < 3; ++c) working_palette[3 * j + c] = uint8_t((j * 7 + c * 13) % 64);
    // Lays the grey ramp over colours 16 to 31, from 63 at 16 down to 0 at 31. It must come after
    // the general fill, which would overwrite it, and before the grey level is read from it below.
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 3; ++c) working_palette[3 * (16 + k) + c] = uint8_t((15 - k) * 63 / 15);
    // Colour 40: a bright red, whose grey is darker on red and lighter on green.
    working_palette[3 * 40] = 63, working_palette[3 * 40 + 1] = 0, working_palette[3 * 40 + 2] = 0;
    const uint8_t grey = mono_index(working_palette + 3 * 40);
    const int g = working_palette[3 * grey];
    // 0xEE lies above the 0 to 63 range of the colours, so an entry still holding it was not
    // written by the fade.
    std::memset(fade_palette, 0xEE, sizeof fade_palette);

    mono_fade_step(0);
    EXPECT_EQ(fade_palette[3 * 40], 63);
    for (int j = 0; j < 32; ++j) EXPECT_EQ(fade_palette[3 * j], 0xEE) << j;
    // Colour 40 has grey 26, whose level is 21. At step 16 red is 63 - 21 = 42 and green is 10,
    // cut from 10.5; at step 32 both are 21.
    for (int32_t s : {1, 16, 31, 32}) {
        mono_fade_step(s);
        // Truncated toward zero: never past the exact fraction of the way.
        EXPECT_EQ(fade_palette[3 * 40], 63 + (g - 63) * s / 32) << s;
        EXPECT_EQ(fade_palette[3 * 40 + 1], 0 + (g - 0) * s / 32) << s;
    }
    EXPECT_EQ(fade_palette[3 * 40], g);
    // Going back from 32 to 31 must move red off the grey again, to 23. The steps are worked from
    // working_palette each time and not from the previous fade, so they can be run in either
    // direction.
    mono_fade_step(31);
    EXPECT_NE(fade_palette[3 * 40], g);

    // The map holds the same index that mono_index gives for a colour, and the two ends of the
    // grey ramp map to themselves.
    mono_map_build();
    EXPECT_EQ(mono_map[40], grey);
    EXPECT_EQ(mono_map[16], 16);
    EXPECT_EQ(mono_map[31], 31);
}

// ------------------------------------------------------------ start-up files
Bytes image_record(int w, int h, uint8_t colour) {
    // A record is a 32-bit size, 16-bit width and height, then one byte per pixel. The size leaves
    // out its own four bytes: a 4 by 2 picture says 12 and takes 16 in the file.
    Bytes b;
    pc::append_u32le(b, uint32_t(4 + w * h));
    pc::append_u16le(b, uint32_t(w));
    pc::append_u16le(b, uint32_t(h));
    b.resize(b.size() + size_t(w * h), colour);
    return b;
}

TEST_F(HallFiles, HallFramesCountOnlyWholeRecords) {
    Bytes three;
    for (int k = 0; k < 3; ++k) {
        const Bytes r = image_record(4, 2, uint8_t(k + 1));
        three.insert(three.end(), r.begin(), r.end());
    }
    Bytes many;
    for (int k = 0; k < 45; ++k) {
        const Bytes r = image_record(2, 2, 9);
        many.insert(many.end(), r.begin(), r.end());
    }
    // A good record comes first in both damaged files, so the wanted count of 1 shows that loading
    // stops at the bad record and keeps what came before it.
    Bytes lying = image_record(4, 2, 1);
    Bytes big = image_record(100, 100, 2);  // says 10004 bytes, holds 20
    big.resize(24);
    lying.insert(lying.end(), big.begin(), big.end());
    Bytes small_size = image_record(4, 2, 1);
    Bytes b2;
    pc::append_u32le(b2, 8);  // 8 bytes cannot hold a 10 x 10 picture
    b2.push_back(10), b2.push_back(0), b2.push_back(10), b2.push_back(0);
    b2.resize(b2.size() + 4, 3);
    small_size.insert(small_size.end(), b2.begin(), b2.end());

    struct Case {
        const char* what;
        const Bytes* bytes;  // null: no file
        int count;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, 0},
        {"three", &three, 3},
        {"more than 40", &many, kHallFrameMax},
        {"record longer than the file", &lying, 1},
        {"picture larger than its record", &small_size, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(drive_c() / "hall.ktf");
        if (c.bytes) file("hall.ktf", *c.bytes);
        hall_frames_load("c:\\hall.ktf");
        EXPECT_EQ(hall.frame_count, c.count);
        // The frames read must fill the slots from 0 up without a gap, and the slots past the
        // count must be null, also after a case that loaded more.
        for (int i = 0; i < kHallFrameMax; ++i) EXPECT_EQ(hall.frames[i] != nullptr, i < c.count) << i;
        // Frames not read draw nothing.
        for (int i = 0; i < kHallFramesUsed; ++i) hall_frame_draw(i);
        hall_frames_free();
        EXPECT_EQ(hall.frame_count, 0);
    }
}

TEST_F(HallFiles, HallPositionsFromTextLinesTheRestZero) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        std::vector<std::pair<int32_t, int32_t>> first;
    };
    // A line is a number and a colon, then x and y, each with a comma after it. In the torn line
    // "1:3" the x is kept and the missing y is 0.
    const std::vector<Case> cases = {
        {"missing", nullptr, {{0, 0}, {0, 0}}},
        {"DOS lines", "0:10,20,\r\n1:30,40,\r\n", {{10, 20}, {30, 40}, {0, 0}}},
        {"unix lines", "0:5,6,\n1:7,8,\n2:9,10,\n", {{5, 6}, {7, 8}, {9, 10}, {0, 0}}},
        {"torn last line", "0:1,2,\n1:3", {{1, 2}, {3, 0}, {0, 0}}},
        {"no numbers", "hello\n", {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fills every position with 77 first, so the zeros checked below must have been written by
        // the loader, even when there is no file.
        for (int i = 0; i < kHallFrameMax; ++i) hall.frame_x[i] = hall.frame_y[i] = 77;
        fs::remove(drive_c() / "hall.xy");
        if (c.text) file("hall.xy", Bytes(c.text, c.text + std::strlen(c.text)));
        hall_positions_load("c:\\hall.xy");
        for (size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(hall.frame_x[i], c.first[i].first) << i;
            EXPECT_EQ(hall.frame_y[i], c.first[i].second) << i;
        }
        EXPECT_EQ(hall.frame_x[kHallFrameMax - 1], 0);
    }
}

// The latest loadout is kttool.ktd's, whatever mission.ktd still holds; the
// choices from files are held to their ranges.
TEST_F(HallFiles, CampaignLoadTakesTheLoadoutFromKttoolAndClampsChoices) {
    // The campaign directory is named after the running test, which keeps its files apart from
    // those in the root of drive C. substr(3) takes off the drive part to get the host path.
    const std::string dir = "C:\\" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(drive_c() / fs::path(dir.substr(3)));
    hall.campaign_dir = dir + "\\";
    Bytes mission;
    for (int i = 0; i < 16; ++i) pc::append_u32le(mission, uint32_t(i == 2 ? 1 : 0));
    for (int32_t v : {111, 50, 1, 1, 1, 5, 5, 5, 5, 900}) pc::append_u32le(mission, uint32_t(v));
    write_host(drive_c() / fs::path(dir.substr(3)) / "Mission.ktd", mission);

    struct Case {
        const char* what;
        std::vector<int32_t> kttool;  // empty: no file
        int32_t armour, gun, weapon, second, ammo0;
    };
    // The values are armour, fuel, gun, weapon, second and four ammunition counts. A choice out of
    // range becomes 0, not the nearest limit: gun 3 gives 0 although 2 is accepted. Armour 300 is
    // above the default of 200 and still passes unchanged.
    const std::vector<Case> cases = {
        {"no kttool.ktd", {}, 111, 1, 1, 1, 5},
        {"refit", {300, 99, 2, 3, 2, 40, 1, 2, 3}, 300, 2, 3, 2, 40},
        {"choices out of range", {300, 99, 3, -1, 9, 40, 1, 2, 3}, 300, 0, 0, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path tool = drive_c() / fs::path(dir.substr(3)) / "kttool.ktd";
        // Removes the file of the case before, so that the row without kttool.ktd really has none.
        // Mission.ktd stays the same for all rows.
        fs::remove(tool);
        if (!c.kttool.empty()) {
            Bytes b;
            for (int32_t v : c.kttool) pc::append_u32le(b, uint32_t(v));
            write_host(tool, b);
        }
        progress_defaults();
        hall_campaign_load();
        EXPECT_EQ(progress.completed[2], 1);
        EXPECT_EQ(progress.armour, c.armour);
        EXPECT_EQ(progress.gun_level, c.gun);
        EXPECT_EQ(progress.weapon_selection, c.weapon);
        EXPECT_EQ(progress.second_level, c.second);
        EXPECT_EQ(progress.ammunition[0], c.ammo0);
    }

    // The hand-over writes the result and the loadout whole.
    hall.hall_result = 4;
    hall_handover_write();
    std::ifstream in(drive_c() / fs::path(dir.substr(3)) / "kt.dat", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "4");
    // Nine 32-bit values, 9 * 4 = 36 bytes, the same layout the rows above use for kttool.ktd.
    EXPECT_EQ(fs::file_size(drive_c() / fs::path(dir.substr(3)) / "kttool.ktd"), 36u);
    // The hall state is global and outlives the test, so the result and the directory are put back
    // for the tests that run after it.
    hall.hall_result = -1;
    hall.campaign_dir = "c:\\";
}

}  // namespace
