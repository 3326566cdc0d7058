// The sample-mixing kit: see modkit.h.
#include "platform/soundkit/modkit.h"

#include "platform/machine.h"
#include "platform/pc.h"

#include <algorithm>
#include <vector>

namespace pc {

// Shared by the program, through mod_voice_play and mod_voice_stop, and by mod_poll, which moves
// the positions on; the program's changes therefore happen inside an IrqGuard.
ModVoice mod_voices[kModMaxVoices];

namespace {

constexpr int kTickFrames = kAudioRate / 70;  // 315 frames a 70 Hz tick
// Four ticks, 1260 frames or about 57 ms: the most sound mod_poll leaves waiting.
constexpr size_t kMaxBuffered = kTickFrames * 4;

struct Kit {
    bool running = false;
    bool card_absent = false;
    int voices = 0;
    int source = -1;
    std::vector<int16_t> fifo;  // mono frames mixed ahead, oldest first
    size_t head = 0;            // first unread frame in fifo
};

// Never destroyed: the machine may still pull audio while the program ends.
Kit& kit() {
    static Kit* k = new Kit;
    return *k;
}

// CLI/STI around the kit's own voice changes; keeps an outer CLI in place.
struct IrqGuard {
    // Read before the constructor body disables interrupts, so a nested guard sees false here and
    // leaves them off for the outer one.
    bool was = irq_enabled();
    IrqGuard() { irq_disable(); }
    ~IrqGuard() {
        if (was) irq_enable();
    }
};

size_t buffered(const Kit& k) { return k.fifo.size() - k.head; }

// Adds each mono frame to both channels of what `stereo` already holds, saturating. When fewer
// frames are ready than asked for, the rest of the buffer stays as it was.
void pull(int16_t* stereo, size_t frames) {
    Kit& k = kit();
    size_t n = std::min(frames, buffered(k));
    for (size_t i = 0; i < n; ++i) {
        int32_t s = k.fifo[k.head + i];
        for (int c = 0; c < 2; ++c) {
            int32_t v = stereo[2 * i + c] + s;
            stereo[2 * i + c] = int16_t(std::clamp<int32_t>(v, -32768, 32767));
        }
    }
    k.head += n;
    if (k.head == k.fifo.size()) {
        k.fifo.clear();
        k.head = 0;
    }
}

// One output frame of one voice, moving it on.
int32_t voice_frame(ModVoice& v) {
    if (!v.position || !v.end || v.position >= v.end) return 0;
    int32_t out = int32_t(*v.position) * int32_t(v.volume);
    v.frac += v.step;
    // Whole bytes move the position; the low 16 bits stay in frac, so a fractional step loses
    // nothing from frame to frame.
    size_t advance = v.frac >> 16;
    v.frac &= 0xFFFF;
    size_t remaining = size_t(v.end - v.position);
    if (advance < remaining) {
        v.position += advance;
    } else if (v.loop && v.loop < v.end) {
        size_t span = size_t(v.end - v.loop);
        // The overshoot carries into the loop: with remaining 1, advance 3 and a 100-byte loop,
        // play goes on at loop + 2. The modulo covers a step longer than the loop.
        v.position = v.loop + (advance - remaining) % span;
    } else {
        v.position = v.end;
    }
    return out;
}

}  // namespace

int mod_start(const void* /*module*/, int voices, int /*rate*/, int /*port*/, int /*irq*/, int /*dma*/, int /*mode*/) {
    Kit& k = kit();
    if (k.card_absent) return -1;
    // Removes the old audio source first; otherwise pull would stay registered twice and the first
    // id would be lost.
    if (k.running) mod_stop();
    {
        IrqGuard g;
        for (auto& v : mod_voices) v = ModVoice{};
        k.voices = std::clamp(voices, 0, kModMaxVoices);
        k.fifo.clear();
        k.head = 0;
        k.running = true;
    }
    k.source = add_audio_source(pull);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        on_quit([] { mod_stop(); });  // a program that ends without stopping the card
    }
    return 0;
}

void mod_stop() {
    Kit& k = kit();
    if (!k.running) return;
    {
        IrqGuard g;
        for (auto& v : mod_voices) v = ModVoice{};
        k.running = false;
        k.fifo.clear();
        k.head = 0;
    }
    if (k.source >= 0) remove_audio_source(k.source);
    k.source = -1;
}

void mod_poll() {
    Kit& k = kit();
    if (!k.running) return;
    // Read frames are dropped only once they make up half the fifo, so an erase never moves more
    // than it frees. Undrained, the fifo grows to 2520 frames, then shrinks to the newest 1260.
    if (k.head > 0 && k.head >= k.fifo.size() / 2) {
        k.fifo.erase(k.fifo.begin(), k.fifo.begin() + std::ptrdiff_t(k.head));
        k.head = 0;
    }
    for (int i = 0; i < kTickFrames; ++i) {
        int32_t acc = 0;
        for (int v = 0; v < k.voices; ++v) acc += voice_frame(mod_voices[v]);
        // One voice at full scale gives -128 * 64 * 2 = -16384, so two reach the 16-bit limit and
        // larger sums clip.
        k.fifo.push_back(int16_t(std::clamp<int32_t>(acc * 2, -32768, 32767)));
    }
    // Nobody drains (no output running): keep only the newest frames.
    if (buffered(k) > kMaxBuffered) k.head = k.fifo.size() - kMaxBuffered;
}

void mod_voice_poll() { detail::point(detail::kCostKeyPoll); }

void mod_voice_play(int voice, const void* sample) {
    Kit& k = kit();
    if (!sample || voice < 0 || voice >= kModMaxVoices) return;
    (void)k;
    const auto* s = static_cast<const ModSampleHead*>(sample);
    uint32_t period = s->period ? s->period : 1;
    IrqGuard g;
    ModVoice& v = mod_voices[voice];
    // Period 428 gives 24856, about 0.38 source bytes per output frame. The 64-bit product keeps
    // the shifted clock from overflowing, and a period of 0 was taken as 1 above to avoid dividing
    // by zero.
    v.step = uint32_t((uint64_t(kModClock) << 16) / (uint64_t(period) * uint64_t(kAudioRate)));
    v.frac = 0;
    v.position = s->data;
    v.end = s->data ? s->data + s->length : nullptr;
    // loop == end makes the sample play once and then fall silent.
    v.loop = v.end;
    v.volume = uint16_t(std::min<uint32_t>(s->volume, 64));
}

void mod_voice_stop(int voice) {
    if (voice < 0 || voice >= kModMaxVoices) return;
    IrqGuard g;
    ModVoice& v = mod_voices[voice];
    v.position = v.end = v.loop = nullptr;
}

int mod_detect_card(uint16_t* port, uint8_t* irq, uint8_t* dma) {
    if (kit().card_absent) return -1;
    if (port) *port = 0x220;
    if (irq) *irq = 5;
    if (dma) *dma = 1;
    return 0;
}

bool mod_running() { return kit().running; }
void mod_set_card_absent(bool absent) { kit().card_absent = absent; }
size_t mod_buffered_frames() { return buffered(kit()); }

}  // namespace pc
