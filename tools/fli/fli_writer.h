// FLI film writer (320 x 200, 256 colours): the chunk encoders and a film
// builder that picks the smallest chunks per frame and closes the film with
// the ring frame (picture N back to picture 1).
//
// Frame 1 always carries a full COLOR chunk.  Later frames carry a COLOR
// chunk of the changed colours only, an LC delta (or BRUN, or COPY when
// smaller), BLACK for an all-zero picture, and no chunk at all when nothing
// changed.  A frame whose chunks would pass the readers' 65,000-byte chunk
// buffer falls back to COPY.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fli_writer {

using Bytes = std::vector<uint8_t>;
constexpr int kWidth = 320, kHeight = 200, kPictureBytes = kWidth * kHeight;
constexpr size_t kChunkBuffer = 65000;
using Palette = std::array<uint8_t, 768>;  // 6-bit red, green, blue

enum ChunkType : uint16_t { kColor = 11, kLc = 12, kBlack = 13, kBrun = 15, kCopy = 16 };

// Chunk data (without the 6-byte header).
Bytes encode_brun(const uint8_t* picture);
// Empty when the pictures are the same.
Bytes encode_lc(const uint8_t* before, const uint8_t* after);
// Packets for the colours that differ from `before` (all 256 in one packet
// of count 0 when `before` is null); empty when none differs.
Bytes encode_color(const uint8_t* before, const uint8_t* after);
Bytes encode_copy(const uint8_t* picture);

// A chunk: size (header included, padded to an even size with `pad` more
// zero bytes beyond that), type, data.
Bytes make_chunk(uint16_t type, const Bytes& data, size_t pad = 0);
// A frame: 16-byte header (size, magic F1FAh, chunk count), then the chunks.
Bytes make_frame(const std::vector<Bytes>& chunks);
// The 128-byte header for n frames of `body` bytes.
Bytes make_header(uint16_t frames, uint32_t body_bytes, uint16_t speed = 5);

struct Options {
    bool pad_chunks = true;  // pad odd-sized chunks to an even size
};

class FilmWriter {
public:
    explicit FilmWriter(Options options = {});
    // Adds the next frame: its picture (64,000 bytes) and palette.
    void add(const uint8_t* picture, const Palette& palette);
    // Adds a frame made by hand (its chunks as given).
    void add_raw_frame(const Bytes& frame, const uint8_t* picture, const Palette& palette);
    // The film: header, frames 1..N and the ring frame.
    Bytes finish() const;
    size_t frames() const { return frames_.size(); }
    // The chunks chosen for a frame change (exposed for the tests).
    std::vector<Bytes> delta_chunks(const uint8_t* before, const Palette* before_palette, const uint8_t* after,
                                    const Palette& after_palette) const;

private:
    Options options_;
    std::vector<Bytes> frames_;
    Bytes first_picture_, last_picture_;
    Palette first_palette_{}, last_palette_{};
};

}  // namespace fli_writer
