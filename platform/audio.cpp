// The audio output: a pull mixer on the main thread.  At defined points the
// machine asks every source for the frames the clock has moved on by (plus a
// short lead in the window, where SDL's audio thread drains the queue);
// headless, the mix goes to the WAV capture named by VOSK_WAV.
#include "platform/machine.h"

#include "platform/bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace pc {
namespace detail {

namespace {

std::map<int, AudioSource>& sources() {
    static auto* s = new std::map<int, AudioSource>;  // outlives the exit handlers
    return *s;
}
int g_next_id = 1;

constexpr uint64_t kChunk = 256;  // frames: smallest pull headless (the WAV capture)
constexpr uint64_t kStep = kAudioStepFrames;
constexpr uint64_t kLead = kAudioLeadFrames;
constexpr uint64_t kMaxPull = 4096;

uint64_t frames_at(Units t) { return uint64_t((unsigned __int128)t * kAudioRate / kUnitsPerSecond); }
Units time_of(uint64_t frames) {
    return Units(((unsigned __int128)frames * kUnitsPerSecond + kAudioRate - 1) / kAudioRate);
}

}  // namespace

struct Audio {
    uint64_t mixed = 0;  // frames pulled so far, on the machine clock
    bool wav_wanted = false;
    std::string wav_path;
    FILE* wav = nullptr;
    uint64_t wav_bytes = 0;  // data bytes in the file
    bool device = false;     // SDL device open
    bool suspended = false;
};

namespace {

Audio& A() {
    Machine& M = m_raw();
    if (!M.audio) M.audio = std::make_shared<Audio>();
    return *M.audio;
}

void wav_header(uint8_t* h, uint64_t data_bytes) {
    uint32_t d = uint32_t(std::min<uint64_t>(data_bytes, 0xFFFFFFFFu - 36));
    std::memcpy(h, "RIFF", 4);
    put_u32le(h + 4, 36 + d);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put_u32le(h + 16, 16);
    put_u16le(h + 20, 1);
    put_u16le(h + 22, 2);
    put_u32le(h + 24, kAudioRate);
    put_u32le(h + 28, kAudioRate * 4);
    put_u16le(h + 32, 4);
    put_u16le(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put_u32le(h + 40, d);
}

// Opens the capture: a file of our own format is continued (a parent and
// the programs it starts make one recording), anything else is replaced.
bool wav_open(Audio& a) {
    if (a.wav) return true;
    if (!a.wav_wanted) return false;
    FILE* f = ::fopen(a.wav_path.c_str(), "r+b");
    if (f) {
        uint8_t h[44], want[44];
        wav_header(want, 0);
        if (std::fread(h, 1, 44, f) == 44 && std::memcmp(h, want, 4) == 0 && std::memcmp(h + 8, want + 8, 28) == 0 &&
            std::memcmp(h + 36, "data", 4) == 0) {
            std::fseek(f, 0, SEEK_END);
            long end = std::ftell(f);
            a.wav_bytes = end > 44 ? uint64_t(end - 44) & ~uint64_t(3) : 0;
            std::fseek(f, long(44 + a.wav_bytes), SEEK_SET);
            a.wav = f;
            return true;
        }
        std::fclose(f);
    }
    f = ::fopen(a.wav_path.c_str(), "w+b");
    if (!f) {
        std::fprintf(stderr, "%s: cannot write '%s'\n", program_label(), a.wav_path.c_str());
        a.wav_wanted = false;
        return false;
    }
    uint8_t h[44];
    wav_header(h, 0);
    std::fwrite(h, 1, 44, f);
    a.wav = f;
    a.wav_bytes = 0;
    return true;
}

void wav_close(Audio& a) {
    if (!a.wav) return;
    uint8_t h[44];
    wav_header(h, a.wav_bytes);
    std::fflush(a.wav);
    std::fseek(a.wav, 0, SEEK_SET);
    std::fwrite(h, 1, 44, a.wav);
    std::fclose(a.wav);
    a.wav = nullptr;
}

bool pumping(const Audio& a) {
    if (a.suspended) return false;
    if (m_raw().headless) return a.wav_wanted || !sources().empty();
    return a.device && !sources().empty();
}

}  // namespace

void audio_reset() {
    Audio& a = A();
    wav_close(a);
    a = Audio();
    if (const char* w = ::getenv("VOSK_WAV"); w && *w && m_raw().headless) {
        a.wav_wanted = true;
        a.wav_path = w;
    }
    a.mixed = frames_at(m_raw().now);
}

Units audio_next_due() {
    Audio& a = A();
    if (!pumping(a)) return ~Units(0);
    uint64_t lead = m_raw().headless ? 0 : kLead;
    uint64_t due = a.mixed + (m_raw().headless ? kChunk : kStep);
    return due > lead ? time_of(due - lead) : 0;
}

namespace {
void pump(bool ask_sources);
}

void audio_pump() { pump(true); }

namespace {

void pump(bool ask_sources) {
    Machine& M = m_raw();
    Audio& a = A();
    if (!pumping(a)) {
        a.mixed = frames_at(M.now);
        return;
    }
    uint64_t target = frames_at(M.now) + (M.headless ? 0 : kLead);
    if (target <= a.mixed) return;
    if (!M.headless && host::audio_queued_frames() > 4 * kLead) {
        // The device runs behind the clock: skip rather than pile up latency.
        a.mixed = target;
        return;
    }
    if (target - a.mixed > uint64_t(kAudioRate)) a.mixed = target - kAudioRate;
    std::vector<int16_t> buf;
    while (a.mixed < target) {
        uint64_t n = std::min(target - a.mixed, kMaxPull);
        buf.assign(size_t(n) * 2, 0);
        if (ask_sources)
            for (auto& [id, src] : sources())
                if (src) src(buf.data(), size_t(n));
        a.mixed += n;
        if (M.headless) {
            if (wav_open(a)) {
                std::fwrite(buf.data(), 4, size_t(n), a.wav);
                const uint64_t second = uint64_t(kAudioRate) * 4;
                const bool crossed = (a.wav_bytes / second) != ((a.wav_bytes + n * 4) / second);
                a.wav_bytes += n * 4;
                if (crossed) {
                    // Keep the header current, so a run that is killed
                    // still leaves a playable file.
                    uint8_t h[44];
                    wav_header(h, a.wav_bytes);
                    std::fseek(a.wav, 0, SEEK_SET);
                    std::fwrite(h, 1, 44, a.wav);
                    std::fseek(a.wav, 0, SEEK_END);
                }
            }
        } else {
            host::audio_queue(buf.data(), size_t(n));
        }
    }
}

}  // namespace

void audio_finish(bool live) {
    Machine& M = m_raw();
    Audio& a = A();
    if (M.headless && pumping(a)) pump(live);
    wav_close(a);
}

void audio_suspend() {
    Audio& a = A();
    if (m_raw().headless && pumping(a)) audio_pump();
    wav_close(a);
    a.suspended = true;
}

uint64_t audio_mixed_frames() { return A().mixed; }

void audio_resume() {
    Audio& a = A();
    a.suspended = false;
    a.mixed = frames_at(m_raw().now);
    recompute_next_event();
}

}  // namespace detail

using namespace detail;

int add_audio_source(AudioSource source) {
    Machine& M = m();
    int id = g_next_id++;
    Audio& a = A();
    if (sources().empty() && !a.wav_wanted) a.mixed = frames_at(M.now);
    sources()[id] = std::move(source);
    if (!M.headless && !a.device) a.device = host::audio_open();
    recompute_next_event();
    return id;
}

void remove_audio_source(int id) {
    m();
    sources().erase(id);
    recompute_next_event();
}

}  // namespace pc
