// The .3dk model file, read and written here for every model store.
//
// Layout, little-endian: the vertex count and the face count (16 bits each);
// each vertex's x, y, z (32-bit floats); each face's three corner numbers and
// an unused word (16 bits each); each face's texture coordinates u0 u1 u2
// v0 v1 v2 (32 bits each).  What a store makes of the records is its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bytes.h"

enum class ModelFileFault {
    none,
    short_file,  // no whole header, or fewer bytes than the counts need
    bad_corner,  // a face corner not below the vertex count
};

// A checked .3dk file over its caller's bytes, which must outlive it.  The
// records are read on demand by their number in the whole list.
struct ModelFile {
    ModelFileFault fault = ModelFileFault::none;
    uint32_t bad_face = 0;  // with bad_corner: the first face at fault
    uint32_t vertex_count = 0;
    uint32_t face_count = 0;
    const uint8_t* vertices = nullptr;
    const uint8_t* faces = nullptr;
    const uint8_t* uvs = nullptr;

    // Coordinate n of the vertex list (vertex n / 3; x, y, z).
    float coord(size_t n) const { return pc::f32le(vertices + 4 * n); }
    // Word n of the face list (face n / 4; three corners, then the unused word).
    uint16_t face_word(size_t n) const { return pc::u16le(faces + 2 * n); }
    // Texture coordinate n of the face list (face n / 6; u0 u1 u2 v0 v1 v2).
    int32_t uv(size_t n) const { return pc::i32le(uvs + 4 * n); }
};

ModelFile model_file_read(const std::vector<uint8_t>& bytes);

// Builds a .3dk file: the header, then the vertices' coordinates, the faces'
// words and the texture coordinates in that order, each part whole or left
// out (a store writes no part it has no array for).
class ModelFileWriter {
public:
    // The counts are written as their low 16 bits.
    ModelFileWriter(uint32_t vertex_count, uint32_t face_count);
    void coord(int32_t c);  // stored as a float
    void face_word(uint16_t w);
    void uv(int32_t t);
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
