// Sound start-up and effect voices.
#include "engine/base/sound.h"

#include "engine/base/install_config.h"
#include "engine/base/rsc.h"
#include "engine/base/timer.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"
#include "platform/soundkit/modkit.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The kit reads a ModSample through its own view of the record.
static_assert(offsetof(ModSample, period) == offsetof(pc::ModSampleHead, period));
static_assert(offsetof(ModSample, volume) == offsetof(pc::ModSampleHead, volume));
static_assert(offsetof(ModSample, length) == offsetof(pc::ModSampleHead, length));
static_assert(offsetof(ModSample, data) == offsetof(pc::ModSampleHead, data));

int32_t sound_on = 0;
// Passed to mod_start when the kit starts, so a new count takes effect at the next
// sound_config_apply.
int32_t voice_count = 6;
int32_t kit_started = 0;

// sample_load reads the rate and the data length at fixed places in these 44 bytes, so it expects
// the samples to begin right behind them.
static constexpr uint32_t kWavHeader = 44;

void timer_null_callback() {}

// Runs from the timer service once the kit has started, which keeps the kit polled without help
// from the main loop.
static void kit_poll_callback() { pc::mod_poll(); }

int sound_config_present() {
    // A file too short to hold the card type names no card.
    auto cfg = install_config_read(kInstallConfigPath);
    if (!cfg) {
        // The programs end here without a word of their own.
        pc::say_cannot_go_on(pc::fatal_error_line(kInstallConfigPath,
                                                  "the game's setup file is missing or cut short: run install first"));
        return -1;
    }
    return cfg->card_type != 0 ? 1 : 0;
}

// A count outside 1..kModMaxVoices is ignored and the previous one stays. The count must be stored
// before the call below, which hands it to the kit.
void sound_config_apply(int voices) {
    if (voices > 0 && voices <= pc::kModMaxVoices) voice_count = voices;
    sound_config_apply();
}

void sound_config_apply() {
    if (sound_on == 0) return;
    int card = 1;  // no configuration: the card the kit detects
    uint16_t port = 0;
    uint8_t irq = 0, dma = 0;
    if (auto cfg = install_config_read(kInstallConfigPath)) {
        card = cfg->card_type;
        port = uint16_t(sound_port_from_code(cfg->port_code));
        irq = cfg->irq;
        dma = cfg->dma;
    } else {
        pc::mod_detect_card(&port, &irq, &dma);
    }
    if (card == 0) {
        kit_started = 0;
        timer_callback = timer_null_callback;
    } else if (card >= 1 && card <= 5) {
        // A kit that does not start stays silent and is never stopped.
        if (pc::mod_start(nullptr, voice_count, 22050, port, irq, dma, 1) == 0) {
            kit_started = 1;
            timer_callback = kit_poll_callback;
        } else {
            kit_started = 0;
            timer_callback = timer_null_callback;
        }
    }
    // The timer goes in whether or not a kit started, since the programs may need its ticks
    // without sound; the callback is chosen first so that the service finds it in place.
    timer_install();
    // The PC timer runs at about 1193182 Hz, and 1193182 / 17045 gives roughly 70 ticks a second.
    timer_set_divisor(17045);
}

void sfx_stop_all() {
    if (sound_on == 0) return;
    // Voices are silenced while the kit is still running. The timer is removed last and without
    // looking at kit_started, because sound_config_apply installs it for a silent set-up too.
    voices_stop_all();
    if (kit_started == 1) {
        pc::mod_stop();
        kit_started = 0;
    }
    timer_remove();
}

ModSample* sample_load(const char* name) {
    if (!name) return nullptr;
    FILE* f = nullptr;
    bool loose = false;
    long avail = 0;  // bytes of the file or member from its first byte
    if (rsc_archive.open == 1) {
        int index = rsc_seek(name);
        if (index < 0) return nullptr;
        f = rsc_archive.file;
        avail = rsc_member_size(index);
    } else {
        f = pc::fopen(name, "rb");
        if (!f) return nullptr;
        loose = true;
        if (std::fseek(f, 0, SEEK_END) == 0) avail = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
    }
    // Every exit from here on goes through done. It closes only a file opened by this call; the
    // archive's handle is shared and must stay open.
    auto done = [&](ModSample* s) {
        if (loose) std::fclose(f);
        return s;
    };
    uint8_t head[kWavHeader];
    if (!f || avail < long(kWavHeader) || std::fread(head, 1, kWavHeader, f) != kWavHeader) return done(nullptr);
    const uint32_t rate = pc::u32le(head + 24);
    uint32_t length = pc::u32le(head + 40);
    if (rate == 0) return done(nullptr);
    // The data chunk cannot be longer than what follows the header.
    uint32_t room = uint32_t(avail - long(kWavHeader));
    if (length > room) length = room;
    // Record and samples share one block, so a single free releases both and data must never be
    // freed by itself.
    auto* s = static_cast<ModSample*>(std::calloc(1, sizeof(ModSample) + length));
    if (!s) return done(nullptr);
    // A rate of 22050 gives 3579364 / 22050 = 162. The result has to fit 16 bits: a rate above the
    // clock would give 0 and is raised to 1, and a very low one is held at 65535.
    uint32_t period = pc::kModClock / rate;
    s->period = uint16_t(period == 0 ? 1 : period > 0xFFFF ? 0xFFFF : period);
    s->volume = 64;
    s->length = length;
    s->data = reinterpret_cast<int8_t*>(s + 1);
    auto* bytes = reinterpret_cast<uint8_t*>(s->data);
    size_t got = length ? std::fread(bytes, 1, length, f) : 0;
    std::memset(bytes + got, 0x80, length - got);  // an unread tail is silence
    // Turns unsigned WAV samples into signed ones: 0x80 becomes 0, 0xFF becomes 127 and 0x00
    // becomes -128. The fill above uses 0x80 because it passes through here as well.
    for (uint32_t i = 0; i < length; ++i) bytes[i] ^= 0x80;
    return done(s);
}

void sample_free(ModSample* sample) { std::free(sample); }

void sample_free_safely(ModSample* sample) {
    if (!sample) return;
    const int8_t* begin = sample->data;
    const int8_t* end = sample->data + sample->length;
    // Checks all the kit's voices, not just voice_count of them, because voice_play accepts any
    // voice below kModMaxVoices.
    for (int v = 0; v < pc::kModMaxVoices; ++v) {
        // Position and end are read with interrupts off so that both belong to the same moment.
        irq_disable();
        const pc::ModVoice& voice = pc::mod_voices[v];
        const bool plays =
            voice.position && voice.position >= begin && voice.position <= end && voice.position != voice.end;
        irq_enable();
        if (plays) voice_stop(v);
    }
    sample_free(sample);
}

int sfx_free_voice() {
    // With 6 voices this tries 0, 1 and 2 and leaves the top three alone. With fewer than 4 voices
    // the loop never runs and the result is -1.
    for (int v = 0; v <= voice_count - 4; ++v)
        if (voice_is_free(v)) return v;
    return -1;
}

int sfx_play(int32_t level, int32_t loop, ModSample* sample) {
    if (sound_on == 0 || !sample) return -1;
    int v = sfx_free_voice();
    if (v >= 0) voice_play(v, level, loop, sample);
    return v;
}

void voice_play(int voice, int32_t /*level*/, int32_t loop, ModSample* sample) {
    if (voice < 0 || voice >= pc::kModMaxVoices || !sample) return;
    pc::mod_voice_play(voice, sample);
    irq_disable();
    pc::ModVoice& v = pc::mod_voices[voice];
    // The loop point is the voice's position as mod_voice_play left it, so this must come after
    // that call.
    if (loop != 0) v.loop = v.position;
    v.volume = 64;
    irq_enable();
}

void voice_stop(int voice) { pc::mod_voice_stop(voice); }

int voice_is_free(int voice) {
    // A voice number out of range counts as busy, so a search never picks it.
    if (voice < 0 || voice >= pc::kModMaxVoices) return 0;
    pc::mod_voice_poll();
    irq_disable();
    const pc::ModVoice& v = pc::mod_voices[voice];
    // Idle means the voice has no position at all or has reached its end.
    bool free = v.position == nullptr || v.position == v.end;
    irq_enable();
    return free ? 1 : 0;
}

void voices_stop_all() {
    for (int v = 0; v < voice_count; ++v) voice_stop(v);
}

void sfx_stop_effects() {
    if (sound_on == 0) return;
    // Covers the same range as sfx_free_voice, so the top three voices play on; voices_stop_all is
    // the one that stops those too.
    for (int v = 0; v <= voice_count - 4; ++v) voice_stop(v);
}
