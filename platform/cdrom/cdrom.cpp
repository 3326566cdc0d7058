// The CD-ROM drive stand-in: see cdrom.h.
#include "platform/cdrom/cdrom.h"

#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <sstream>

namespace pc {
namespace {

constexpr int32_t kFramesPerSector = kAudioRate / 75;  // 294 output frames
constexpr uint16_t kDone = 0x0100, kBusy = 0x0200, kError = 0x8000;
constexpr uint16_t kErrUnknownUnit = 0x01, kErrUnknownCommand = 0x03, kErrGeneral = 0x0C;

// The longest track a disc may hold (80 minutes); the whole disc stays
// below 99 minutes so every address fits the Red Book minute byte.
constexpr int32_t kMaxTrackSectors = 80 * 60 * 75;
constexpr int32_t kMaxDiscSectors = 99 * 60 * 75;

// A track file's audio data chunk, read in one piece the first time one of
// its tracks plays and resampled to the output rate as it plays: memory stays
// the size of the files played, whatever their rates say.  Tracks naming the
// same file share it.
struct TrackFile {
    std::string path;
    uint64_t data_at = 0;
    size_t data_len = 0;  // as far as the file really holds it
    uint32_t rate = 0, channels = 0, bits = 0;
    bool loaded = false;
    std::vector<uint8_t> bytes;

    size_t frame_bytes() const { return bits / 8 * channels; }
    // Frames at the output rate, at most one track's longest.
    size_t frames() const {
        uint64_t f = uint64_t(data_len / frame_bytes()) * kAudioRate / rate;
        return size_t(std::min<uint64_t>(f, uint64_t(kMaxTrackSectors) * kFramesPerSector));
    }
    void load() {
        if (loaded) return;
        loaded = true;
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return;
        bytes.resize(data_len);
        size_t got = 0;
        if (::fseeko(f, off_t(data_at), SEEK_SET) == 0) got = std::fread(bytes.data(), 1, data_len, f);
        bytes.resize(got);  // a file cut short since the disc went in plays silence after its end
        std::fclose(f);
    }
    // Output frame i, channel ch (0 left, 1 right); silence past the data.
    int16_t at(size_t i, uint32_t ch) const {
        size_t bpf = frame_bytes();
        size_t src = size_t(uint64_t(i) * rate / kAudioRate);
        if (src >= bytes.size() / bpf) return 0;
        const uint8_t* s = bytes.data() + src * bpf + (ch % channels) * (bits / 8);
        if (bits == 8) return int16_t((int32_t(s[0]) - 128) * 256);
        return int16_t(u16le(s));
    }
};

struct Track {
    bool data = false;
    int32_t start = 0;  // HSG sector
    int32_t sectors = 0;
    int file = -1;  // index into Drive::files
};

struct Drive {
    bool attached = false;
    bool attach_tried = false;
    bool registered = false;
    std::vector<Track> tracks;  // tracks[0] is track 1
    std::vector<TrackFile> files;
    int32_t leadout = 0;
    // play state, in output frames from sector 0
    bool playing = false, paused = false;
    int64_t pos = 0, end = 0;
    int32_t head = 0;
    uint8_t channels[8] = {0, 255, 1, 255, 2, 0, 3, 0};  // input, volume per output
    bool locked = false;
    int source = -1;
    std::function<void(const CdromRequest&)> recorder;
};

// Never destroyed: the machine may still pull audio while the program ends.
Drive& drive() {
    static Drive* d = new Drive;
    return *d;
}

// Red Book address (frame, second, minute, 0) of an HSG sector.
uint32_t redbook(int32_t sector) {
    int32_t s = sector + 150;
    if (s < 0) s = 0;
    return uint32_t(s % 75) | uint32_t(s / 75 % 60) << 8 | uint32_t(s / 75 / 60) << 16;
}
int32_t from_redbook(uint32_t a) {
    return int32_t((a >> 16) & 0xFF) * 4500 + int32_t((a >> 8) & 0xFF) * 75 + int32_t(a & 0xFF) - 150;
}

// The format and data chunk of a PCM WAV file (8 or 16 bit, mono or stereo),
// from its chunk headers alone; false when it is not one.
bool read_wav_header(TrackFile& out) {
    std::FILE* f = std::fopen(out.path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    uint8_t h[16];
    bool ok = ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && std::fread(h, 1, 12, f) == 12 &&
              !std::memcmp(h, "RIFF", 4) && !std::memcmp(h + 8, "WAVE", 4);
    const uint64_t size = ok ? uint64_t(st.st_size) : 0;
    bool have_fmt = false, have_data = false;
    for (uint64_t p = 12; ok && p + 8 <= size && !(have_fmt && have_data);) {
        if (::fseeko(f, off_t(p), SEEK_SET) != 0 || std::fread(h, 1, 8, f) != 8) break;
        const uint64_t body = p + 8;
        const uint64_t avail = std::min<uint64_t>(u32le(h + 4), size - body);
        if (!std::memcmp(h, "fmt ", 4) && avail >= 16) {
            if (std::fread(h, 1, 16, f) != 16 || u16le(h) != 1) ok = false;  // PCM only
            out.channels = u16le(h + 2);
            out.rate = u32le(h + 4);
            out.bits = u16le(h + 14);
            have_fmt = true;
        } else if (!std::memcmp(h, "data", 4)) {
            out.data_at = body;
            out.data_len = size_t(avail);
            have_data = true;
        }
        p = body + avail + (avail & 1);
    }
    std::fclose(f);
    return ok && have_fmt && have_data && out.rate != 0 && (out.channels == 1 || out.channels == 2) &&
           (out.bits == 8 || out.bits == 16);
}

void layout(Drive& d) {
    int32_t at = 0;
    for (auto& t : d.tracks) {
        t.start = at;
        at += t.sectors;
    }
    d.leadout = at;
    d.playing = d.paused = false;
    d.pos = d.end = 0;
    d.head = 0;
}

void pull(int16_t* stereo, size_t frames) {
    Drive& d = drive();
    for (size_t i = 0; i < frames && d.playing; ++i, ++d.pos) {
        if (d.pos >= d.end) {
            d.playing = false;
            break;
        }
        int32_t sector = int32_t(d.pos / kFramesPerSector);
        const Track* t = nullptr;
        for (const auto& tr : d.tracks)
            if (sector >= tr.start && sector < tr.start + tr.sectors) t = &tr;
        if (!t || t->file < 0) continue;
        TrackFile& file = d.files[size_t(t->file)];
        file.load();
        size_t at = size_t(d.pos - int64_t(t->start) * kFramesPerSector);
        for (int c = 0; c < 2; ++c) {
            uint32_t in = d.channels[2 * c] & 1u;
            int32_t v = int32_t(file.at(at, in)) * d.channels[2 * c + 1] / 255;
            stereo[2 * i + c] = int16_t(std::clamp<int32_t>(stereo[2 * i + c] + v, -32768, 32767));
        }
    }
    if (d.playing && d.pos >= d.end) d.playing = false;
    if (d.playing || d.paused) d.head = int32_t(d.pos / kFramesPerSector);
}

const Track* track(const Drive& d, int n) {
    if (n < 1 || n > int(d.tracks.size())) return nullptr;
    return &d.tracks[size_t(n - 1)];
}

int32_t current_sector(const Drive& d) { return (d.playing || d.paused) ? int32_t(d.pos / kFramesPerSector) : d.head; }

// Fills an IOCTL input control block; the status word's error part.
uint16_t ioctl_input(Drive& d, uint8_t* cb, size_t room) {
    auto need = [&](size_t n) { return room >= n; };
    switch (cb[0]) {
    case 1:  // head location
        if (!need(6)) return kErrGeneral;
        if (cb[1] == 1) put_u32le(cb + 2, redbook(current_sector(d)));
        else put_u32le(cb + 2, uint32_t(current_sector(d)));
        return 0;
    case 4:  // audio channel info
        if (!need(9)) return kErrGeneral;
        std::memcpy(cb + 1, d.channels, 8);
        return 0;
    case 6:  // device status: door unlocked/locked, cooked and raw, audio
        if (!need(5)) return kErrGeneral;
        put_u32le(cb + 1, (d.locked ? 0u : 0x02u) | 0x04u | 0x10u | 0x200u);
        return 0;
    case 9:  // media changed
        if (!need(2)) return kErrGeneral;
        cb[1] = 1;
        return 0;
    case 10:  // audio disk info
        if (!need(7)) return kErrGeneral;
        cb[1] = 1;
        cb[2] = uint8_t(d.tracks.size());
        put_u32le(cb + 3, redbook(d.leadout));
        return 0;
    case 11: {  // audio track info
        if (!need(7)) return kErrGeneral;
        const Track* t = track(d, cb[1]);
        if (!t) return kErrGeneral;
        put_u32le(cb + 2, redbook(t->start));
        cb[6] = t->data ? 0x40 : 0x00;
        return 0;
    }
    case 12: {  // audio Q-channel info
        if (!need(11)) return kErrGeneral;
        int32_t s = current_sector(d);
        int n = 0;
        for (size_t i = 0; i < d.tracks.size(); ++i)
            if (s >= d.tracks[i].start) n = int(i) + 1;
        const Track* t = track(d, n);
        int32_t in_track = t ? s - t->start : 0;
        uint32_t rel = redbook(in_track - 150), abs = redbook(s);
        cb[1] = uint8_t(((t && t->data) ? 0x40 : 0x00) | 0x01);
        cb[2] = uint8_t(n);
        cb[3] = 1;
        cb[4] = uint8_t(rel >> 16), cb[5] = uint8_t(rel >> 8), cb[6] = uint8_t(rel);
        cb[7] = 0;
        cb[8] = uint8_t(abs >> 16), cb[9] = uint8_t(abs >> 8), cb[10] = uint8_t(abs);
        return 0;
    }
    case 14:  // UPC code: this disc has none
        if (!need(11)) return kErrGeneral;
        std::memset(cb + 1, 0, 10);
        return 0;
    default: return kErrUnknownCommand;
    }
}

uint16_t ioctl_output(Drive& d, const uint8_t* cb, size_t room) {
    switch (cb[0]) {
    case 0:  // eject
    case 2:  // reset
    case 5:  // close tray
        d.playing = d.paused = false;
        return 0;
    case 1:  // lock or unlock the door
        if (room < 2) return kErrGeneral;
        d.locked = cb[1] != 0;
        return 0;
    case 3:  // audio channel control
        if (room < 9) return kErrGeneral;
        std::memcpy(d.channels, cb + 1, 8);
        return 0;
    default: return kErrUnknownCommand;
    }
}

// Low-memory span [addr, addr + n) or null when it leaves the first megabyte.
uint8_t* low(uint32_t addr, size_t n) {
    if (addr >= kLowMemorySize || n > kLowMemorySize - addr) return nullptr;
    return low_memory() + addr;
}

uint16_t device_request(Drive& d, uint8_t* h, uint8_t unit_drive) {
    uint8_t command = h[2];
    CdromRequest rec;
    size_t hlen = std::clamp<size_t>(h[0], 13, 32);
    rec.header.assign(h, h + hlen);
    // Control blocks are written whole, whatever the transfer count says
    // (the largest is 11 bytes); the count only limits what is recorded.
    constexpr size_t kControlRoom = 16;
    uint8_t* cb = nullptr;
    size_t room = kControlRoom;
    if (command == 3 || command == 12) {
        uint32_t far = u32le(h + 14);
        cb = low((far >> 16) * 16 + (far & 0xFFFF), kControlRoom);
        if (cb) rec.control.assign(cb, cb + std::min<size_t>(u16le(h + 18), kControlRoom));
    }
    if (d.recorder) d.recorder(rec);
    if (unit_drive != kCdromDrive || h[1] != 0) return kError | kErrUnknownUnit;
    uint16_t err = 0;
    switch (command) {
    case 3: err = cb ? ioctl_input(d, cb, room) : kErrGeneral; break;
    case 12: err = cb ? ioctl_output(d, cb, room) : kErrGeneral; break;
    case 131: {  // seek
        int32_t s = int32_t(u32le(h + 20));
        if (h[13] == 1) s = from_redbook(uint32_t(s));
        d.playing = d.paused = false;
        d.head = std::clamp(s, 0, d.leadout);
        break;
    }
    case 132: {  // play audio
        int32_t s = int32_t(u32le(h + 14));
        if (h[13] == 1) s = from_redbook(uint32_t(s));
        int32_t n = int32_t(u32le(h + 18));
        if (s < 0 || s >= d.leadout || n < 0) {
            err = kErrGeneral;
            break;
        }
        int32_t e = int32_t(std::min<int64_t>(int64_t(s) + n, d.leadout));
        d.pos = int64_t(s) * kFramesPerSector;
        d.end = int64_t(e) * kFramesPerSector;
        d.playing = n > 0;
        d.paused = false;
        d.head = s;
        // The first track's file is read now rather than at the first pull.
        for (const auto& t : d.tracks)
            if (t.file >= 0 && s >= t.start && s < t.start + t.sectors) d.files[size_t(t.file)].load();
        break;
    }
    case 133:  // stop: pauses a play, a second stop ends it
        if (d.playing) {
            d.playing = false;
            d.paused = true;
        } else {
            d.paused = false;
        }
        d.head = int32_t(d.pos / kFramesPerSector);
        break;
    case 136:  // resume
        if (!d.paused) {
            err = kErrGeneral;
            break;
        }
        d.paused = false;
        d.playing = d.pos < d.end;
        break;
    default: err = kErrUnknownCommand;
    }
    uint16_t status = kDone | (d.playing ? kBusy : 0);
    if (err) status |= kError | err;
    return status;
}

bool service(Regs& r) {
    Drive& d = drive();
    if (!d.attached) return false;
    if (r.ax() == 0x1500) {
        r.set_bx(1);
        r.set_cx(kCdromDrive);
        return true;
    }
    if (r.ax() == 0x1510) {
        uint8_t* h = low(uint32_t(r.es) * 16 + r.bx(), 32);
        if (!h) {
            r.carry = true;
            return true;
        }
        put_u16le(h + 3, device_request(d, h, uint8_t(r.cx())));
        return true;
    }
    return false;
}

void install(Drive& d) {
    if (!d.registered) {
        register_service(0x2F, service);
        d.registered = true;
    }
    if (d.source < 0) {
        d.source = add_audio_source(pull);
        // The drive falls silent when the program ends.
        on_quit([] {
            Drive& dr = drive();
            if (dr.source >= 0) remove_audio_source(dr.source);
            dr.source = -1;
        });
    }
    d.attached = true;
}

}  // namespace

bool cdrom_attach_folder(const std::string& folder) {
    Drive& d = drive();
    d.attach_tried = true;
    std::ifstream toc(folder + "/disc.toc");
    if (!toc) return false;
    // Every limit is checked line by line before the next line is read; track
    // files are only looked at (their headers), never read here.
    std::vector<Track> tracks;
    std::vector<TrackFile> files;
    std::map<std::string, int> file_index;
    int64_t total = 0;
    std::string line;
    while (std::getline(toc, line)) {
        if (auto c = line.find('#'); c != std::string::npos) line.resize(c);
        std::istringstream in(line);
        int n;
        std::string kind, arg;
        if (!(in >> n >> kind >> arg)) continue;
        if (n != int(tracks.size()) + 1 || n > 99) return false;  // tracks in order from 1, at most 99
        Track t;
        if (kind == "data") {
            t.data = true;
            long n = std::strtol(arg.c_str(), nullptr, 10);
            t.sectors = int32_t(std::clamp<long>(n, 1, kMaxTrackSectors));
        } else if (kind == "audio") {
            // Track files are plain names inside the disc's folder.
            if (arg.find('/') != std::string::npos || arg.find("..") != std::string::npos) return false;
            auto [it, fresh] = file_index.emplace(arg, int(files.size()));
            if (fresh) {
                TrackFile f;
                f.path = folder + "/" + arg;
                if (!read_wav_header(f)) return false;
                files.push_back(std::move(f));
            }
            t.file = it->second;
            size_t frames = files[size_t(t.file)].frames();
            t.sectors = std::max<int32_t>(1, int32_t((frames + kFramesPerSector - 1) / kFramesPerSector));
        } else {
            return false;
        }
        total += t.sectors;
        if (total > kMaxDiscSectors) return false;
        tracks.push_back(std::move(t));
    }
    if (tracks.empty()) return false;
    d.tracks = std::move(tracks);
    d.files = std::move(files);
    layout(d);
    install(d);
    return true;
}

void cdrom_attach_tracks(const std::vector<CdromTestTrack>& tracks) {
    Drive& d = drive();
    d.attach_tried = true;
    d.tracks.clear();
    d.files.clear();
    for (const auto& t : tracks) {
        Track tr;
        tr.data = t.data;
        tr.sectors = t.sectors;
        d.tracks.push_back(std::move(tr));
    }
    layout(d);
    install(d);
}

void cdrom_attach() {
    Drive& d = drive();
    if (d.attach_tried) return;
    d.attach_tried = true;
    const char* folder = std::getenv("VOSK_CDROM");
    if (!folder || !*folder) return;
    std::error_code ec;
    // No folder, no drive; a folder whose disc cannot be read is worth a word.
    if (std::filesystem::is_directory(folder, ec) && !cdrom_attach_folder(folder)) {
        const std::string why = std::string("cannot read the disc in ") + folder + "/disc.toc; no CD drive";
        std::fprintf(stderr, "%s\n", fatal_error_line("", why).c_str());
    }
}

void cdrom_detach() {
    Drive& d = drive();
    d.attached = false;
    d.tracks.clear();
    d.files.clear();
    layout(d);
    if (d.source >= 0) remove_audio_source(d.source);
    d.source = -1;
}

bool cdrom_present() { return drive().attached; }
size_t cdrom_audio_bytes_held() {
    size_t n = 0;
    for (const auto& f : drive().files) n += f.bytes.size();
    return n;
}
void cdrom_set_recorder(std::function<void(const CdromRequest&)> recorder) { drive().recorder = std::move(recorder); }
bool cdrom_playing() { return drive().playing; }
int32_t cdrom_head_sector() { return current_sector(drive()); }

void cdrom_advance_sectors(int32_t sectors) {
    Drive& d = drive();
    if (!d.playing) return;
    d.pos = std::min<int64_t>(d.pos + int64_t(sectors) * kFramesPerSector, d.end);
    if (d.pos >= d.end) d.playing = false;
}

}  // namespace pc
