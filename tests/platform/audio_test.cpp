// The pull mixer: sources are asked for the frames the clock owes.
#include "fixture.h"

namespace {

using PcAudio = Machine;

TEST_F(PcAudio, SourcesArePulledAsTheClockMoves) {
    size_t pulled_a = 0, pulled_b = 0;
    int a = pc::add_audio_source([&](int16_t* s, size_t n) {
        for (size_t i = 0; i < n * 2; ++i) s[i] = int16_t(s[i] + 100);
        pulled_a += n;
    });
    pc::delay_ms(1000);
    EXPECT_NEAR(double(pulled_a), pc::kAudioRate, 300);
    // A source added later owes nothing for the time before it.
    int b = pc::add_audio_source([&](int16_t* s, size_t n) {
        // Each source adds into the same buffer: it sees the one before.
        EXPECT_EQ(s[0], 100);
        pulled_b += n;
    });
    pc::delay_ms(500);
    EXPECT_NEAR(double(pulled_b), pc::kAudioRate / 2, 300);
    pc::remove_audio_source(a);
    pc::remove_audio_source(b);
    size_t was = pulled_a;
    pc::delay_ms(500);
    EXPECT_EQ(pulled_a, was);
}

TEST_F(PcAudio, PullsHappenBetweenTimerTicks) {
    // A long wait is not one big pull: sources see the clock in small steps.
    size_t largest = 0;
    int id = pc::add_audio_source([&](int16_t*, size_t n) { largest = std::max(largest, n); });
    pc::delay_ms(3000);
    pc::remove_audio_source(id);
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, 1024u);
}

}  // namespace
