/*
 * Plays an FLI film from its own file or from a member of the open archive. fli_open finds the
 * byte range and reads the header, fli_alloc makes the buffers, and then fli_step decodes a frame
 * into the picture that fli_show puts on the screen. They share the one record fli. A frame can
 * hold just the changes to the picture before it, so frames have to be decoded in order and the
 * picture kept between them. A failed read in fli_step clears fli.playing, which ends the film.
 */
#include "film/fli.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/palette.h"
#include "engine/base/rsc.h"
#include "film/display.h"
#include "platform/bytes.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace film {

FliState fli;

namespace {

// Stores that stop at the picture's end.
inline void fill_at(uint8_t* picture, size_t at, uint8_t value, size_t n) {
    if (at < size_t(kPictureBytes)) std::memset(picture + at, value, std::min(n, size_t(kPictureBytes) - at));
}
inline void copy_at(uint8_t* picture, size_t at, const uint8_t* from, size_t n) {
    if (at < size_t(kPictureBytes)) std::memcpy(picture + at, from, std::min(n, size_t(kPictureBytes) - at));
}

}  // namespace

void fli_decode_brun(const uint8_t* d, size_t n, uint8_t* picture) {
    size_t i = 0;
    for (int row = 0; row < kPictureHeight; ++row) {
        if (i >= n) return;
        const int packets = d[i++];
        size_t at = size_t(kPictureWidth) * row;
        for (int k = 0; k < packets; ++k) {
            if (i >= n) return;
            // The sign picks the kind of packet: the bytes 5, 7 set five pixels to 7, while 0xFD,
            // which is -3, copies the next three bytes.
            const int size = int8_t(d[i++]);
            if (size >= 0) {
                if (i >= n) return;
                fill_at(picture, at, d[i++], size_t(size));
                at += size_t(size);
            } else {
                const size_t len = size_t(-size), have = std::min(len, n - i);
                // A packet that is cut off still delivers the bytes it has before decoding ends.
                copy_at(picture, at, d + i, have);
                if (have < len) return;
                i += len;
                at += len;
            }
        }
    }
}

void fli_decode_lc(const uint8_t* d, size_t n, uint8_t* picture) {
    if (n < 4) return;
    // Only rows from `first` on are touched; the others keep what the frame before left there.
    const size_t first = pc::u16le(d), rows = pc::u16le(d + 2);
    size_t i = 4;
    for (size_t r = 0; r < rows; ++r) {
        size_t at = size_t(kPictureWidth) * (first + r);
        if (at >= size_t(kPictureBytes) || i >= n) return;
        const int packets = d[i++];
        for (int k = 0; k < packets; ++k) {
            if (i + 2 > n) return;
            // Each packet starts with a count of pixels to leave alone. The sign of the size means
            // the reverse of fli_decode_brun: 10, 3 skips ten pixels and copies three bytes, and
            // 10, 0xFD skips ten and repeats one byte three times.
            at += d[i++];
            const int size = int8_t(d[i++]);
            if (size >= 0) {
                const size_t len = size_t(size), have = std::min(len, n - i);
                copy_at(picture, at, d + i, have);
                if (have < len) return;
                i += len;
                at += len;
            } else {
                if (i >= n) return;
                fill_at(picture, at, d[i++], size_t(-size));
                at += size_t(-size);
            }
        }
    }
}

void vga_wait_retrace() {
    // Letting a retrace already under way finish first means the return falls at the start of a
    // new one, with its whole length left for the colours.
    while (pc::inp(0x3DA) & 0x08) {
    }
    while (!(pc::inp(0x3DA) & 0x08)) {
    }
}

void vga_set_dac(const uint8_t* data, int first, int last) {
    vga_wait_retrace();
    if (last < first) return;
    const int count = std::min(last - first + 1, 256);
    dac_write_range(first, count, data);
}

void fli_decode_color(const uint8_t* d, size_t n) {
    if (n < 2) return;
    const int packets = int16_t(pc::u16le(d));
    size_t i = 2;
    int index = 0;
    for (int k = 0; k < packets; ++k) {
        if (i + 2 > n) return;
        // The skips add up over the packets: (2, 3) sets colours 2 to 4 and leaves the index at 5,
        // so a following (1, 2) sets 6 and 7.
        index += d[i];
        const int count = d[i + 1];
        i += 2;
        // Count 0 sets all 256 colours from colour 0; the index stays.
        const int want = count ? count : 256;
        const int have = int(std::min<size_t>(size_t(want), (n - i) / 3));
        if (have > 0) vga_set_dac(d + i, count ? index : 0, (count ? index : 0) + have - 1);
        if (have < want) return;
        i += size_t(want) * 3;
        if (count) index += count;
    }
}

void fli_apply_chunks(const uint8_t* chunks, size_t size, int count, uint8_t* picture) {
    size_t at = 0;
    for (int c = 0; c < count; ++c) {
        // `at` does not pass `size`, because each chunk is checked against the bytes left before
        // it is stepped over, so this unsigned difference cannot wrap.
        if (size - at < size_t(kFliChunkHeaderBytes)) return;
        const uint32_t csize = pc::u32le(chunks + at);
        if (csize < uint32_t(kFliChunkHeaderBytes) || csize > size - at) return;
        const uint8_t* data = chunks + at + kFliChunkHeaderBytes;
        const size_t n = csize - kFliChunkHeaderBytes;
        switch (pc::u16le(chunks + at + 4)) {
        case kFliColor: fli_decode_color(data, n); break;
        case kFliLc: fli_decode_lc(data, n, picture); break;
        case kFliBlack: std::memset(picture, 0, kPictureBytes); break;
        case kFliBrun: fli_decode_brun(data, n, picture); break;
        case kFliCopy: std::memcpy(picture, data, std::min(n, size_t(kPictureBytes))); break;
        // Unknown chunk types are stepped over by their size.
        default: break;
        }
        at += csize;
    }
}

// ------------------------------------------------------------------ reader

namespace {

void print_cant_open(const std::string& name) { pc::text_print("Can't Open '" + name + "'\n"); }

// Reads n bytes at `offset` of the film's stream, inside the film's bytes.
bool read_at(long offset, void* to, size_t n) {
    // The offset is tested against the end first, so the difference is not negative when it is
    // cast to size_t.
    if (!fli.stream || offset < 0 || offset > fli.end || size_t(fli.end - offset) < n) return false;
    if (std::fseek(fli.stream, offset, SEEK_SET) != 0) return false;
    return std::fread(to, 1, n, fli.stream) == n;
}

}  // namespace

void fli_close() {
    // The archive's stream is only borrowed here and has to stay open for the archive.
    if (fli.stream && fli.own_stream) std::fclose(fli.stream);
    fli.stream = nullptr;
    fli.own_stream = false;
}

int fli_open(const std::string& name, int loops) {
    fli_close();
    fli.name = name;
    long start = 0, end = 0;
    if (rsc_archive.open == 1) {
        const int index = rsc_seek(name.c_str());
        if (index < 0) {
            // A missing member is a fatal error, a missing loose file below only a printed message
            // and result 1.
            pc::fatal_error("Can't Open '" + name + "'", name, "not in the open archive", -1);
        }
        fli.stream = rsc_archive.file;
        fli.own_stream = false;
        start = std::ftell(fli.stream);
        end = start + rsc_member_size(index);
    } else {
        FILE* f = pc::fopen(name, "rb");
        if (!f) {
            print_cant_open(name);
            return 1;
        }
        fli.stream = f;
        fli.own_stream = true;
        std::fseek(f, 0, SEEK_END);
        end = std::ftell(f);
    }
    fli.end = end;
    std::memset(fli.header, 0, sizeof fli.header);
    // A file shorter than the header has no frames.
    fli.frames = read_at(start, fli.header, kFliHeaderBytes) ? pc::u16le(fli.header + 6) : 0;
    fli.first_frame = start + kFliHeaderBytes;
    fli.next = fli.first_frame;
    fli.loops = loops;
    fli.index = 0;
    fli.playing = 1;
    return 0;
}

void fli_alloc() {
    if (!fli.chunks) fli.chunks = static_cast<uint8_t*>(std::calloc(1, kFliChunkBufferBytes));
    if (!fli.picture) fli.picture = static_cast<uint8_t*>(std::calloc(1, kBackbufBytes));
    if (!fli.chunks || !fli.picture)
        pc::fatal_error(":( Not Enough Memory... !!!", {}, "out of memory for the film buffers", -1);
}

void fli_free() {
    std::free(fli.chunks);
    std::free(fli.picture);
    fli.chunks = nullptr;
    fli.picture = nullptr;
    if (rsc_archive.open != 1) fli_close();
}

bool fli_decode_frame() {
    uint8_t head[kFliFrameHeaderBytes];
    if (!read_at(fli.next, head, sizeof head)) return false;
    const uint32_t size = pc::u32le(head);
    fli.chunk_count = int16_t(pc::u16le(head + 6));
    ++fli.index;
    if (size < uint32_t(kFliFrameHeaderBytes)) {
        // No room for chunks: nothing to decode, go on after the header.
        fli.frame_size = 0;
        fli.next += kFliFrameHeaderBytes;
        return true;
    }
    fli.frame_size = size - kFliFrameHeaderBytes;
    const long body = fli.next + kFliFrameHeaderBytes;
    if (fli.end - body < long(fli.frame_size)) return false;
    // The position moves on before the body is read, so a frame too big for the buffer is passed
    // over as done and the picture stays as it was.
    fli.next = body + long(fli.frame_size);
    if (fli.frame_size > uint32_t(kFliChunkBufferBytes) || !fli.chunks || !fli.picture) return true;
    if (!read_at(body, fli.chunks, fli.frame_size)) return false;
    if (fli.chunk_count > 0) fli_apply_chunks(fli.chunks, fli.frame_size, fli.chunk_count, fli.picture);
    return true;
}

// Steps over the first frame without decoding it. By then the extra frame after the last has
// brought the picture back to the first one, so with 10 frames the 11th decode is followed by a
// rewind to index 1 and then by frame 2.
void fli_rewind() {
    fli.next = fli.first_frame;
    uint8_t head[kFliFrameHeaderBytes];
    if (!read_at(fli.next, head, sizeof head)) {
        fli.playing = 0;
        return;
    }
    const uint32_t size = pc::u32le(head);
    fli.next += size < uint32_t(kFliFrameHeaderBytes) ? kFliFrameHeaderBytes : long(size);
    fli.index = 1;
    fli.playing = 1;
}

void fli_step() {
    if (fli.index > fli.frames) {
        fli_rewind();
        if (!fli.playing) return;
    }
    if (!fli_decode_frame()) {
        fli.playing = 0;
        return;
    }
    // With loops 0 the film is not stopped here and goes round again; with 1 it stops at the last
    // counted frame, before the extra one.
    if (fli.index >= fli.frames && fli.loops != 0) {
        if (--fli.loops <= 0) fli.playing = 0;
    }
}

void fli_show() {
    if (fli.picture) fli_show_scanlines(fli.picture);
}

void fli_save_frame() {
    if (fli.save_name.empty() || !fli.picture) return;
    pc::write_file_atomic(fli.save_name, fli.picture, kPictureBytes);
}

void frame_copy_masked(uint8_t* target, const uint8_t* source) {
    // Colour 0 is transparent and leaves the target pixel alone.
    for (int i = 0; i < kPictureBytes; ++i)
        if (source[i]) target[i] = source[i];
}

}  // namespace film
