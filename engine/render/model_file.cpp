#include "engine/render/model_file.h"

ModelFile model_file_read(const std::vector<uint8_t>& bytes) {
    ModelFile f;
    if (bytes.size() < 4) {
        f.fault = ModelFileFault::short_file;
        return f;
    }
    const uint8_t* p = bytes.data();
    f.vertex_count = pc::u16le(p);
    f.face_count = pc::u16le(p + 2);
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
    uint8_t* p = grow(4);
    pc::put_u16le(p, vertex_count);
    pc::put_u16le(p + 2, face_count);
}

uint8_t* ModelFileWriter::grow(size_t n) {
    bytes_.resize(bytes_.size() + n);
    return bytes_.data() + bytes_.size() - n;
}

void ModelFileWriter::coord(int32_t c) {
    const float f = float(c);
    uint32_t u;
    std::memcpy(&u, &f, 4);
    pc::put_u32le(grow(4), u);
}

void ModelFileWriter::face_word(uint16_t w) { pc::put_u16le(grow(2), w); }

void ModelFileWriter::uv(int32_t t) { pc::put_u32le(grow(4), uint32_t(t)); }
