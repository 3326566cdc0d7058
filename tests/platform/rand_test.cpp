// The run-time library's fixed generator.
#include "fixture.h"

namespace {

using PcRand = Machine;

TEST_F(PcRand, SequenceIsTheRunTimeLibrarysLinearCongruentialGenerator) {
    pc::srand(1);
    // seed = seed * 1103515245 + 12345; value = (seed >> 16) & 0x7FFF
    const int want[] = {16838, 5758, 10113, 17515, 31051};
    for (int w : want) EXPECT_EQ(pc::rand(), w);
    pc::srand(0xFFFFFFFFu);
    uint32_t seed = 0xFFFFFFFFu;
    for (int i = 0; i < 100; ++i) {
        seed = seed * 1103515245u + 12345u;
        ASSERT_EQ(pc::rand(), int((seed >> 16) & 0x7FFF));
    }
}

}  // namespace
