// FLI films (320 x 200, 256 colours): the chunk decoders and the frame
// reader every film-playing program is built with.
//
// A film is a 128-byte header (frame count N at byte 6), then frames 1..N
// and one more, the ring frame, which turns picture N back into picture 1.
// A frame is a 16-byte header (size including the header, magic, chunk
// count) and its chunks; a chunk is a 6-byte header (size including the
// header, type) and its data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace film {

constexpr int kFliHeaderBytes = 128;
constexpr int kFliFrameHeaderBytes = 16;
constexpr int kFliChunkHeaderBytes = 6;
constexpr int kFliChunkBufferBytes = 65000;

enum FliChunkType : uint16_t {
    kFliColor = 11,  // palette packets, straight to the DAC
    kFliLc = 12,     // line-compressed delta
    kFliBlack = 13,  // picture to colour 0
    kFliBrun = 15,   // byte-run picture
    kFliCopy = 16,   // raw picture
};

// The decoders work on one chunk's data (after its 6-byte header), `size`
// bytes of it.  They never read past the data nor write past the
// 64,000-byte picture: a run that would is cut there.
void fli_decode_brun(const uint8_t* data, size_t size, uint8_t* picture);
void fli_decode_lc(const uint8_t* data, size_t size, uint8_t* picture);
// COLOR packets to the DAC, each packet after a retrace wait.
void fli_decode_color(const uint8_t* data, size_t size);
// Applies one frame's chunk bytes (`count` chunks) to the picture and the
// DAC; the walk stops at a chunk whose size is below 6 or runs past the end.
void fli_apply_chunks(const uint8_t* chunks, size_t size, int count, uint8_t* picture);

// Waits until any current retrace ends and the next one begins.
void vga_wait_retrace();
// The retrace wait, then colours first..last from data (three bytes each).
void vga_set_dac(const uint8_t* data, int first, int last);

// The reader's state: one film at a time.
struct FliState {
    std::string name;        // kept for rewinding inside the archive
    FILE* stream = nullptr;  // the archive's stream, or the film's own
    bool own_stream = false;
    long first_frame = 0;  // file offset of frame 1
    long end = 0;          // file offset just past the film's bytes
    long next = 0;         // file offset of the next frame header
    uint8_t header[kFliHeaderBytes] = {};
    int32_t frames = 0;       // N
    uint32_t frame_size = 0;  // chunk bytes of the frame last read
    int32_t chunk_count = 0;
    uint8_t* chunks = nullptr;   // 65,000 bytes
    uint8_t* picture = nullptr;  // 65,000 bytes; the picture is the first 64,000
    int32_t index = 0;           // frames decoded since fli_open (1 after a rewind)
    int32_t loops = 0;           // loops left; 0: endless
    int32_t playing = 0;
    std::string save_name;  // empty: no save
};
extern FliState fli;

// 0 when the film is open, 1 when its file cannot be opened ("Can't Open"
// printed).  A name missing from the open archive ends the program.
int fli_open(const std::string& name, int loops);
// The zeroed chunk buffer and picture; ends the program when out of memory.
void fli_alloc();
void fli_free();
void fli_close();
// Back to frame 2 (frame 1 is skipped: the ring frame stands for it).
void fli_rewind();
// Reads and applies the next frame; false when it cannot be read whole
// (the film is cut short).  A frame too big for the chunk buffer is passed
// over without decoding.
bool fli_decode_frame();
// Rewinds past the end, decodes one frame, counts the loops down.  A frame
// that cannot be read ends the film (playing 0).
void fli_step();
void fli_show();
// The picture, 64,000 raw bytes, to the save file; nothing when it fails.
void fli_save_frame();
// 64,000 bytes from source to target, leaving the target where the source
// byte is 0.
void frame_copy_masked(uint8_t* target, const uint8_t* source);

}  // namespace film
