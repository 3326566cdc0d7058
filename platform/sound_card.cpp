// The emulated ISA sound card's DSP: reset handshake, commands and their
// argument bytes, direct and DMA transfers (8-bit and ADPCM, normal and
// high-speed), silence, the end-of-transfer interrupt and the output stage.
#include "platform/sound_card.h"

#include "platform/ascii.h"
#include "platform/bytes.h"
#include "platform/machine.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>

namespace pc::detail {

struct SoundCard {
    SoundCardConfig cfg;
    bool claimed = false;

    // DSP
    bool reset_high = false;
    bool in_reset = false;
    EventId reset_event = 0;
    std::deque<uint8_t> out;  // bytes for base + 0Ah
    uint8_t last_out = 0xFF;
    uint8_t command = 0;
    int args_wanted = -1;  // -1: no command being collected
    std::vector<uint8_t> args;
    uint8_t time_constant = 0;
    uint16_t block_size = 0;  // 48h
    bool speaker = false;
    bool irq_pending = false;  // raised, not yet acknowledged at base + 0Eh

    // The current transfer.
    enum class Kind { none, output, input, silence };
    struct Transfer {
        Kind kind = Kind::none;
        bool high_speed = false;
        int codec = 0;  // 0 8-bit, 4 / 3 / 2 bits per ADPCM code
        bool reference = false;
        uint32_t bytes = 0;  // DMA bytes (count + 1); silence: 0
        uint32_t samples = 0;
        uint32_t fetched = 0;
        uint32_t address = 0;  // physical address of the first byte
        Units start = 0;
        uint32_t period_us = 0;  // 256 - time constant: microseconds per sample
        bool paused = false;
        Units paused_at = 0;
        bool starved = false;  // the DMA channel stopped giving bytes
        EventId end_event = 0;
        std::vector<uint8_t> levels;  // decoded samples so far
    } t;
    // ADPCM decoder (kept across the blocks of one sound).
    int adpcm_level = 128, adpcm_step = 1;

    // Output stage: the DAC's level, rendered into frames of the mixer.
    uint8_t level = 0x80;
    uint64_t rendered = 0;  // frames rendered so far (mixer frame index)
    std::deque<int16_t> frames;
    int16_t held = 0;        // the last frame handed to the mixer
    bool rendering = false;  // the output is in the mix

    std::vector<SoundEvent> log;
};

namespace {

constexpr size_t kLogMax = 1 << 20;
int g_source = 0;  // the card's mixer source (the mixer outlives a reset)

SoundCard& C() {
    Machine& M = m_raw();
    if (!M.sound_card) M.sound_card = std::make_shared<SoundCard>();
    return *M.sound_card;
}

void log_event(SoundEvent e) {
    SoundCard& c = C();
    if (c.log.size() < kLogMax) c.log.push_back(std::move(e));
}

bool has_high_speed(int model) { return model == 2 || model == 3 || model == 4; }

std::pair<uint8_t, uint8_t> dsp_version(int model) {
    switch (model) {
    case 2: return {3, 1};
    case 3: return {2, 1};
    case 4: return {3, 2};
    default: return {1, 5};
    }
}

int pic_line(int irq) { return irq == 2 ? 9 : irq; }

uint64_t frame_at(Units t) { return uint64_t((unsigned __int128)t * kAudioRate / kUnitsPerSecond); }
Units frame_time(uint64_t k) { return Units(((unsigned __int128)k * kUnitsPerSecond + kAudioRate - 1) / kAudioRate); }
// Machine time of sample i of a transfer.
Units sample_time(const SoundCard::Transfer& t, uint64_t i) {
    return t.start + Units(((unsigned __int128)i * t.period_us * kUnitsPerSecond + 999999) / 1000000);
}

// ---- ADPCM: codes of `bits` bits (sign, then magnitude), high bits first;
// the step doubles after a largest magnitude and halves after a zero one.
void adpcm_decode(SoundCard& c, int bits, int code) {
    const int mag_bits = bits - 1;
    const int max_mag = (1 << mag_bits) - 1;
    const int mag = code & max_mag;
    const bool negative = (code >> mag_bits) & 1;
    const int delta = mag * c.adpcm_step + (c.adpcm_step >> 1);
    c.adpcm_level = std::clamp(c.adpcm_level + (negative ? -delta : delta), 0, 255);
    if (mag == max_mag && c.adpcm_step < (bits == 4 ? 8 : 16)) c.adpcm_step <<= 1;
    else if (mag == 0 && c.adpcm_step > 1) c.adpcm_step >>= 1;
    c.t.levels.push_back(uint8_t(c.adpcm_level));
}

void decode_byte(SoundCard& c, uint8_t b) {
    SoundCard::Transfer& t = c.t;
    if (t.codec == 0) {
        t.levels.push_back(b);
        return;
    }
    if (t.reference && t.fetched == 1) {  // the first byte is the starting sample
        c.adpcm_level = b;
        c.adpcm_step = 1;
        t.levels.push_back(b);
        return;
    }
    switch (t.codec) {
    case 4:
        adpcm_decode(c, 4, b >> 4);
        adpcm_decode(c, 4, b & 15);
        break;
    case 3:  // 2.6 bits: 3, 3, then 2
        adpcm_decode(c, 3, b >> 5);
        adpcm_decode(c, 3, (b >> 2) & 7);
        adpcm_decode(c, 2, b & 3);
        break;
    default:
        for (int s = 6; s >= 0; s -= 2) adpcm_decode(c, 2, (b >> s) & 3);
    }
}

// Takes bytes from the DMA channel until sample `want` is decoded (or the
// transfer's bytes are all taken, or the channel gives no more).
void fetch_until(SoundCard& c, uint64_t want) {
    SoundCard::Transfer& t = c.t;
    if (t.kind != SoundCard::Kind::output) return;
    while (t.levels.size() <= want && t.fetched < t.bytes) {
        uint8_t b = 0;
        if (dma_transfer(c.cfg.dma, &b, 1) == 0) {
            t.starved = true;
            return;
        }
        ++t.fetched;
        decode_byte(c, b);
    }
}

int16_t frame_value(const SoundCard& c, uint8_t level) {
    return c.speaker ? int16_t((int(level) - 128) * 256) : int16_t(0);
}

// Renders the card's output up to frame `until` with the state as it is.
void render_to(SoundCard& c, uint64_t until) {
    if (!c.rendering) return;
    SoundCard::Transfer& t = c.t;
    for (uint64_t k = c.rendered; k < until; ++k) {
        uint8_t level = c.level;
        const Units at = frame_time(k);
        if (t.kind == SoundCard::Kind::silence && at >= t.start) level = 0x80;
        if (t.kind == SoundCard::Kind::output && !t.paused && at >= t.start) {
            const uint64_t i = uint64_t((unsigned __int128)(at - t.start) * 1000000 /
                                        ((unsigned __int128)t.period_us * kUnitsPerSecond));
            fetch_until(c, std::min<uint64_t>(i, t.samples - 1));
            if (!t.levels.empty()) level = t.levels[std::min<size_t>(size_t(i), t.levels.size() - 1)];
        }
        c.frames.push_back(frame_value(c, level));
    }
    c.rendered = std::max(c.rendered, until);
}

void render_now(SoundCard& c) { render_to(c, frame_at(m_raw().now)); }

// The mixer's pull: the frames from the mixer's position on.
void mix(int16_t* stereo, size_t n) {
    Machine& M = m_raw();
    if (!M.sound_card) return;
    SoundCard& c = *M.sound_card;
    const uint64_t first = audio_mixed_frames();
    // Never ahead of the clock: what the card does next is not known yet.
    render_to(c, std::min<uint64_t>(first + n, frame_at(M.now)));
    // In the window the mixer runs a little ahead of the clock: frames the
    // card made for a time the mixer has passed play that much late instead
    // of being lost (at most a tenth of a second of them are kept).
    const size_t keep = n + size_t(kAudioRate / 10);
    if (c.frames.size() > keep) c.frames.erase(c.frames.begin(), c.frames.begin() + long(c.frames.size() - keep));
    const uint64_t front = c.rendered - c.frames.size();
    const uint64_t lead_in = front > first ? front - first : 0;
    for (size_t i = 0; i < n; ++i) {
        int16_t v;
        if (i < lead_in) {
            v = frame_value(c, c.level);
        } else if (c.frames.empty()) {
            v = c.held;  // the window's clock lagged the mixer: hold the last frame
        } else {
            v = c.held = c.frames.front();
            c.frames.pop_front();
        }
        for (int ch = 0; ch < 2; ++ch) {
            int16_t& s = stereo[i * 2 + size_t(ch)];
            s = int16_t(std::clamp(int(s) + int(v), -32768, 32767));
        }
    }
}

void start_rendering(SoundCard& c) {
    if (c.rendering) return;
    c.rendering = true;
    c.rendered = frame_at(m_raw().now);
    c.frames.clear();
    if (!g_source) g_source = add_audio_source(mix);
}

void raise_card_irq(SoundCard& c) {
    if (!c.cfg.irq_wired || c.irq_pending) return;
    c.irq_pending = true;
    raise_irq(pic_line(c.cfg.irq));
    log_event({SoundEventKind::interrupt, m_raw().now, 0, uint8_t(c.cfg.irq), {}, 0, 0});
}

void finish_transfer(SoundCard& c);

void schedule_end(SoundCard& c, Units when) {
    cancel_event(c.t.end_event);
    c.t.end_event = schedule_event(when, [] { finish_transfer(C()); });
}

void try_finish_starved(int) {
    SoundCard& c = C();
    if (c.t.kind == SoundCard::Kind::none || !c.t.starved || !dma_ready(c.cfg.dma)) return;
    c.t.starved = false;
    finish_transfer(c);
}

void finish_transfer(SoundCard& c) {
    SoundCard::Transfer& t = c.t;
    t.end_event = 0;
    render_now(c);
    if (t.kind == SoundCard::Kind::output) {
        fetch_until(c, t.samples);
        if (t.fetched < t.bytes) return;  // waits for the channel (try_finish_starved)
        if (!t.levels.empty()) c.level = t.levels.back();
    } else if (t.kind == SoundCard::Kind::input) {
        while (t.fetched < t.bytes) {
            uint8_t b = 0x80;  // nothing at the input: silence
            if (dma_transfer(c.cfg.dma, &b, 1) == 0) {
                t.starved = true;
                return;
            }
            ++t.fetched;
        }
    }
    if (t.kind != SoundCard::Kind::silence)
        log_event({SoundEventKind::block, m_raw().now, 0, uint8_t(c.cfg.dma), {}, t.address, t.fetched});
    t = SoundCard::Transfer();
    raise_card_irq(c);
    recompute_next_event();
}

void start_transfer(SoundCard& c, SoundCard::Kind kind, uint32_t count, int codec, bool reference, bool high_speed) {
    render_now(c);
    start_rendering(c);
    if (c.t.kind != SoundCard::Kind::none) cancel_event(c.t.end_event);
    SoundCard::Transfer& t = c.t;
    t = SoundCard::Transfer();
    t.kind = kind;
    t.high_speed = high_speed;
    t.codec = codec;
    t.reference = reference;
    t.start = m_raw().now;
    t.period_us = 256u - c.time_constant;
    const uint32_t n = count + 1;
    if (kind == SoundCard::Kind::silence) {
        t.samples = n;
    } else {
        t.bytes = n;
        t.address = dma_position(c.cfg.dma);
        const uint32_t per_byte = codec == 0 ? 1 : codec == 4 ? 2 : codec == 3 ? 3 : 4;
        t.samples = reference && codec ? 1 + (n - 1) * per_byte : n * per_byte;
    }
    schedule_end(c, sample_time(t, t.samples));
}

void dsp_reset(SoundCard& c) {
    render_now(c);
    if (c.t.kind != SoundCard::Kind::none) cancel_event(c.t.end_event);
    c.t = SoundCard::Transfer();
    c.out.clear();
    c.args_wanted = -1;
    c.args.clear();
    c.speaker = false;
    c.block_size = 0;
    c.adpcm_level = 128;
    c.adpcm_step = 1;
    c.level = 0x80;
}

int args_of(uint8_t cmd) {
    switch (cmd) {
    case 0x10:
    case 0x40: return 1;
    case 0x14:
    case 0x16:
    case 0x17:
    case 0x24:
    case 0x48:
    case 0x74:
    case 0x75:
    case 0x76:
    case 0x77:
    case 0x80: return 2;
    default: return 0;
    }
}

void execute(SoundCard& c) {
    const uint8_t cmd = c.command;
    const std::vector<uint8_t>& a = c.args;
    const uint32_t count = a.size() >= 2 ? u16le(a.data()) : 0;
    log_event({SoundEventKind::command, m_raw().now, 0, cmd, a, 0, 0});
    const bool hs = has_high_speed(c.cfg.model);
    switch (cmd) {
    case 0x10:
        render_now(c);
        start_rendering(c);
        c.level = a[0];
        break;
    case 0x14: start_transfer(c, SoundCard::Kind::output, count, 0, false, false); break;
    case 0x16: start_transfer(c, SoundCard::Kind::output, count, 2, false, false); break;
    case 0x17: start_transfer(c, SoundCard::Kind::output, count, 2, true, false); break;
    case 0x74: start_transfer(c, SoundCard::Kind::output, count, 4, false, false); break;
    case 0x75: start_transfer(c, SoundCard::Kind::output, count, 4, true, false); break;
    case 0x76: start_transfer(c, SoundCard::Kind::output, count, 3, false, false); break;
    case 0x77: start_transfer(c, SoundCard::Kind::output, count, 3, true, false); break;
    case 0x20: c.out.push_back(0x80); break;  // nothing at the input
    case 0x24: start_transfer(c, SoundCard::Kind::input, count, 0, false, false); break;
    case 0x40: c.time_constant = a[0]; break;
    case 0x48:
        if (hs) c.block_size = uint16_t(count);
        break;
    case 0x80: start_transfer(c, SoundCard::Kind::silence, count, 0, false, false); break;
    case 0x91:
        if (hs) start_transfer(c, SoundCard::Kind::output, c.block_size, 0, false, true);
        break;
    case 0x99:
        if (hs) start_transfer(c, SoundCard::Kind::input, c.block_size, 0, false, true);
        break;
    case 0xD0:
        if (c.t.kind != SoundCard::Kind::none && !c.t.paused) {
            render_now(c);
            c.t.paused = true;
            c.t.paused_at = m_raw().now;
            cancel_event(c.t.end_event);
            c.t.end_event = 0;
        }
        break;
    case 0xD4:
        if (c.t.kind != SoundCard::Kind::none && c.t.paused) {
            render_now(c);
            c.t.paused = false;
            c.t.start += m_raw().now - c.t.paused_at;
            schedule_end(c, sample_time(c.t, c.t.samples));
        }
        break;
    case 0xD1:
    case 0xD3:
        render_now(c);
        c.speaker = cmd == 0xD1;
        break;
    case 0xD8: c.out.push_back(c.speaker ? 0xFF : 0x00); break;
    case 0xE1: {
        auto [major, minor] = dsp_version(c.cfg.model);
        c.out.push_back(major);
        c.out.push_back(minor);
        break;
    }
    default: break;  // not a command of this card: passed over
    }
}

void dsp_write(SoundCard& c, uint8_t v) {
    if (c.in_reset) return;
    // A high-speed transfer takes no commands until it ends or a reset.
    if (c.t.kind != SoundCard::Kind::none && c.t.high_speed) return;
    if (c.args_wanted < 0) {
        c.command = v;
        c.args.clear();
        c.args_wanted = args_of(v);
    } else {
        c.args.push_back(v);
        --c.args_wanted;
    }
    if (c.args_wanted == 0) {
        c.args_wanted = -1;
        execute(c);
    }
}

uint8_t card_read(uint16_t port) {
    SoundCard& c = C();
    switch (port - c.cfg.port) {
    case 0x0A:
        if (!c.out.empty()) {
            c.last_out = c.out.front();
            c.out.pop_front();
        }
        return c.last_out;
    case 0x0C: return c.in_reset ? 0xFF : 0x7F;  // bit 7 clear: ready for a byte
    case 0x0E:
        c.irq_pending = false;  // reading the status acknowledges the interrupt
        return uint8_t((c.out.empty() ? 0x00 : 0x80) | 0x7F);
    default: return 0xFF;
    }
}

void card_write(uint16_t port, uint8_t value) {
    SoundCard& c = C();
    switch (port - c.cfg.port) {
    case 0x06:
        if (value & 1) {
            c.reset_high = true;
            c.in_reset = true;
            dsp_reset(c);
            cancel_event(c.reset_event);
        } else if (c.reset_high) {
            // The DSP answers AAh a little after the pulse ends.
            c.reset_high = false;
            c.reset_event = schedule_event(m_raw().now + us(20), [] {
                SoundCard& c = C();
                c.reset_event = 0;
                c.in_reset = false;
                c.out.clear();
                c.out.push_back(0xAA);
            });
        }
        break;
    case 0x0C: dsp_write(c, value); break;
    default: break;
    }
}

void install(SoundCard& c) {
    if (!c.cfg.present) return;
    claim_ports(c.cfg.port, uint16_t(c.cfg.port + 0x0F), card_read, card_write);
    c.claimed = true;
    dma_watch(c.cfg.dma, try_finish_starved);
}

void uninstall(SoundCard& c) {
    if (c.claimed) release_ports(c.cfg.port, uint16_t(c.cfg.port + 0x0F));
    c.claimed = false;
    if (c.cfg.dma >= 0 && c.cfg.dma < 4) dma_watch(c.cfg.dma, {});
}

}  // namespace

void sound_card_reset() {
    if (g_source) {
        remove_audio_source(g_source);
        g_source = 0;
    }
    Machine& M = m_raw();
    M.sound_card = std::make_shared<SoundCard>();
    SoundCard& c = *M.sound_card;
    if (const char* e = ::getenv("VOSK_SOUNDCARD"); e && *e) {
        std::string error;
        SoundCardConfig cfg;
        if (sound_card_parse(e, cfg, error)) c.cfg = cfg;
        else std::fprintf(stderr, "%s: VOSK_SOUNDCARD: %s\n", program_label(), error.c_str());
    }
    install(c);
}

void sound_card_on_dma_write(uint16_t port, uint8_t value) {
    Machine& M = m_raw();
    if (!M.sound_card) return;
    render_now(*M.sound_card);  // what played so far took its bytes before the change
    log_event({SoundEventKind::dma_write, M.now, port, value, {}, 0, 0});
}

}  // namespace pc::detail

namespace pc {

using namespace detail;

bool sound_card_parse(const std::string& text, SoundCardConfig& c, std::string& error) {
    SoundCardConfig out = c;
    const std::string t = lower(text);
    if (t == "none") {
        out.present = false;
        c = out;
        return true;
    }
    out.present = true;
    size_t i = 0;
    while (i < t.size()) {
        size_t end = t.find_first_of(", ", i);
        if (end == std::string::npos) end = t.size();
        const std::string item = t.substr(i, end - i);
        i = end + 1;
        if (item.empty()) continue;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq == std::string::npos ? 0 : eq);
        const std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
        char* stop = nullptr;
        const long n = std::strtol(value.c_str(), &stop, key == "port" ? 16 : 10);
        if (value.empty() || *stop) {
            error = "'" + item + "' is not a setting (port=220, irq=5, dma=1, model=4, wire=0 or none)";
            return false;
        }
        if (key == "port" && n >= 0x100 && n <= 0x3F0 && (n & 0xF) == 0) out.port = uint16_t(n);
        else if (key == "irq" && (n == 2 || n == 3 || n == 5 || n == 7 || n == 10)) out.irq = int(n);
        else if (key == "dma" && (n == 0 || n == 1 || n == 3)) out.dma = int(n);
        else if (key == "model" && n >= 1 && n <= 5) out.model = int(n);
        else if (key == "wire" && (n == 0 || n == 1)) out.irq_wired = n == 1;
        else {
            error = "'" + item + "' is out of range";
            return false;
        }
    }
    c = out;
    return true;
}

void sound_card_configure(const SoundCardConfig& cfg) {
    m();
    SoundCard& c = C();
    dsp_reset(c);
    uninstall(c);
    c.cfg = cfg;
    c.in_reset = false;
    c.irq_pending = false;
    install(c);
}

SoundCardConfig sound_card_config() {
    m();
    return C().cfg;
}

const std::vector<SoundEvent>& sound_card_log() {
    m();
    return C().log;
}

void sound_card_log_clear() {
    m();
    C().log.clear();
}

}  // namespace pc
