// sbprobe: finds the sound card (BLASTER, then probing) and plays a generated
// long sample through the driver: one whole pass and the start of the
// repeat, then stops.  Exit code 0 when it played, 1 when no card answered.
//
//   sbprobe [bytes [rate]]     default 70000 bytes at 11025 Hz
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sbdriver/sb_device.h"

namespace {

// A rising ramp that never holds a value two samples running, at half scale.
std::vector<uint8_t> make_sample(uint32_t length) {
    std::vector<uint8_t> s(length);
    for (uint32_t i = 0; i < length; ++i) s[i] = uint8_t(64 + (i * 3 + (i >> 7)) % 128);
    return s;
}

std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%Xh", v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    uint32_t length = 70000, rate = 11025;
    if (argc > 1) length = uint32_t(std::strtoul(argv[1], nullptr, 10));
    if (argc > 2) rate = uint32_t(std::strtoul(argv[2], nullptr, 10));
    if (length < 65536 || length > 500000 || rate < 4000 || rate > 44100) {
        pc::text_print("sbprobe: give a length of 65536..500000 bytes and a rate of 4000..44100 Hz\n");
        return 2;
    }

    SbDevice card;
    sb_create(card);
    const int found = sb_detect(card);
    if (found != kSbOk) {
        const char* why = found == kSbNoDsp   ? "no DSP answers"
                          : found == kSbNoIrq ? "no interrupt line works"
                                              : "its DMA channel is not 0, 1 or 3";
        pc::text_print(std::string("sbprobe: no sound card: ") + why + "\n");
        sb_destroy(card);
        return 1;
    }
    uint8_t major = 0, minor = 0;
    sb_dsp_version(card, major, minor);
    pc::text_print("sbprobe: card at " + hex(sb_port) + ", IRQ " + std::to_string(sb_irq) + ", DMA " +
                   std::to_string(sb_dma) + ", DSP " + std::to_string(major) + "." + (minor < 10 ? "0" : "") +
                   std::to_string(minor) + "\n");

    const std::vector<uint8_t> sample = make_sample(length);
    sb_speaker(card, true);
    sb_play_xms(card, rate, sample.data(), length, 0);
    // The DSP plays at 1000000 / (256 - constant) Hz.
    const uint32_t period_us = rate > 22050 ? 256 - sb_time_constant_hs(rate) : 256 - sb_time_constant(rate);
    const uint64_t pass_ms = uint64_t(length) * period_us / 1000;
    pc::text_print("sbprobe: playing " + std::to_string(length) + " bytes at " + std::to_string(rate) + " Hz\n");
    pc::delay_ms(uint32_t(pass_ms + 250));
    sb_stop(card);
    sb_speaker(card, false);
    sb_destroy(card);
    pc::text_print("sbprobe: done\n");
    return 0;
}
