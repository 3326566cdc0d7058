/*
 * Builds an FLI film in memory from 8-bit pictures and their palettes. Each added picture is
 * compared with the one before it, and the differences become a colour chunk, a pixel chunk, both
 * or neither, wrapped in a frame. The writer keeps the first and the last picture with their
 * palettes: the last is the base for the next delta, and finishing encodes a closing frame that
 * leads from the last back to the first. Pictures must therefore be added in playing order. The
 * file header comes last, because it holds the frame count and the total size.
 */
#include "tools/fli/fli_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"

namespace fli_writer {

namespace {

void put8(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)); }

// Length of the run of equal bytes at p, at most `limit`.
int run_length(const uint8_t* p, int left, int limit) {
    // The count starts at 1, so p[0] must be readable and left at least 1. A limit of 3 makes this
    // a cheap test for whether a run worth packing starts here.
    int n = 1;
    while (n < left && n < limit && p[n] == p[0]) ++n;
    return n;
}

}  // namespace

// Packs a whole picture without reference to an earlier one. Each row is coded on its own, so no
// run crosses a row end, and starts with a packet count that is filled in once the row is done.
Bytes encode_brun(const uint8_t* picture) {
    Bytes out;
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* row = picture + kWidth * y;
        const size_t count_at = out.size();
        put8(out, 0);
        int packets = 0, x = 0;
        while (x < kWidth) {
            const int run = run_length(row + x, kWidth - x, 127);
            if (run >= 3) {
                put8(out, uint32_t(run));  // replicate: size >= 0
                put8(out, row[x]);
                x += run;
            } else {
                // The literal grows until a run of three begins, the row ends or it holds 128
                // bytes, the most a negative signed byte can count.
                int n = 0;
                while (x + n < kWidth && n < 128 && run_length(row + x + n, kWidth - x - n, 3) < 3) ++n;
                if (n == 0) n = 1;
                // Five literal bytes give -5, stored as 0xFB.
                put8(out, uint32_t(-n) & 0xFF);  // literal: size < 0
                out.insert(out.end(), row + x, row + x + n);
                x += n;
            }
            ++packets;
        }
        out[count_at] = uint8_t(packets);
    }
    return out;
}

// Codes the band of rows from the first to the last that differ; equal pictures give an empty
// result. An unchanged row inside the band still needs its packet count, which stays 0.
Bytes encode_lc(const uint8_t* before, const uint8_t* after) {
    int first = -1, last = -1;
    for (int y = 0; y < kHeight; ++y)
        if (std::memcmp(before + kWidth * y, after + kWidth * y, kWidth) != 0) {
            if (first < 0) first = y;
            last = y;
        }
    if (first < 0) return {};
    Bytes out;
    pc::append_u16le(out, uint32_t(first));
    pc::append_u16le(out, uint32_t(last - first + 1));
    for (int y = first; y <= last; ++y) {
        const uint8_t* b = before + kWidth * y;
        const uint8_t* a = after + kWidth * y;
        const size_t count_at = out.size();
        put8(out, 0);
        int packets = 0, pos = 0, x = 0;
        for (;;) {
            while (x < kWidth && a[x] == b[x]) ++x;
            // Unchanged pixels at the end of a row need no packet.
            if (x >= kWidth) break;
            // The skip counts from the end of the previous packet. If the first change is at x =
            // 300, the row starts with 255, 0 and then a packet with skip 45.
            int skip = x - pos;
            while (skip > 255) {  // a long skip: a packet that copies nothing
                put8(out, 255);
                put8(out, 0);
                skip -= 255;
                ++packets;
            }
            put8(out, uint32_t(skip));
            const int run = run_length(a + x, kWidth - x, 128);
            if (run >= 3) {
                // The sign is the reverse of encode_brun: here negative means a run, so runs may
                // reach 128 (stored as 0x80) and literals stop at 127.
                put8(out, uint32_t(-run) & 0xFF);  // replicate: size < 0
                put8(out, a[x]);
                x += run;
            } else {
                int n = 0;
                // The literal also stops at the first unchanged pixel, which the next packet's
                // skip then covers.
                while (x + n < kWidth && n < 127 && a[x + n] != b[x + n] &&
                       run_length(a + x + n, kWidth - x - n, 3) < 3)
                    ++n;
                if (n == 0) n = 1;
                put8(out, uint32_t(n));  // copy: size >= 0
                out.insert(out.end(), a + x, a + x + n);
                x += n;
            }
            pos = x;
            ++packets;
        }
        out[count_at] = uint8_t(packets);
    }
    return out;
}

Bytes encode_color(const uint8_t* before, const uint8_t* after) {
    Bytes out;
    // Placeholder for the packet count, patched at the end.
    pc::append_u16le(out, 0);
    if (!before) {
        out[0] = 1;
        put8(out, 0);
        put8(out, 0);  // count 0: all 256 colours
        out.insert(out.end(), after, after + 768);
        return out;
    }
    int packets = 0, index = 0, c = 0;
    while (c < 256) {
        if (std::memcmp(before + 3 * c, after + 3 * c, 3) == 0) {
            ++c;
            continue;
        }
        // end is exclusive. The packet is held to 255 colours, since a count byte of 0 would mean
        // 256.
        int end = c;
        // Close gaps of up to two unchanged colours: a new packet costs two bytes.
        while (end < 256 && end - c < 255) {
            if (std::memcmp(before + 3 * end, after + 3 * end, 3) != 0) {
                ++end;
                continue;
            }
            int g = end;
            while (g < 256 && g - end < 3 && std::memcmp(before + 3 * g, after + 3 * g, 3) == 0) ++g;
            // With colours 10 and 13 changed, the gap of two is bridged and one packet has skip 10
            // and count 4. With 10 and 14 the gap is three, so the packet ends after 10.
            if (g < 256 && g - end < 3 && g - c < 255) end = g;
            else break;
        }
        int skip = c - index;
        while (skip > 255) {  // a skip past 255 colours: an empty-ish packet of one colour
            put8(out, 255);
            put8(out, 1);
            const int k = index + 255;
            out.insert(out.end(), after + 3 * k, after + 3 * k + 3);
            index = k + 1;
            skip = c - index;
            ++packets;
        }
        put8(out, uint32_t(skip));
        put8(out, uint32_t(end - c));
        out.insert(out.end(), after + 3 * c, after + 3 * end);
        index = end;
        c = end;
        ++packets;
    }
    // Equal palettes give an empty result, which tells delta_chunks to leave the colour chunk out.
    if (packets == 0) return {};
    pc::put_u16le(out.data(), uint32_t(packets));
    return out;
}

Bytes encode_copy(const uint8_t* picture) { return Bytes(picture, picture + kPictureBytes); }

Bytes make_chunk(uint16_t type, const Bytes& data, size_t pad) {
    Bytes out;
    // The size field counts its own 6-byte header and the padding: 7 data bytes with 1 pad byte
    // give 14.
    pc::append_u32le(out, uint32_t(6 + data.size() + pad));
    pc::append_u16le(out, type);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), pad, 0);
    return out;
}

// The size includes the 16-byte frame header. An empty chunk list is valid and gives a bare
// header, as happens when neither picture nor palette changed.
Bytes make_frame(const std::vector<Bytes>& chunks) {
    Bytes out;
    size_t size = 16;
    for (const Bytes& c : chunks) size += c.size();
    pc::append_u32le(out, uint32_t(size));
    pc::append_u16le(out, 0xF1FA);
    pc::append_u16le(out, uint32_t(chunks.size()));
    out.insert(out.end(), 8, 0);
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

Bytes make_header(uint16_t frames, uint32_t body_bytes, uint16_t speed) {
    Bytes out;
    pc::append_u32le(out, 128 + body_bytes);
    pc::append_u16le(out, 0xAF11);
    pc::append_u16le(out, frames);
    pc::append_u16le(out, kWidth);
    pc::append_u16le(out, kHeight);
    pc::append_u16le(out, 8);
    pc::append_u16le(out, 0);
    pc::append_u16le(out, speed);
    out.resize(128, 0);
    return out;
}

FilmWriter::FilmWriter(Options options) : options_(options) {}

// Null before pointers mean there is no earlier picture, so the full palette is written and
// encode_lc is not tried.
std::vector<Bytes> FilmWriter::delta_chunks(const uint8_t* before, const Palette* before_palette, const uint8_t* after,
                                            const Palette& after_palette) const {
    auto chunk = [&](uint16_t type, const Bytes& data) {
        return make_chunk(type, data, options_.pad_chunks && (data.size() & 1) ? 1 : 0);
    };
    std::vector<Bytes> chunks;
    const Bytes color = encode_color(before_palette ? before_palette->data() : nullptr, after_palette.data());
    if (!color.empty()) chunks.push_back(chunk(kColor, color));
    const bool all_black = std::all_of(after, after + kPictureBytes, [](uint8_t v) { return v == 0; });
    Bytes pixels;
    uint16_t type = kCopy;
    // This test must precede the size contest: encode_lc returns nothing for equal pictures, and
    // zero bytes would win it.
    if (before && std::memcmp(before, after, kPictureBytes) == 0) {
        return chunks;
    } else if (all_black) {
        type = kBlack;
    } else {
        Bytes brun = encode_brun(after);
        Bytes lc = before ? encode_lc(before, after) : Bytes{};
        pixels = encode_copy(after);
        // The smallest encoding wins. On a tie the raw copy beats brun, and either beats lc.
        if (brun.size() < pixels.size()) {
            pixels.swap(brun);
            type = kBrun;
        }
        if (before && lc.size() < pixels.size()) {
            pixels.swap(lc);
            type = kLc;
        }
    }
    Bytes c = chunk(type, pixels);
    // The limit applies to the colour and pixel chunks together, headers and padding included.
    size_t total = c.size();
    for (const Bytes& k : chunks) total += k.size();
    if (total > kChunkBuffer) c = chunk(kCopy, encode_copy(after));
    chunks.push_back(std::move(c));
    return chunks;
}

void FilmWriter::add(const uint8_t* picture, const Palette& palette) {
    const bool first = frames_.empty();
    const std::vector<Bytes> chunks =
        delta_chunks(first ? nullptr : last_picture_.data(), first ? nullptr : &last_palette_, picture, palette);
    add_raw_frame(make_frame(chunks), picture, palette);
}

// Takes a frame that is already encoded. picture and palette must be what the film shows after it,
// because the next delta and the closing frame are computed from them.
void FilmWriter::add_raw_frame(const Bytes& frame, const uint8_t* picture, const Palette& palette) {
    if (frames_.empty()) {
        first_picture_.assign(picture, picture + kPictureBytes);
        first_palette_ = palette;
    }
    last_picture_.assign(picture, picture + kPictureBytes);
    last_palette_ = palette;
    frames_.push_back(frame);
}

// The closing frame counts towards the body size but not the header's frame count. Without any
// frames the result is the 128-byte header alone.
Bytes FilmWriter::finish() const {
    Bytes body;
    for (const Bytes& f : frames_) body.insert(body.end(), f.begin(), f.end());
    if (!frames_.empty()) {
        const Bytes ring =
            make_frame(delta_chunks(last_picture_.data(), &last_palette_, first_picture_.data(), first_palette_));
        body.insert(body.end(), ring.begin(), ring.end());
    }
    Bytes out = make_header(uint16_t(frames_.size()), uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace fli_writer
