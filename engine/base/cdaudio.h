// CD audio through the CD-ROM extensions driver (INT 2Fh function 15h):
// device requests built in DOS memory and passed to the real-mode driver
// through DPMI, disc and track information, play, stop, resume, and the
// mission music keep-alive.
#pragma once

#include <cstdint>

// 1 while CD audio is usable; the owner stores cd_init() != 0 in it.
extern int32_t cd_present;

struct CdState {
    uint16_t drive_count = 0;
    uint8_t drive = 0;          // first CD drive, 0 = A:
    uint16_t track = 0;         // track of the last track-information request
    int32_t track_start = 0;    // its first sector
    uint8_t track_control = 0;  // its control bits AND D0h (40h: data track)
    uint8_t first_track = 0, last_track = 0;
    uint8_t leadout_min = 0, leadout_sec = 0, leadout_frame = 0;
    int32_t leadout_sector = 0;
    uint8_t disc_info[6] = {};
    uint8_t upc[7] = {};
    uint32_t device_status = 0;
    uint16_t request_status = 0;  // bit 15 error, bit 9 busy, bit 8 done
    uint16_t request_segment = 0, request_selector = 0;
    uint8_t* request_block = nullptr;
    uint16_t transfer_segment = 0, transfer_selector = 0;
    uint8_t* transfer_block = nullptr;
    int32_t music_track = 0;
    int32_t play_start = 0, play_end = 0;
    uint32_t start_clock = 0, duration = 0, elapsed = 0;
};
extern CdState cd_state;

// Status word bits.
constexpr uint16_t kCdStatusError = 0x8000;
constexpr uint16_t kCdStatusBusy = 0x0200;
constexpr uint16_t kCdStatusDone = 0x0100;

int cd_init();
void cd_alloc_buffers();
void cd_release();
void cd_send_request();

int32_t cd_head_location();
uint16_t cd_audio_channel_get(uint8_t block[9]);
uint16_t cd_audio_channel_set(uint8_t block[9]);
uint16_t cd_device_status();
uint8_t cd_media_changed();
void cd_disc_info();
void cd_track_info(int track);
void cd_q_channel_info(uint8_t block[11]);
int cd_read_upc();
void cd_lock_door(uint8_t lock);
void cd_device_command(uint8_t code);
void cd_seek(int32_t sector);
void cd_play_range(int32_t first, int32_t end);
void cd_stop();
void cd_resume();

struct Msf {
    uint8_t minute, second, frame;
};
Msf msf_split(uint32_t packed);
int32_t msf_to_sector(uint32_t packed);
int32_t cd_track_length(int track);
Msf cd_track_length_msf(int track);
int cd_is_idle();
void cd_play_track(uint16_t track, int one);
void cd_play_track_timed(uint16_t track);
inline void cd_play_music_track(uint16_t track) { cd_play_track_timed(track); }
int cd_track_time_up();
// Plays (or keeps playing) the music track; called once a frame.
void cd_keep_music(int32_t track);
// The track player cd_keep_music starts tracks with (cd_play_track_timed
// unless a program puts its own in).
extern void (*cd_music_player)(uint16_t track);
