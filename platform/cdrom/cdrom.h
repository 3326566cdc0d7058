// The CD-ROM drive and its extensions driver (INT 2Fh function 15h).
//
// The disc's audio side is a host folder (VOSK_CDROM) holding "disc.toc" and
// the track files.  disc.toc has one line per track, in track order:
//     <track> data <sectors>
//     <track> audio <file.wav>
// '#' starts a comment.  Tracks lie back to back from sector 0; 75 sectors a
// second; audio tracks are PCM WAV files (8 or 16 bit, mono or stereo, any
// rate), played through the machine's audio output; a file is read when one
// of its tracks first plays.  A track holds at most
// 80 minutes, the disc 99.  No folder: no drive; a folder whose disc cannot
// be read: no drive and one line on stderr.
//
// Services: AX=1500h installation check (BX drives, CX first drive),
// AX=1510h device request at ES:BX in DOS memory, CX the drive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pc {

// Attaches the drive named by VOSK_CDROM (once; later calls do nothing).
void cdrom_attach();
// Attaches the disc in a folder (tests); false when it holds no disc.
bool cdrom_attach_folder(const std::string& folder);
void cdrom_detach();
bool cdrom_present();
constexpr uint8_t kCdromDrive = 3;  // D:, the game disc's drive

// Tests: every device request as it arrived (header and, for IOCTL, the
// control block), before the driver answers it.
struct CdromRequest {
    std::vector<uint8_t> header;
    std::vector<uint8_t> control;
};
void cdrom_set_recorder(std::function<void(const CdromRequest&)> recorder);
// Tests: the disc described in memory instead of a folder (sectors per
// track; data tracks carry no audio, audio tracks play silence).
struct CdromTestTrack {
    bool data;
    int32_t sectors;
};
void cdrom_attach_tracks(const std::vector<CdromTestTrack>& tracks);
// Tests: bytes of track audio read into memory (a file is read when one of
// its tracks first plays, once for all tracks naming it).
size_t cdrom_audio_bytes_held();
// Tests: the play state as the drive sees it.
bool cdrom_playing();
int32_t cdrom_head_sector();
void cdrom_advance_sectors(int32_t sectors);  // lets play move on without audio pulls

}  // namespace pc
