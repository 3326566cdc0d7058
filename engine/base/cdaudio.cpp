// CD audio through the CD-ROM extensions driver.
#include "engine/base/cdaudio.h"

#include "platform/bytes.h"
#include "platform/cdrom/cdrom.h"
#include "platform/pc.h"

#include <cstring>

int32_t cd_present = 0;
// Every request leaves its answer here. Track requests overwrite track, track_start and
// track_control, so code that needs two tracks must copy the first one's start before asking for
// the second.
CdState cd_state;
void (*cd_music_player)(uint16_t track) = cd_play_track_timed;

namespace {

// Driver command codes.
constexpr uint8_t kIoctlInput = 3, kIoctlOutput = 12, kSeek = 131, kPlay = 132, kStop = 133, kResume = 136;
// Status a request gets when it never reached the driver: error, general failure.
constexpr uint16_t kNotDelivered = kCdStatusError | 0x0C;

bool have_blocks() { return cd_state.request_block && cd_state.transfer_block; }

// Copies the header in, sends it, copies it back and keeps its status word.
void send(uint8_t* header, size_t length) {
    // The driver runs in real mode and works on the copy in DOS memory. Copying the header back
    // gives the status word at offset 3, whether the driver wrote it or cd_send_request marked the
    // request as not delivered.
    std::memcpy(cd_state.request_block, header, length);
    cd_send_request();
    std::memcpy(header, cd_state.request_block, length);
    cd_state.request_status = pc::u16le(header + 3);
}

// IOCTL input or output with the control block cb of size bytes.
uint16_t ioctl(uint8_t command, uint8_t length, uint8_t* cb, uint16_t size, uint16_t transfer_count) {
    // Without the DOS blocks nothing is sent, and the status returned is that of the last request
    // that was.
    if (!have_blocks()) return cd_state.request_status;
    uint8_t h[32] = {};
    h[0] = length;
    h[1] = 0;
    h[2] = command;
    h[13] = 0;
    pc::put_u32le(h + 14, uint32_t(cd_state.transfer_segment) << 16);  // segment:0000
    pc::put_u16le(h + 18, transfer_count);
    // The block is copied in for input requests too, because its first byte tells the driver which
    // question is asked. If the driver never takes the request, cb comes back as it was sent.
    std::memcpy(cd_state.transfer_block, cb, size);
    send(h, length);
    if (command == kIoctlInput) std::memcpy(cb, cd_state.transfer_block, size);
    return cd_state.request_status;
}

uint16_t ioctl_in(uint8_t* cb, uint16_t size, uint8_t length = 26) {
    return ioctl(kIoctlInput, length, cb, size, size);
}

// One of the DOS blocks: DPMI 0100h, 32 paragraphs.
bool dos_alloc(uint16_t& segment, uint16_t& selector, uint8_t*& linear) {
    pc::Regs r;
    r.eax = 0x0100;
    // 32 paragraphs of 16 bytes are 512 bytes, which leaves room for the 50-byte register
    // structure that cd_send_request puts at offset 100h of the request block.
    r.ebx = 32;
    pc::int386(0x31, r);
    // On failure the outputs stay as they were, so a pointer that was null remains null and
    // have_blocks() reports it.
    if (r.carry) return false;
    segment = r.ax();
    selector = r.dx();
    linear = pc::low_memory() + uint32_t(segment) * 16;
    return true;
}

void dos_free(uint16_t& segment, uint16_t& selector, uint8_t*& linear) {
    // A null pointer marks a block that is not held, so releasing twice, or after only one
    // allocation succeeded, is harmless. DPMI frees by selector, not by segment.
    if (!linear) return;
    pc::Regs r;
    r.eax = 0x0101;
    r.edx = selector;
    pc::int386(0x31, r);
    segment = selector = 0;
    linear = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- set-up

int cd_init() {
    pc::cdrom_attach();  // the drive stand-in answers INT 2Fh from here on
    pc::Regs r;
    r.eax = 0x1500;
    r.ebx = 0;
    pc::int386(0x2F, r);
    // BX is the number of CD drives; zero means there is no drive or no extensions driver.
    if (r.bx() == 0) return 0;
    cd_state.drive_count = r.bx();
    cd_state.drive = uint8_t(r.cx());
    cd_alloc_buffers();
    if (!have_blocks()) {  // no DOS memory: no CD
        // One of the two blocks may have been allocated; this gives it back.
        cd_release();
        return 0;
    }
    // The result of this request is not checked: set-up succeeds even when the disc cannot be
    // read.
    cd_disc_info();
    return 1;
}

void cd_alloc_buffers() {
    // The old pointers are overwritten, so blocks already held must go through cd_release first.
    dos_alloc(cd_state.request_segment, cd_state.request_selector, cd_state.request_block);
    dos_alloc(cd_state.transfer_segment, cd_state.transfer_selector, cd_state.transfer_block);
}

void cd_release() {
    dos_free(cd_state.request_segment, cd_state.request_selector, cd_state.request_block);
    dos_free(cd_state.transfer_segment, cd_state.transfer_selector, cd_state.transfer_block);
}

void cd_send_request() {
    if (!have_blocks()) return;
    // DPMI 0300h: real-mode INT 2Fh with the register structure (50 bytes,
    // the standard layout) in DOS memory behind the request header.
    constexpr uint32_t kRegsAt = 0x100;
    uint8_t* rm = cd_state.request_block + kRegsAt;
    // Zeroing also clears SS:SP, which asks the DPMI host to supply the real-mode stack.
    std::memset(rm, 0, 50);
    pc::put_u32le(rm + 0x1C, 0x1510);                    // EAX
    pc::put_u32le(rm + 0x18, cd_state.drive);            // ECX
    pc::put_u32le(rm + 0x10, 0);                         // EBX: offset 0
    pc::put_u16le(rm + 0x22, cd_state.request_segment);  // ES
    pc::Regs r;
    r.eax = 0x0300;
    r.ebx = 0x2F;  // BL = 2Fh, BH = 0
    r.ecx = 0;     // no stack words
    r.es = 0;      // flat selector: EDI is the structure's linear address
    r.edi = uint32_t(cd_state.request_segment) * 16 + kRegsAt;
    pc::int386(0x31, r);
    bool refused = (rm[0x20] & 1) != 0;  // the driver's carry: no such drive, no driver
    if (r.carry) pc::text_print("Device Requst Failed...\n");
    // A request the driver never took reads as failed, not as done.
    if (r.carry || refused) pc::put_u16le(cd_state.request_block + 3, kNotDelivered);
}

// ---------------------------------------------------------------- requests

int32_t cd_head_location() {
    // The second byte selects the address form: 0 asks for a sector number, not minute, second and
    // frame. The answer fills bytes 2 to 5.
    uint8_t cb[6] = {1, 0};
    ioctl_in(cb, 6, 30);
    return int32_t(pc::u32le(cb + 2));
}

uint16_t cd_audio_channel_get(uint8_t block[9]) {
    // The caller's first byte is overwritten with the request code; the other eight hold an input
    // and volume pair for each of four channels.
    block[0] = 4;
    return ioctl_in(block, 9);
}

uint16_t cd_audio_channel_set(uint8_t block[9]) {
    block[0] = 3;
    return ioctl(kIoctlOutput, 24, block, 9, 9);
}

uint16_t cd_device_status() {
    uint8_t cb[5] = {6};
    // Tested here as well as in ioctl, since otherwise the empty answer would be stored over
    // device_status.
    if (!have_blocks()) return cd_state.request_status;
    ioctl_in(cb, 5);
    cd_state.device_status = pc::u32le(cb + 1);
    return cd_state.request_status;
}

uint8_t cd_media_changed() {
    uint8_t cb[2] = {9};
    ioctl_in(cb, 2);
    // An undelivered request leaves 0 here, which is also the driver's answer when it does not
    // know.
    return cb[1];
}

void cd_disc_info() {
    if (!have_blocks()) return;
    uint8_t cb[7] = {10};
    ioctl_in(cb, 7);
    cd_state.first_track = cb[1];
    cd_state.last_track = cb[2];
    // Keeps the raw answer: first track, last track and the four packed lead-out bytes.
    std::memcpy(cd_state.disc_info, cb + 1, 6);
    uint32_t leadout = pc::u32le(cb + 3);
    Msf m = msf_split(leadout);
    cd_state.leadout_min = m.minute;
    cd_state.leadout_sec = m.second;
    cd_state.leadout_frame = m.frame;
    cd_state.leadout_sector = msf_to_sector(leadout);
}

void cd_track_info(int track) {
    if (!have_blocks()) return;
    uint8_t cb[7] = {11, uint8_t(track)};
    ioctl_in(cb, 7);
    cd_state.track = uint16_t(track);
    // Stored even when the request failed, so callers check the status before using it. An
    // undelivered request leaves zeros, which give a start of -150 and control bits of 0.
    cd_state.track_start = msf_to_sector(pc::u32le(cb + 2));
    // The mask drops bit 5, the copy-permitted flag: a data track marked 60h still compares equal
    // to 40h.
    cd_state.track_control = cb[6] & 0xD0;
}

void cd_q_channel_info(uint8_t block[11]) {
    block[0] = 12;
    ioctl(kIoctlInput, 26, block, 11, 6);
}

int cd_read_upc() {
    if (!have_blocks()) return 1;
    uint8_t cb[11] = {14, 2};
    ioctl_in(cb, 11);
    // A zero control byte means the disc carries no code. Both outcomes return 1.
    if (cb[1] == 0) std::memset(cd_state.upc, 0, 7);
    else std::memcpy(cd_state.upc, cb + 2, 7);
    return 1;
}

void cd_lock_door(uint8_t lock) {
    uint8_t cb[2] = {1, lock};
    ioctl(kIoctlOutput, 24, cb, 2, 2);
}

// For the commands whose control block is the code alone, with no argument.
void cd_device_command(uint8_t code) {
    uint8_t cb[1] = {code};
    ioctl(kIoctlOutput, 24, cb, 1, 1);
}

void cd_seek(int32_t sector) {
    if (!have_blocks()) return;
    // Byte 13, the address form, stays 0, so the driver takes the value at offset 20 as a sector
    // number.
    uint8_t h[24] = {24, 0, kSeek};
    pc::put_u32le(h + 20, uint32_t(sector));
    send(h, 24);
}

void cd_play_range(int32_t first, int32_t end) {
    if (!have_blocks()) return;
    uint8_t h[22] = {22, 0, kPlay};
    pc::put_u32le(h + 14, uint32_t(first));
    // The driver wants a count, and end is the first sector not played: 1000 to 5500 sends 4500
    // sectors, one minute.
    pc::put_u32le(h + 18, uint32_t(end - first));
    send(h, 22);
}

void cd_stop() {
    if (!have_blocks()) return;
    uint8_t h[13] = {13, 0, kStop};
    send(h, 13);
}

void cd_resume() {
    if (!have_blocks()) return;
    uint8_t h[13] = {13, 0, kResume};
    send(h, 13);
}

// ---------------------------------------------------------------- tracks

Msf msf_split(uint32_t packed) { return {uint8_t(packed >> 16), uint8_t(packed >> 8), uint8_t(packed)}; }

int32_t msf_to_sector(uint32_t packed) {
    Msf m = msf_split(packed);
    // A second has 75 frames and a minute 4500; sector 0 lies at 00:02:00, hence the 150. For
    // 3:10:05 this is 13500 + 750 + 5 - 150 = 14105.
    return int32_t(m.minute) * 4500 + int32_t(m.second) * 75 + int32_t(m.frame) - 150;
}

int32_t cd_track_length(int track) {
    int previous = cd_state.track;
    cd_track_info(track);
    int32_t start = cd_state.track_start, length;
    if (track < cd_state.last_track) {
        cd_track_info(track + 1);
        length = cd_state.track_start - start;
    } else {
        length = cd_state.leadout_sector - start;
    }
    // Asks for the earlier track again, so that measuring a length does not disturb the track
    // fields others rely on.
    cd_track_info(previous);
    return length;
}

Msf cd_track_length_msf(int track) {
    // The two-second gap of 150 sectors is not counted: 13650 sectors give 13500, or 3:00:00.
    uint32_t x = uint32_t(cd_track_length(track) - 150);
    return {uint8_t(x / 75 / 60), uint8_t(x / 75 % 60), uint8_t(x % 75)};
}

int cd_is_idle() {
    uint16_t status = cd_device_status();
    // A failed request says nothing about the drive: not idle.
    if (status & kCdStatusError) return 0;
    return (status & kCdStatusBusy) == 0 ? 1 : 0;
}

static bool track_failed() { return (cd_state.request_status & kCdStatusError) != 0; }

void cd_play_track(uint16_t track, int one) {
    if (cd_present == 0) return;
    int t = track;
    cd_track_info(t);
    if (track_failed()) {
        // One failed track request turns CD audio off: later play calls return at once until
        // cd_present is set again.
        cd_present = 0;
        return;
    }
    if (cd_state.track_control == 0x40) {
        // A data track: play the next audio track after it, if there is one.
        do {
            if (++t > cd_state.last_track) return;
            cd_track_info(t);
            if (track_failed()) {
                cd_present = 0;
                return;
            }
        } while (cd_state.track_control == 0x40);
    }
    int32_t start = cd_state.track_start, end;
    // With one equal to 0, or on the last track, play runs to the lead-out; otherwise it stops
    // where the next track begins.
    if (one == 0 || t + 1 > cd_state.last_track) {
        end = cd_state.leadout_sector;
    } else {
        cd_track_info(t + 1);
        end = cd_state.track_start;
        // Brings the track fields back to the track being played after the look at its neighbour.
        cd_track_info(t);
    }
    cd_play_range(start, end);
}

void cd_play_track_timed(uint16_t track) {
    if (cd_present == 0) return;
    cd_track_info(track);
    // A data track is not skipped here as in cd_play_track; it turns CD audio off, just as a
    // failed request does.
    if (track_failed() || cd_state.track_control == 0x40) {
        cd_present = 0;
        return;
    }
    cd_state.play_start = cd_state.track_start;
    if (track + 1 > cd_state.last_track) {
        // The last track ends 100 sectors, about 1.3 seconds, before the lead-out.
        cd_state.play_end = cd_state.leadout_sector - 100;
    } else {
        cd_track_info(track + 1);
        cd_state.play_end = cd_state.track_start;
        cd_track_info(track);
    }
    cd_play_range(cd_state.play_start, cd_state.play_end);
    cd_state.start_clock = pc::clock_hundredths();
    // Hundredths of a second, less the two-second gap: a range of 7650 sectors gives 7500 * 100 /
    // 75 = 10000, or 100 seconds.
    cd_state.duration = uint32_t((cd_state.play_end - cd_state.play_start - 150) * 100 / 75);
}

int cd_track_time_up() {
    cd_state.elapsed = pc::clock_hundredths() - cd_state.start_clock;
    // Before any timed play the duration is 0, so the answer is 1.
    return cd_state.elapsed >= cd_state.duration ? 1 : 0;
}

void cd_keep_music(int32_t track) {
    if (track == cd_state.music_track) {
        // A failed status request counts as not idle, so the track is restarted only when the
        // drive itself reports that it has stopped.
        if (cd_is_idle() == 1) {
            cd_stop();
            cd_music_player(uint16_t(track));
        }
        return;
    }
    cd_stop();
    cd_music_player(uint16_t(track));
    // Recorded whether or not the player started anything, so the volume set-up below runs once
    // per change of track and not every frame.
    cd_state.music_track = track;
    uint8_t block[9] = {};
    // Reading first keeps the input routing in bytes 1, 3, 5 and 7; only the four volumes are
    // replaced.
    cd_audio_channel_get(block);
    block[2] = block[4] = block[6] = block[8] = 254;
    cd_audio_channel_set(block);
}
