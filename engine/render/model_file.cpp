/*
 * Reading checks the whole buffer once, sizes first and corner numbers after, so that ModelFile's
 * accessors can index it without bounds tests; writing appends the same layout piece by piece.
 */
#include "engine/render/model_file.h"

ModelFile model_file_read(const std::vector<uint8_t>& bytes) {
    ModelFile f;
    if (bytes.size() < 4) {
        // The three record pointers stay null on this path, so the accessors must not be called.
        f.fault = ModelFileFault::short_file;
        return f;
    }
    const uint8_t* p = bytes.data();
    f.vertex_count = pc::u16le(p);
    f.face_count = pc::u16le(p + 2);
    // Widened to size_t before multiplying. 3 vertices and 1 face need 4 + 36 + 32 = 72 bytes;
    // extra bytes at the end are accepted.
    if (bytes.size() < 4 + 12 * size_t(f.vertex_count) + 32 * size_t(f.face_count)) {
        f.fault = ModelFileFault::short_file;
        return f;
    }
    f.vertices = p + 4;
    f.faces = f.vertices + 12 * size_t(f.vertex_count);
    f.uvs = f.faces + 8 * size_t(f.face_count);
    for (uint32_t i = 0; i < f.face_count; ++i)
        for (int k = 0; k < 3; ++k)
            if (f.face_word(4 * size_t(i) + k) >= f.vertex_count) {
                f.fault = ModelFileFault::bad_corner;
                f.bad_face = i;
                return f;
            }
    return f;
}

ModelFileWriter::ModelFileWriter(uint32_t vertex_count, uint32_t face_count) {
    pc::append_u16le(bytes_, vertex_count);
    pc::append_u16le(bytes_, face_count);
}

void ModelFileWriter::coord(int32_t c) { pc::append_f32le(bytes_, float(c)); }

void ModelFileWriter::face_word(uint16_t w) { pc::append_u16le(bytes_, w); }

void ModelFileWriter::uv(int32_t t) { pc::append_u32le(bytes_, uint32_t(t)); }
