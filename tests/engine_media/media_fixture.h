// A 640 x 400 picture standing in for the Viewport's back buffer.
#pragma once

#include "engine/base/screen.h"
#include "engine/base/zbuf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

class ViewportTest : public ::testing::Test {
protected:
    std::vector<uint8_t> pic = std::vector<uint8_t>(640 * 400, 0);

    void SetUp() override {
        // The whole struct is kept, because the lines below replace its buffer, size and centre.
        // TearDown puts it back so that nothing draws later through a pointer into pic, which dies
        // with this fixture.
        saved_ = viewport;
        viewport.buffer = pic.data();
        viewport.width = 640;
        viewport.height = 400;
        viewport.centre_x = 320;
        viewport.centre_y = 200;
        rows_ = {first_drawn_row, last_drawn_row};
        first_drawn_row = 0;
        last_drawn_row = 399;
    }
    void TearDown() override {
        viewport = saved_;
        first_drawn_row = rows_.first;
        last_drawn_row = rows_.second;
    }
    uint8_t at(int x, int y) const { return pic[size_t(y) * 640 + size_t(x)]; }
    // Every pixel that is not 0, as (x, y).
    std::vector<std::pair<int, int>> drawn() const {
        // Scanned row by row, so the result is sorted by y, then by x, and expected lists must use
        // that order. A pixel painted with colour 0 does not show up here.
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x)
                if (at(x, y)) out.emplace_back(x, y);
        return out;
    }
    size_t count_drawn() const { return drawn().size(); }

private:
    Viewport saved_;
    std::pair<int32_t, int32_t> rows_;
};
