/*
 * Checks the engine's CD audio calls against a simulated drive, by the device requests they send
 * and the state they leave behind. A test puts a disc in, lets the engine initialise so that it
 * reads the track table, and then compares recorded requests, the engine's global state and the
 * simulated drive's own view of what plays. The engine state is global and outlives a test, so the
 * setup releases it, resets it and initialises again, in that order. Tests that use a disc folder
 * repeat those steps themselves, because the shared helper takes only track lists.
 */
#include "engine/base/cdaudio.h"
#include "media_env.h"
#include "platform/bytes.h"
#include "platform/cdrom/cdrom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;
using pc::CdromTestTrack;

uint32_t rd32(const Bytes& b, size_t at) { return pc::u32le(b.data() + at); }

// A second has 75 frames, and sector 0 lies at 0:02:00, so sector = (m * 60 + s) * 75 + f - 150.
// For 2:30:74 that is 150 * 75 + 74 - 150 = 11174. Addresses in the first two seconds come out
// negative, down to -150.
TEST(CdAddresses, RedBookAddressesToSectors) {
    // Minute, second and frame take one byte each from bit 16 down, so 2:30:74 packs to 0x021E4A.
    auto packed = [](int m, int s, int f) { return uint32_t(m << 16 | s << 8 | f); };
    struct Case {
        int m, s, f;
        int32_t sector;
    } cases[] = {{0, 2, 0, 0}, {1, 0, 0, 4350}, {0, 0, 0, -150}, {2, 30, 74, 11174}};
    for (const auto& c : cases) {
        EXPECT_EQ(msf_to_sector(packed(c.m, c.s, c.f)), c.sector);
        Msf x = msf_split(packed(c.m, c.s, c.f));
        EXPECT_EQ(x.minute, c.m);
        EXPECT_EQ(x.second, c.s);
        EXPECT_EQ(x.frame, c.f);
    }
}

// A drive with a disc described in memory and a recorder of every request.
class CdTest : public ::testing::Test {
protected:
    std::vector<pc::CdromRequest> log;

    // The disc must be attached before cd_init, which reads its tracks. The log is emptied last,
    // so a test sees only the requests it causes itself and not those of the initialisation. A
    // failed ASSERT here leaves this helper, not the test that called it.
    void insert(const std::vector<CdromTestTrack>& tracks) {
        media_test::root();
        pc::cdrom_attach_tracks(tracks);
        pc::cdrom_set_recorder([this](const pc::CdromRequest& r) { log.push_back(r); });
        cd_release();
        cd_state = CdState{};
        cd_present = cd_init() != 0;
        ASSERT_EQ(cd_present, 1);
        log.clear();
    }
    void TearDown() override {
        // The recorder captured this fixture's address, so it has to go before the fixture does.
        // Removing it first also keeps requests made during the release out of the log.
        pc::cdrom_set_recorder(nullptr);
        cd_release();
        pc::cdrom_detach();
        cd_present = 0;
    }
    std::vector<int> commands() const {
        std::vector<int> c;
        // Byte 2 of a request header is its command code. The list keeps the order of sending,
        // which lets a test compare a whole exchange at once.
        for (const auto& r : log) c.push_back(r.header[2]);
        return c;
    }
    // Data track of 1500 sectors, then n audio tracks of 4650 sectors.
    static std::vector<CdromTestTrack> disc(int audio_tracks) {
        // Track 1 covers sectors 0 to 1499, and audio track k starts at 1500 + (k - 2) * 4650.
        // Track 3, for example, starts at 6150.
        std::vector<CdromTestTrack> t{{true, 1500}};
        for (int i = 0; i < audio_tracks; ++i) t.push_back({false, 4650});
        return t;
    }
};

TEST_F(CdTest, InitReadsTheDisc) {
    insert(disc(9));
    EXPECT_EQ(cd_state.drive_count, 1);
    EXPECT_EQ(cd_state.drive, pc::kCdromDrive);
    EXPECT_EQ(cd_state.first_track, 1);
    EXPECT_EQ(cd_state.last_track, 10);
    EXPECT_EQ(cd_state.leadout_sector, 1500 + 9 * 4650);
    cd_track_info(1);
    EXPECT_EQ(cd_state.track_control, 0x40);
    cd_track_info(3);
    EXPECT_EQ(cd_state.track_start, 1500 + 4650);
    EXPECT_EQ(cd_state.track_control, 0);
    // The split form is 150 sectors shorter than the plain length: 4650 - 150 = 4500 sectors,
    // which is exactly 1:00:00. cd_track_length below gives the full 4650.
    Msf len = cd_track_length_msf(2);
    EXPECT_EQ(len.minute, 1);
    EXPECT_EQ(len.second, 0);
    EXPECT_EQ(len.frame, 0);
    EXPECT_EQ(cd_state.track, 3) << "track length puts the queried track back";
    EXPECT_EQ(cd_track_length(10), 4650);
}

// Each row makes one engine call and gives the bytes its request must begin with. Numbers are
// little-endian: playing 100 to 400 puts the start 100 at offset 14 and the length 300, not the
// end sector, at offset 18 as 44, 1 (44 + 256).
TEST_F(CdTest, RequestBytes) {
    insert(disc(3));
    uint8_t block[9] = {};
    uint8_t q[11] = {};
    struct Case {
        const char* what;
        std::function<void()> call;
        Bytes header;   // expected leading header bytes (status bytes 3-4 skipped)
        Bytes control;  // expected leading control-block bytes
    } cases[] = {
        {"stop", [] { cd_stop(); }, {13, 0, 133}, {}},
        {"resume", [] { cd_resume(); }, {13, 0, 136}, {}},
        {"seek",
         [] { cd_seek(0x1234); },
         {24, 0, 131, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x34, 0x12, 0, 0},
         {}},
        {"play",
         [] { cd_play_range(100, 400); },
         {22, 0, 132, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 44, 1, 0, 0},
         {}},
        {"track info", [] { cd_track_info(2); }, {26, 0, 3}, {11, 2}},
        {"head location", [] { cd_head_location(); }, {30, 0, 3}, {1, 0}},
        {"device status", [] { cd_device_status(); }, {26, 0, 3}, {6}},
        {"media changed", [] { cd_media_changed(); }, {26, 0, 3}, {9}},
        {"disc info", [] { cd_disc_info(); }, {26, 0, 3}, {10}},
        {"upc", [] { cd_read_upc(); }, {26, 0, 3}, {14, 2}},
        {"channels in", [&] { cd_audio_channel_get(block); }, {26, 0, 3}, {4}},
        {"channels out", [&] { cd_audio_channel_set(block); }, {24, 0, 12}, {3}},
        {"lock", [] { cd_lock_door(1); }, {24, 0, 12}, {1, 1}},
        {"eject", [] { cd_device_command(0); }, {24, 0, 12}, {0}},
        {"q channel", [&] { cd_q_channel_info(q); }, {26, 0, 3}, {12}},
    };
    for (const auto& c : cases) {
        log.clear();
        c.call();
        // One call must send exactly one request. This is an ASSERT because the lines below index
        // log[0].
        ASSERT_EQ(log.size(), 1u) << c.what;
        const auto& r = log[0];
        ASSERT_GE(r.header.size(), c.header.size()) << c.what;
        for (size_t i = 0; i < c.header.size(); ++i) {
            if (i == 3 || i == 4) continue;
            EXPECT_EQ(r.header[i], c.header[i]) << c.what << " byte " << i;
        }
        // Commands 3 and 12 are the control reads and writes, and only these rows are checked for
        // a transfer address and a control block. Stop, resume, seek and play are judged by their
        // header alone.
        if (c.header[2] == 3 || c.header[2] == 12) {
            // Transfer address: the transfer block's segment:0000; count = block size.
            EXPECT_EQ(rd32(r.header, 14), uint32_t(cd_state.transfer_segment) << 16) << c.what;
            ASSERT_GE(r.control.size(), c.control.size()) << c.what;
            for (size_t i = 0; i < c.control.size(); ++i) EXPECT_EQ(r.control[i], c.control[i]) << c.what;
        }
        EXPECT_EQ(cd_state.request_status & kCdStatusDone, kCdStatusDone) << c.what;
    }
    log.clear();
    cd_q_channel_info(q);
    EXPECT_EQ(log[0].header[18], 6) << "the Q-channel request's transfer count";
    cd_read_upc();
    for (uint8_t b : cd_state.upc) EXPECT_EQ(b, 0) << "a disc without a code";
}

TEST_F(CdTest, KeepMusicPlaysRestartsAndSetsVolumes) {
    insert(disc(9));    // tracks 1..10
    cd_keep_music(10);  // mission 9
    EXPECT_TRUE(pc::cdrom_playing());
    int32_t start = 1500 + 8 * 4650, leadout = 1500 + 9 * 4650;
    EXPECT_EQ(cd_state.play_start, start);
    EXPECT_EQ(cd_state.play_end, leadout - 100) << "the last track ends 100 sectors early";
    // Sectors become hundredths of a second by * 100 / 75, after 150 sectors are taken off. Here
    // start is 38700 and the end 43250, so (4550 - 150) * 100 / 75 gives 5866 in integer division.
    EXPECT_EQ(cd_state.duration, uint32_t((leadout - 100 - start - 150) * 100 / 75));
    EXPECT_EQ(cd_track_time_up(), 0);
    // A first start sends stop, a control read, play, another control read and a control write.
    // The last is the channel block examined below.
    EXPECT_EQ(commands(), (std::vector<int>{133, 3, 132, 3, 12}));
    // This reference points into the log, so it must not be used after the clear that follows
    // these checks.
    const auto& set = log.back().control;
    EXPECT_EQ(set[0], 3);
    EXPECT_EQ(set[1], 0);  // input channels kept
    EXPECT_EQ(set[3], 1);
    // After the code byte the block holds four pairs of input channel and volume, so the volumes
    // sit at the even offsets.
    for (int i : {2, 4, 6, 8}) EXPECT_EQ(set[size_t(i)], 254) << i;

    log.clear();
    cd_keep_music(10);
    EXPECT_EQ(commands(), (std::vector<int>{3})) << "busy: one device-status request";
    EXPECT_EQ(log[0].control[0], 6);

    // The range being played is 4550 sectors long, so 5000 is enough to run past its end.
    pc::cdrom_advance_sectors(5000);  // played out
    EXPECT_FALSE(pc::cdrom_playing());
    log.clear();
    cd_keep_music(10);
    // The status request finds the drive idle, and the track is then started anew. Unlike the
    // first start, this one sends no channel write.
    EXPECT_EQ(commands(), (std::vector<int>{3, 133, 3, 132}));
    EXPECT_TRUE(pc::cdrom_playing());
    EXPECT_EQ(pc::cdrom_head_sector(), start) << "from the beginning";
}

TEST_F(CdTest, MusicOnADataTrackOrAMissingTrackSwitchesCdOff) {
    insert(disc(2));
    cd_play_track_timed(1);
    EXPECT_EQ(cd_present, 0);
    EXPECT_FALSE(pc::cdrom_playing());
    // The data track has just switched CD music off. It is switched on again by hand so that the
    // missing track is tested on its own.
    cd_present = 1;
    cd_play_track_timed(7);  // no such track: the driver reports an error
    EXPECT_EQ(cd_present, 0);
    log.clear();
    // Track 2 is a playable audio track, so the empty log comes from cd_present being 0 and not
    // from a bad track number.
    cd_play_track_timed(2);
    EXPECT_TRUE(log.empty()) << "off for the rest of the run";
}

TEST_F(CdTest, PlayTrackSkipsADataTrackToTheNextAudioTrack) {
    struct Case {
        std::vector<CdromTestTrack> tracks;
        int track;
        int played;  // 0: nothing
    } cases[] = {
        {{{true, 1500}, {false, 300}, {false, 300}, {false, 300}}, 1, 2},
        {{{true, 1500}, {false, 300}}, 1, 2},  // t + 1 is the last track
        {{{false, 300}, {true, 100}, {false, 300}}, 2, 3},
        {{{false, 300}, {true, 100}, {true, 100}, {false, 300}}, 2, 4},
        {{{false, 300}, {true, 100}}, 2, 0},  // no audio track after it
    };
    for (const auto& c : cases) {
        insert(c.tracks);
        cd_play_track(uint16_t(c.track), 1);
        if (c.played == 0) {
            EXPECT_FALSE(pc::cdrom_playing());
            continue;
        }
        ASSERT_TRUE(pc::cdrom_playing()) << c.track;
        int32_t start = 0;
        // A track starts where the lengths of all tracks before it add up to. In the fourth case
        // track 4 starts at 300 + 100 + 100 = 500.
        for (int i = 0; i < c.played - 1; ++i) start += c.tracks[size_t(i)].sectors;
        EXPECT_EQ(pc::cdrom_head_sector(), start) << "played track " << c.played;
        cd_stop();
        cd_stop();
    }
}

// One second is 75 sectors, so the head has to be at 1575 after resuming. A restart of the track
// would put it back at 1500.
TEST_F(CdTest, StopPausesAndResumeGoesOn) {
    insert(disc(2));
    cd_play_track(2, 1);
    pc::cdrom_advance_sectors(75);
    cd_stop();
    EXPECT_FALSE(pc::cdrom_playing());
    EXPECT_EQ(cd_is_idle(), 1);
    cd_resume();
    EXPECT_TRUE(pc::cdrom_playing());
    EXPECT_EQ(cd_head_location(), 1500 + 75);
    EXPECT_EQ(cd_is_idle(), 0);
}

// With the driver gone, the idle query must answer "not idle" although the request failed. An idle
// answer would make cd_keep_music start the track again on each call. Asking for a different track
// needs a track request, and its failure is what switches the music off.
TEST_F(CdTest, ARequestTheDriverNeverTookIsNotAGoodStatus) {
    insert(disc(3));
    cd_keep_music(2);
    ASSERT_TRUE(pc::cdrom_playing());
    pc::cdrom_detach();  // the driver stops answering
    EXPECT_EQ(cd_is_idle(), 0) << "no restart every frame";
    EXPECT_EQ(cd_state.request_status & kCdStatusError, kCdStatusError);
    cd_keep_music(2);
    EXPECT_EQ(cd_state.music_track, 2);
    cd_play_track_timed(3);
    EXPECT_EQ(cd_present, 0) << "a failed track request switches CD music off";
}

// A mono PCM WAV whose data chunk claims `claimed` bytes and holds `held`
// bytes of `fill`.
void write_wav(const std::filesystem::path& path, const media_test::WavFormat& f, uint32_t claimed, size_t held,
               uint8_t fill) {
    const Bytes w = media_test::wav_bytes(f, claimed, Bytes(held, fill));
    // The stream is a temporary, so the file is closed at the end of this statement and complete
    // when a disc folder is attached next.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size()));
}

TEST_F(CdTest, DiscFolderWithItsTableOfContents) {
    media_test::root();
    // The demo disc: track 1 data, then audio tracks of two 8-second tunes.
    ASSERT_TRUE(pc::cdrom_attach_folder(std::string(VOSK_DEMO_DIR) + "/cdaudio"));
    cd_release();
    cd_state = CdState{};
    ASSERT_EQ(cd_init(), 1);
    EXPECT_EQ(cd_state.last_track, 17);
    cd_track_info(1);
    EXPECT_EQ(cd_state.track_control, 0x40);
    EXPECT_EQ(cd_track_length(1), 1500);
    EXPECT_EQ(cd_track_length(2), 8 * 75);
    cd_track_info(2);
    EXPECT_EQ(cd_state.track_control, 0);
    EXPECT_EQ(cd_state.track_start, 1500);

    auto folder = media_test::root() / "disc";
    std::filesystem::create_directories(folder);
    // Replaces the table of contents and tells whether the folder was accepted. A line holds the
    // track number, the kind, and then a sector count for data or a file name for audio.
    auto toc = [&](const std::string& text) {
        std::ofstream(folder / "disc.toc") << text;
        return pc::cdrom_attach_folder(folder.string());
    };
    EXPECT_TRUE(toc("# data only\n1 data 300\n"));
    EXPECT_FALSE(toc("2 data 300\n")) << "tracks start at 1";
    EXPECT_FALSE(toc("1 data 300\n2 audio ../../c/t.wav\n")) << "track files stay in the folder";
    EXPECT_FALSE(toc("1 data 300\n2 audio missing.wav\n"));
    EXPECT_FALSE(toc(""));
    // Each of these counts is already too large for 32 bits, before the two are added.
    EXPECT_FALSE(toc("1 data 99999999999\n2 data 99999999999\n")) << "a disc longer than 99 minutes";
    {
        std::string many;
        // Tracks of one sector keep the whole disc at 3000 sectors, or 40 seconds, so its length
        // cannot be the reason for the refusal.
        for (int i = 1; i <= 3000; ++i) many += std::to_string(i) + " data 1\n";
        EXPECT_FALSE(toc(many)) << "more than 99 tracks";
    }

    // A track file whose rate makes it hours long: played as 80 minutes,
    // never decoded into memory whole.
    write_wav(folder / "slow.wav", {1, 1, 1, 8}, 10000, 10000, 0x80);  // 10000 bytes at 1 Hz
    ASSERT_TRUE(toc("1 data 300\n2 audio slow.wav\n"));
    cd_release();
    cd_state = CdState{};
    ASSERT_EQ(cd_init(), 1);
    // 10000 bytes at one byte per second last 10000 seconds, which would be 750000 sectors. The
    // limit of 80 minutes gives 360000.
    EXPECT_EQ(cd_track_length(2), 80 * 60 * 75);
    std::filesystem::remove(folder / "disc.toc");
    EXPECT_FALSE(pc::cdrom_attach_folder(folder.string()));
}

// A 16-bit mono WAV at 22050 Hz whose data chunk claims `claimed` bytes and
// holds `held`.
void write_wav(const std::filesystem::path& path, uint32_t claimed, size_t held) {
    // Two bytes per sample at 22050 Hz make 44100 bytes one second, or 75 sectors.
    write_wav(path, {22050, 0, 2, 16}, claimed, held, 0x11);
}

TEST_F(CdTest, TrackFilesAreReadWhenTheyPlayOnceForEveryTrackNamingThem) {
    media_test::root();
    auto folder = media_test::root() / "disc";
    std::filesystem::create_directories(folder);
    // Two seconds held, though the header claims four gigabytes.
    write_wav(folder / "a.wav", 0xFFFFFFF0u, 2 * 44100);
    write_wav(folder / "b.wav", 44100, 44100);
    // Tracks 2 and 4 name the same file, which is what shows below that its samples are held once.
    std::ofstream(folder / "disc.toc") << "1 data 300\n2 audio a.wav\n3 audio b.wav\n4 audio a.wav\n";
    ASSERT_TRUE(pc::cdrom_attach_folder(folder.string()));
    EXPECT_EQ(pc::cdrom_audio_bytes_held(), 0u) << "nothing read before a track plays";
    cd_release();
    cd_state = CdState{};
    cd_present = cd_init() != 0;
    ASSERT_EQ(cd_present, 1);
    EXPECT_EQ(cd_track_length(2), 2 * 75) << "the length the file really holds";
    EXPECT_EQ(cd_track_length(3), 75);
    EXPECT_EQ(cd_track_length(4), 2 * 75);

    cd_play_track(2, 1);
    EXPECT_EQ(pc::cdrom_audio_bytes_held(), 2u * 44100);
    cd_play_track(4, 1);
    EXPECT_EQ(pc::cdrom_audio_bytes_held(), 2u * 44100) << "a.wav is read once";
    cd_play_track(3, 1);
    EXPECT_EQ(pc::cdrom_audio_bytes_held(), 3u * 44100);

    // A file cut short after the disc went in plays as silence to its end.
    ASSERT_TRUE(pc::cdrom_attach_folder(folder.string()));
    write_wav(folder / "b.wav", 44100, 100);
    cd_play_track(3, 1);
    // Attaching again dropped the samples held before, so only the 100 bytes of the shortened file
    // count.
    EXPECT_EQ(pc::cdrom_audio_bytes_held(), 100u);
    ASSERT_TRUE(pc::cdrom_playing());
    // The track keeps the one second measured when the folder was attached. The wait is in real
    // time and a little longer than that, so playback has ended by itself.
    pc::delay_ms(1200);
    EXPECT_FALSE(pc::cdrom_playing());
}

TEST_F(CdTest, WithoutADriveNothingIsSent) {
    media_test::root();
    pc::cdrom_detach();
    cd_state = CdState{};
    EXPECT_EQ(cd_init(), 0);
    EXPECT_EQ(cd_state.request_block, nullptr);
    cd_stop();  // the owner calls it whatever cd_init gave
    cd_keep_music(3);
    // The status was zeroed by the reset above, so a zero here shows that neither call got an
    // answer from a driver.
    EXPECT_EQ(cd_state.request_status, 0);
}

}  // namespace
