// Campaign progress file and the campaign folder prefix.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "core_fixture.h"
#include "engine/base/progress.h"
#include "platform/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a progress file of n consecutive 32-bit values, so each field's value tells which place
// in the file it was read from.
Bytes values_file(int n, int32_t first) {
    Bytes b;
    for (int i = 0; i < n; ++i) pc::append_u32le(b, uint32_t(first + i));
    return b;
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        core_test::boot();
        // The record is one global shared by all the tests. It is reset here and again in
        // TearDown, so changes do not reach tests outside this fixture either.
        progress_defaults();
    }
    void TearDown() override { progress_defaults(); }
};

// Leaves out the completed flags, because the callers load or clear these themselves.
void expect_defaults_but_flags(const ProgressRecord& p) {
    EXPECT_EQ(p.armour, 200);
    EXPECT_EQ(p.fuel, 99);
    EXPECT_EQ(p.gun_level, 0);
    EXPECT_EQ(p.weapon_selection, 0);
    EXPECT_EQ(p.second_level, 0);
    EXPECT_EQ(p.ammunition[0], 20);
    EXPECT_EQ(p.ammunition[1], 0);
    EXPECT_EQ(p.ammunition[2], 0);
    EXPECT_EQ(p.ammunition[3], 0);
    EXPECT_EQ(p.experience, 0);
}

// Loading a missing file is not a full reset: only the 16 flags go to 0 and the other fields keep
// what they held. A caller that wants a fresh record has to call progress_defaults first.
TEST_F(Progress, MissingFileClearsOnlyTheFlags) {
    for (int32_t& c : progress.completed) c = 1;
    progress.experience = 777;
    progress_load("C:\\absent.ktd");
    for (int32_t c : progress.completed) EXPECT_EQ(c, 0);
    EXPECT_EQ(progress.experience, 777);
    // Experience was changed on purpose above. It goes back to its default here so that the shared
    // check can cover the other fields.
    progress.experience = 0;
    expect_defaults_but_flags(progress);
}

TEST_F(Progress, ShortFileFillsWhatItHolds) {
    core_test::write_host("short.ktd", values_file(16, 1));  // 64 bytes: the flags
    progress_load("C:\\short.ktd");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(progress.completed[i], 1 + i);
    expect_defaults_but_flags(progress);

    // A torn last value is not read at all.
    Bytes odd = values_file(17, 100);
    // 17 values are 68 bytes, and cutting two leaves 66, so armour has only half its bytes. It
    // must stay at 200 and become neither 116 nor a mixture of old and new bytes.
    odd.resize(odd.size() - 2);
    core_test::write_host("odd.ktd", odd);
    progress_load("C:\\odd.ktd");
    EXPECT_EQ(progress.completed[15], 115);
    EXPECT_EQ(progress.armour, 200);
}

TEST_F(Progress, FileOrderPutsExperienceLast) {
    core_test::write_host("order.ktd", values_file(26, 1000));
    // Value i of the file is 1000 + i: the flags take 0 to 15, armour is 16 and experience is 25,
    // the last of the 26.
    progress_load("C:\\order.ktd");
    EXPECT_EQ(progress.completed[0], 1000);
    EXPECT_EQ(progress.armour, 1016);
    EXPECT_EQ(progress.fuel, 1017);
    EXPECT_EQ(progress.gun_level, 1018);
    EXPECT_EQ(progress.weapon_selection, 1019);
    EXPECT_EQ(progress.second_level, 1020);
    EXPECT_EQ(progress.ammunition[0], 1021);
    EXPECT_EQ(progress.ammunition[3], 1024);
    EXPECT_EQ(progress.experience, 1025);
}

TEST_F(Progress, SaveLoadRoundTripWritesHidden104Bytes) {
    for (int i = 0; i < 16; ++i) progress.completed[i] = i % 3 == 0;
    progress.experience = -5;
    progress.armour = 150;
    // Four different bytes make the byte order visible: the lowest, 78h, has to come first.
    progress.fuel = 0x12345678;
    progress.gun_level = 3;
    progress.weapon_selection = 2;
    progress.second_level = 1;
    for (int i = 0; i < 4; ++i) progress.ammunition[i] = 40 - i;
    const ProgressRecord saved = progress;
    ASSERT_TRUE(progress_save("C:\\mission.ktd"));
    const Bytes file = core_test::read_host("mission.ktd");
    ASSERT_EQ(file.size(), 104u);
    EXPECT_EQ(file[17 * 4], 0x78);  // fuel, little-endian, after 16 flags and armour
    // -5 is FFFFFFFBh, and its low byte is stored first, at offset 25 * 4 = 100.
    EXPECT_EQ(file[25 * 4], 0xFB);  // experience last
    EXPECT_EQ(pc::get_attributes("C:\\mission.ktd"), std::optional<uint8_t>(pc::kHidden));

    progress_defaults();
    progress_load("C:\\mission.ktd");
    // Compares the whole record. A new field is covered only if it gets a value other than its
    // default above, since defaults would match even when the field is not saved.
    EXPECT_EQ(std::memcmp(&progress, &saved, sizeof saved), 0);

    // Saving again over the hidden file works and leaves it hidden.
    progress.experience = 300;
    ASSERT_TRUE(progress_save("C:\\mission.ktd"));
    progress_defaults();
    progress_load("C:\\mission.ktd");
    EXPECT_EQ(progress.experience, 300);
    EXPECT_EQ(pc::get_attributes("C:\\mission.ktd"), std::optional<uint8_t>(pc::kHidden));
}

TEST_F(Progress, FailedWriteKeepsTheOldFile) {
    progress.experience = 111;
    ASSERT_TRUE(progress_save("C:\\keep.ktd"));
    const Bytes before = core_test::read_host("keep.ktd");

    // Let no file grow beyond 50 bytes: the 104-byte write must fail.
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
    // progress_save can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Only the soft limit is lowered, because a process without privileges could not raise the
    // hard one again.
    small.rlim_cur = 50;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    progress.experience = 222;
    const bool ok = progress_save("C:\\keep.ktd");
    // The limit and the signal handler go back before the checks, so that they do not affect the
    // file access and test output that follow.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(core_test::read_host("keep.ktd"), before);
    progress_load("C:\\keep.ktd");
    EXPECT_EQ(progress.experience, 111);
}

TEST_F(Progress, SaveToAnUnreachablePlaceFails) {
    // The save does not create missing folders on the way, as the next check confirms.
    EXPECT_FALSE(progress_save("C:\\no\\such\\folder\\mission.ktd"));
    EXPECT_FALSE(core_test::host_exists("no"));
}

// The division by 100 drops the remainder toward zero: 99 gives 0 and 250 gives 2. -150 gives -1,
// where rounding down would give -2.
TEST(ProgressLevel, ExperienceOverAHundred) {
    struct Case {
        int32_t experience, level;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {250, 2}, {-150, -1}};
    for (const auto& c : cases) {
        progress.experience = c.experience;
        EXPECT_EQ(progress_level(), c.level) << c.experience;
    }
    progress_defaults();
}

TEST(ProgressDefaults, RecordStartsWithTheDefaults) {
    progress_defaults();
    for (int32_t c : progress.completed) EXPECT_EQ(c, 0);
    expect_defaults_but_flags(progress);
}

TEST(CampaignFolder, KtdirIsAlwaysAFolderPrefix) {
    core_test::boot();
    // An empty setting falls back to the root of drive C. A backslash is added when the setting
    // lacks a final separator, so "c:" becomes "c:\". A closing forward slash already counts as
    // one, and the case of the letters is kept.
    struct Case {
        const char* ktdir;
        const char* prefix;
    } cases[] = {{"", "c:\\"},   {"C:\\VOSK\\", "C:\\VOSK\\"}, {"C:\\VOSK", "C:\\VOSK\\"}, {"d:\\", "d:\\"},
                 {"c:", "c:\\"}, {"C:/GAME/", "C:/GAME/"}};
    for (const auto& c : cases) {
        pc::setenv("KTDIR", c.ktdir);
        EXPECT_EQ(ktdir_prefix(), c.prefix) << c.ktdir;
        EXPECT_EQ(ktdir_path("mission.ktd"), std::string(c.prefix) + "mission.ktd") << c.ktdir;
    }
    // The setting belongs to the whole process, so it is emptied again for later tests.
    pc::setenv("KTDIR", "");
}

TEST_F(Progress, SaveThroughAKtdirWithoutBackslash) {
    ASSERT_TRUE(pc::mkdir("C:\\CAMP"));
    // If the two parts were simply joined, the file would land in the root as "CAMPmission.ktd".
    // Reading it from inside CAMP proves that the separator was added.
    pc::setenv("KTDIR", "C:\\CAMP");
    progress.completed[3] = 1;
    ASSERT_TRUE(progress_save(ktdir_path("mission.ktd").c_str()));
    pc::setenv("KTDIR", "");
    EXPECT_EQ(core_test::read_host("CAMP/mission.ktd").size(), 104u);
}

}  // namespace
