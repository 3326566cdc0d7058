// The .3dk reader and writer every model store goes through: the bytes of
// each record, and the files the reader refuses.
#include "engine/render/model_file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three vertices (1, -2, 3), (0, 0, 0), (2^24, 0, 0); one face 2, 0, 1 with
// the unused word BEEFh; its coordinates 1, -1, 255, 12345678h, 0, -256.
const std::vector<uint8_t> kTriangle = {
    0x03, 0x00, 0x01, 0x00,                                                  // counts
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x40, 0x40,  // vertex 0
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vertex 1
    0x00, 0x00, 0x80, 0x4B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // vertex 2
    0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0xEF, 0xBE,                          // face
    0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00,  // u0 u1 u2
    0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF,  // v0 v1 v2
};
const int32_t kCoords[] = {1, -2, 3, 0, 0, 0, 16777216, 0, 0};
const uint16_t kFaceWords[] = {2, 0, 1, 0xBEEF};
const int32_t kUVs[] = {1, -1, 255, 0x12345678, 0, -256};

}  // namespace

TEST(ModelFile, WriterLaysOutTheRecordsAndReaderGivesThemBack) {
    ModelFileWriter out(0x10003, 0x20001);  // only the low 16 bits are written
    for (int32_t c : kCoords) out.coord(c);
    for (uint16_t w : kFaceWords) out.face_word(w);
    for (int32_t t : kUVs) out.uv(t);
    EXPECT_EQ(out.bytes(), kTriangle);

    const ModelFile f = model_file_read(kTriangle);
    ASSERT_EQ(f.fault, ModelFileFault::none);
    ASSERT_EQ(f.vertex_count, 3u);
    ASSERT_EQ(f.face_count, 1u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(f.coord(i), float(kCoords[i])) << i;
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(f.face_word(i), kFaceWords[i]) << i;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(f.uv(i), kUVs[i]) << i;
}

TEST(ModelFile, RefusesShortFilesAndCornersPastTheVertices) {
    std::vector<uint8_t> cut(kTriangle.begin(), kTriangle.end() - 1);
    std::vector<uint8_t> huge = kTriangle;  // 65535 vertices and faces claimed
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    // Face 0 is good (its unused word is not a corner), face 1 names vertex 3 of 3.
    const uint16_t two_faces[] = {0, 1, 2, 0xFFFF, 0, 3, 1, 0};
    ModelFileWriter two(3, 2);
    for (int32_t c : kCoords) two.coord(c);
    for (uint16_t w : two_faces) two.face_word(w);
    for (int i = 0; i < 12; ++i) two.uv(0);
    const struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        ModelFileFault fault;
        uint32_t bad_face;
    } cases[] = {
        {"empty model", {0, 0, 0, 0}, ModelFileFault::none, 0},
        {"no whole header", {3, 0, 1}, ModelFileFault::short_file, 0},
        {"cut in the texture coordinates", cut, ModelFileFault::short_file, 0},
        {"counts past the bytes", huge, ModelFileFault::short_file, 0},
        {"corner past the vertices", two.bytes(), ModelFileFault::bad_corner, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelFile f = model_file_read(c.bytes);
        EXPECT_EQ(f.fault, c.fault);
        EXPECT_EQ(f.bad_face, c.bad_face);
    }
}
