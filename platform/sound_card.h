// The emulated ISA sound card: a DSP at base + 06h/0Ah/0Ch/0Eh, 8-bit DMA
// through the machine's 8237 controller, its interrupt through the interrupt
// controller, its output through the machine's mixer.
//
// The machine powers on with the card VOSK_SOUNDCARD describes: "none", or
// settings such as "port=220,irq=5,dma=1,model=4,wire=0" (port in hex; model
// 1..5 as the installer's card types; wire=0: the interrupt line is not
// connected).  Unset: a card at 220h, IRQ 5, DMA 1, model 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct SoundCardConfig {
    bool present = true;
    uint16_t port = 0x220;
    int irq = 5;    // 2 (the AT's line 9), 3, 5, 7 or 10
    int dma = 1;    // 8-bit channel 0, 1 or 3
    int model = 4;  // 1 SB 1.x, 2 SB Pro, 3 SB 2.0, 4 SB Pro 2.0, 5 SB MCV
    bool irq_wired = true;
};

// Reads a VOSK_SOUNDCARD text into `c`; false (with the reason) for a bad one.
bool sound_card_parse(const std::string& text, SoundCardConfig& c, std::string& error);
// Puts another card in the machine now (the DSP starts from reset).
void sound_card_configure(const SoundCardConfig& c);
SoundCardConfig sound_card_config();

// What the card saw and did, for tests: each DSP command with its argument
// bytes, each write to the DMA controller, each interrupt the card raised and
// each block of bytes it moved through DMA.
enum class SoundEventKind : uint8_t { command, dma_write, interrupt, block };
struct SoundEvent {
    SoundEventKind kind;
    uint64_t at;                // machine time, kMachineUnitsPerSecond per second
    uint16_t port = 0;          // dma_write
    uint8_t value = 0;          // the command, the byte written, the line, the channel
    std::vector<uint8_t> args;  // a command's argument bytes
    uint32_t address = 0;       // block: physical address of its first byte
    uint32_t bytes = 0;         // block: bytes moved
};
constexpr uint64_t kMachineUnitsPerSecond = 83522740;
const std::vector<SoundEvent>& sound_card_log();
void sound_card_log_clear();

}  // namespace pc
