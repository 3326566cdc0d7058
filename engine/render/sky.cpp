/*
 * Builds, draws and frees the backdrop of a mission: twinkling stars, a sun billboard, a textured
 * band round the horizon and a flat ground fill. sky_create loads two images, either of which may
 * be absent, and scatters the stars; sky_draw projects everything for the current view and moves
 * the twinkling on by one step. Drawing runs from back to front, so sky_draw works out the band
 * and the ground first and uses their outlines to leave out parts of the sun they will cover.
 */
#include "engine/render/sky.h"

#include "engine/base/draw2d.h"
#include "engine/render/band.h"
#include "engine/render/internal.h"
#include "engine/render/model.h"
#include "engine/base/raster.h"
#include "platform/pc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

uint8_t* load_sky_image(const char* name) {
    auto* img = static_cast<uint8_t*>(std::calloc(1, kTextureBytes));
    // Anything but 1 counts as failure: the buffer is released and the caller gets null, which
    // sky_draw takes as an image to leave out.
    if (img && render_detail::read_picture(name, img, "sky image") == 1) return img;
    std::free(img);
    return nullptr;
}

}  // namespace

Sky* sky_create(int32_t mission) {
    auto* s = new Sky;
    char name[32];
    // Mission 7 gives sky007.ktt for the sun and, below, skb007.ktt for the band.
    std::snprintf(name, sizeof name, "sky%03d.ktt", int(mission));
    s->sun = load_sky_image(name);
    std::snprintf(name, sizeof name, "skb%03d.ktt", int(mission));
    s->band = load_sky_image(name);
    s->stars = new Vec3[size_t(s->star_count)]();
    s->phases = new uint8_t[size_t(s->star_count)]();
    // The first five entries are not scattered; they keep the zeros from the value-initialised
    // array, apart from entry 0, which is set after the loop.
    for (int32_t i = 5; i < s->star_count; ++i) {
        // One star takes four numbers in the order z, y, x, phase; another order would give a
        // different sky from the same random sequence.
        const int32_t z = pc::rand() % 200;
        const int32_t y = pc::rand() % 400 - 200;
        const int32_t x = pc::rand() % 400 - 200;
        s->stars[i] = {x, y, z};
        s->phases[i] = uint8_t(pc::rand() % 15);
    }
    // Entry 0 is the sun's position, which sky_draw projects as the centre of the billboard.
    s->stars[0] = {0, 200, 50};
    return s;
}

void sky_free(Sky* s) {
    if (!s) return;
    // The arrays came from new[] and the images from calloc, so each pair needs its own release;
    // free accepts the null of an image that failed to load.
    delete[] s->stars;
    delete[] s->phases;
    std::free(s->sun);
    std::free(s->band);
    delete s;
}

void sky_draw(Sky* s, int32_t, int32_t, int32_t z, int32_t heading, int32_t roll, int32_t pitch) {
    uint8_t* buf = render_detail::viewport_pixels();
    if (!s || !buf) return;
    // Used below as fractions of 256, which is why each product is shifted down by 8.
    const int32_t S = sin_i(roll), C = cos_i(roll);
    int32_t sx, sy, depth;
    const Turn view = turn_of(heading, roll, pitch);

    // Stars step through colours 16..31, one a frame, seen or not.
    for (int32_t i = 3; i < s->star_count; ++i) {
        const Vec3& d = s->stars[i];
        turn_project(view, kViewFocal, d.x, d.y, d.z, &sx, &sy, &depth);
        if (depth > 0) put_pixel(320 + sx, 160 - sy, 16 + s->phases[i]);
        s->phases[i] = uint8_t((s->phases[i] + 1) % 16);
    }

    // Sky band 15000 ahead, 45 degrees to either side, heights 2000 to -1000,
    // and the ground fill below its lower edge, to the screen corners the
    // roll picks.  Both are drawn over the sun.
    const int32_t a = 2000 - z, b = -1000 - z;
    // Heading is left out, so the band turns with the viewer and looks the same in all directions.
    const Turn left = turn_of(-45, roll, pitch), right = turn_of(45, roll, pitch);
    // Two upper corners, then two lower ones; the texture corners for the band and the ground
    // polygon's last two points rely on this order.
    const int32_t heights[4] = {a, a, b, b};
    const Turn* turns[4] = {&left, &right, &right, &left};
    int32_t bx[4], by[4];
    bool band_seen = true;
    for (int k = 0; k < 4 && band_seen; ++k) {
        turn_project(*turns[k], kViewFocal, 0, 15000, heights[k], &sx, &sy, &depth);
        // One corner behind the viewer rules out the whole band, and the loop stops without
        // projecting the rest.
        band_seen = depth >= 1;
        bx[k] = 320 + sx;
        by[k] = 160 - sy;
    }
    bool ground_seen = band_seen;
    for (const Turn* turn : {&left, &right}) {
        if (!ground_seen) break;
        // Only the depth matters here; the projected position is not used.
        turn_project(*turn, kViewFocal, 0, 15000, -4000 - z, &sx, &sy, &depth);
        ground_seen = depth >= 1;
    }
    int32_t gx[4], gy[4];
    // clang-format off
    if (roll > -45 && roll < 45) {
        // Roll 20 takes the two bottom screen corners, roll 90 the two right-hand ones.
        gx[0] = 640; gy[0] = 400; gx[1] = 0; gy[1] = 400;
    } else if (roll > -135 && roll <= -45) {
        gx[0] = 0; gy[0] = 400; gx[1] = 0; gy[1] = 0;
    } else if (roll >= 45 && roll < 135) {
        gx[0] = 640; gy[0] = 0; gx[1] = 640; gy[1] = 400;
    } else {
        gx[0] = 640; gy[0] = 0; gx[1] = 0; gy[1] = 0;
    }
    gx[2] = bx[2]; gy[2] = by[2];
    gx[3] = bx[3]; gy[3] = by[3];
    // clang-format on
    const bool band_drawn = band_seen && s->band, ground_drawn = ground_seen && pitch < 45;

    // Sun billboard, turned with the roll, where the band and the ground
    // leave the rows open.
    turn_project(view, kViewFocal, s->stars[0].x, s->stars[0].y, s->stars[0].z, &sx, &sy, &depth);
    if (depth > 10 && sx < 320 && s->sun) {
        // With S = 0 and C = 256 the offsets are (200, 200), (-200, 220), (-200, -200) and (200,
        // -200).
        const int32_t ox[4] = {((200 * S) >> 8) + ((200 * C) >> 8), ((-200 * C) >> 8) + ((220 * S) >> 8),
                               ((-200 * C) >> 8) + ((-200 * S) >> 8), ((200 * C) >> 8) + ((-200 * S) >> 8)};
        const int32_t oy[4] = {((200 * C) >> 8) - ((200 * S) >> 8), ((220 * C) >> 8) - ((-200 * S) >> 8),
                               ((-200 * C) >> 8) - ((-200 * S) >> 8), ((-200 * C) >> 8) - ((200 * S) >> 8)};
        int32_t xs[4], ys[4];
        for (int k = 0; k < 4; ++k) {
            xs[k] = 320 + sx + ox[k];
            ys[k] = 160 - (sy + oy[k]);
        }
        const int32_t us[4] = {253, 5, 5, 253}, vs[4] = {253, 253, 5, 5};
        // Left out: the columns the band and the ground draw over afterwards.
        const RasterTarget screen = screen_raster_target();
        ColumnRun under[kCoverRows];
        // Must come before the ground step, which widens some of these runs to whole rows. The
        // conditions must match those of the final draws, or the sun would be left out where
        // nothing covers it.
        if (band_drawn) poly_textured_columns(screen, bx, by, 4, under);
        else std::fill(under, under + kCoverRows, ColumnRun{});
        if (ground_drawn) {
            const RowRun g = poly_flat_full_rows(screen, gx, gy, 4);
            for (int32_t row = std::max(g.first, 0); row <= std::min(g.last, kCoverRows - 1); ++row)
                under[row] = {0, screen.width};
        }
        // The first run of rows covered whole is not walked at all.
        int32_t first = 0;
        while (first < kCoverRows && (under[first].first > 0 || under[first].last < screen.width)) ++first;
        // If rows 200 to 319 are covered whole, the sun is drawn in one part ending at row 199 and
        // another starting at 320. With no such row, first reaches kCoverRows and only the upper
        // part is drawn.
        int32_t last = first;
        while (last + 1 < kCoverRows && under[last + 1].first <= 0 && under[last + 1].last >= screen.width) ++last;
        RasterTarget above = screen, below = screen;
        above.last_row = std::min(above.last_row, first - 1);
        below.first_row = std::max(below.first_row, last + 1);
        if (above.last_row >= above.first_row) poly_textured_rows(above, buf, s->sun, xs, ys, us, vs, 4, under);
        if (first < kCoverRows && below.last_row >= below.first_row)
            poly_textured_rows(below, buf, s->sun, xs, ys, us, vs, 4, under);
    }

    // The ground hangs from the band's lower corners, so without them neither is drawn. A missing
    // band image alone does not stop the ground.
    if (!band_seen) return;
    if (s->band) {
        const int32_t us[4] = {250, 2, 2, 250}, vs[4] = {250, 250, 2, 2};
        poly_textured_rows(screen_raster_target(), buf, s->band, bx, by, us, vs, 4);
    }
    if (!ground_seen) return;
    if (pitch < 45) poly_flat(buf, gx, gy, 4, 48);
}
