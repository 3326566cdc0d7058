// The sample-mixing kit of the Sound Blaster: voices of signed 8-bit samples
// mixed at 22050 Hz into the machine's audio output, only when polled.
//
// Pitch is a period of the 3579364 Hz clock, volume 0..64.  The voice fields
// are the kit's own; callers that touch them do so with interrupts disabled,
// because mod_poll (the timer callback) moves them on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int kModMaxVoices = 8;
constexpr uint32_t kModClock = 3579364;

struct ModVoice {
    const int8_t* position = nullptr;  // next sample byte; null while silent
    const int8_t* end = nullptr;       // just past the last byte
    const int8_t* loop = nullptr;      // where position goes on at end; == end: no repeat
    uint16_t volume = 0;               // 0..64
    uint32_t step = 0;                 // source bytes per output frame, 16.16
    uint32_t frac = 0;                 // fraction of the position, 16.16
};
extern ModVoice mod_voices[kModMaxVoices];

// What mod_voice_play reads from a sample record, in this order: period,
// volume, length, data.  The engine's ModSample starts with these fields.
struct ModSampleHead {
    uint16_t period;
    uint16_t volume;
    uint32_t length;
    const int8_t* data;
};

// Starts the card and the player: no module, voices, rate (22050), port,
// IRQ, DMA, mode 1 = mix only when polled.  0, or -1 when the card does not
// answer.
int mod_start(const void* module, int voices, int rate, int port, int irq, int dma, int mode);
void mod_stop();
// The timer callback: mixes one tick (1/70 s) ahead while the kit runs.
void mod_poll();
void mod_voice_play(int voice, const void* sample);
void mod_voice_stop(int voice);
// A look at the voices from the program: a defined point that costs a
// little machine time, like a key poll, so a loop waiting for a voice to
// finish lets the timer (and with it the mixing) go on.
void mod_voice_poll();
int mod_detect_card(uint16_t* port, uint8_t* irq, uint8_t* dma);
bool mod_running();

// Test hooks: make the next starts fail (a card that does not answer).
void mod_set_card_absent(bool absent);
// Frames mixed and not yet taken by the machine's audio output.
size_t mod_buffered_frames();

}  // namespace pc
