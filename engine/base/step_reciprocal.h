// Span steps fix16(d) / n truncated toward zero, for |d| < 2^15 and
// 0 < n < 1024, by one double multiply instead of a division.
#pragma once

#include <cmath>
#include <cstdint>

// 65536 / n rounded up.  d * r[n] is at least the true quotient q (the
// product rounds monotonically and an integer q is a double) and exceeds it
// by under 2^-20, less than the 1/n a fractional q lies below the next
// integer, so truncating gives q's integer part exactly; negative d mirrors
// it.  The vector fillers do the same multiply on two lanes at a time.
struct StepReciprocals {
    double r[1024];
    StepReciprocals() {
        r[0] = 0;
        for (int n = 1; n < 1024; ++n) r[n] = 65536.0 * std::nextafter(1.0 / n, 2.0);
    }
};
inline const StepReciprocals step_reciprocals;

inline int32_t step_by_reciprocal(int32_t d, int32_t n) { return int32_t(double(d) * step_reciprocals.r[n]); }
