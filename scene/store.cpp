#include "scene/store.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/render/model_file.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace scene {

SceneModelSlot scene_models[kSceneSlots];
uint8_t* scene_textures[kSceneSlots];
int32_t draw_distance = 100000;

int32_t model_set_draw_distance(int32_t distance) {
    draw_distance = distance;
    return distance;
}

static bool slot_ok(int slot) { return slot >= 0 && slot < kSceneSlots; }

int32_t vertex_from_float(float f) {
    if (std::isnan(f)) return 0;
    if (f >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(f);  // truncates toward zero
}

int model_load_3dk(const std::string& file, int slot) {
    if (!slot_ok(slot)) return 0;
    auto data = pc::read_file(file);
    if (!data) return 0;
    const ModelFile f = model_file_read(*data);
    if (f.fault == ModelFileFault::short_file) {
        std::fprintf(stderr, "%s\n", pc::fatal_error_line(file, "model file too short").c_str());
        return 0;
    }
    const uint32_t nv = f.vertex_count, nf = f.face_count;
    if (f.fault == ModelFileFault::bad_corner) {
        const std::string why =
            "face " + std::to_string(f.bad_face) + " names a vertex beyond the " + std::to_string(nv) + " vertices";
        std::fprintf(stderr, "%s\n", pc::fatal_error_line(file, why).c_str());
        return 0;
    }
    auto* verts = new ModelVertex[nv ? nv : 1];
    for (uint32_t i = 0; i < nv; ++i)
        verts[i] = {vertex_from_float(f.coord(3 * i)), vertex_from_float(f.coord(3 * i + 1)),
                    vertex_from_float(f.coord(3 * i + 2))};
    auto* faces = new ModelFace[nf ? nf : 1];
    for (uint32_t i = 0; i < nf; ++i)
        faces[i] = {f.face_word(4 * i), f.face_word(4 * i + 1), f.face_word(4 * i + 2), f.face_word(4 * i + 3)};
    auto* uvs = new FaceUV[nf ? nf : 1];
    for (uint32_t i = 0; i < nf; ++i)
        for (int k = 0; k < 3; ++k) {
            uvs[i].u[k] = f.uv(6 * i + k);
            uvs[i].v[k] = f.uv(6 * i + 3 + k);
        }
    // The slot's old arrays would otherwise be lost; its texture stays.
    SceneModelSlot& s = scene_models[slot];
    delete[] s.face_uvs;
    delete[] s.faces;
    delete[] s.vertices;
    s.vertex_count = nv;
    s.face_count = nf;
    s.vertices = verts;
    s.faces = faces;
    s.face_uvs = uvs;
    return 0;
}

int model_save_3dk(const std::string& file, int slot) {
    if (!slot_ok(slot)) return 0;
    const SceneModelSlot& s = scene_models[slot];
    ModelFileWriter out(s.vertex_count, s.face_count);
    if (s.vertices)
        for (uint32_t i = 0; i < s.vertex_count; ++i)
            for (int32_t c : {s.vertices[i].x, s.vertices[i].y, s.vertices[i].z}) out.coord(c);
    if (s.faces)
        for (uint32_t i = 0; i < s.face_count; ++i)
            for (uint16_t w : {s.faces[i].i0, s.faces[i].i1, s.faces[i].i2, s.faces[i].extra}) out.face_word(w);
    if (s.face_uvs)
        for (uint32_t i = 0; i < s.face_count; ++i) {
            for (int k = 0; k < 3; ++k) out.uv(s.face_uvs[i].u[k]);
            for (int k = 0; k < 3; ++k) out.uv(s.face_uvs[i].v[k]);
        }
    if (!pc::write_file_atomic(file, out.bytes().data(), out.bytes().size()))
        std::fprintf(stderr, "%s\n", pc::fatal_error_line(file, "cannot write the model file").c_str());
    return 0;
}

void model_slot_free(int slot) {
    if (!slot_ok(slot)) return;
    SceneModelSlot& s = scene_models[slot];
    delete[] s.face_uvs;
    s.face_uvs = nullptr;
    delete[] s.faces;
    s.faces = nullptr;
    delete[] s.vertices;
    s.vertices = nullptr;
    delete[] scene_textures[slot];
    scene_textures[slot] = nullptr;
}

int model_slot_used_16(int slot) {
    if (!slot_ok(slot)) return 0;
    const SceneModelSlot& s = scene_models[slot];
    return (s.faces || s.vertices || s.face_uvs) ? 1 : 0;
}

void models_free_16(void (*slot_free)(int)) {
    for (int i = 0; i < kSceneSlots; ++i) slot_free ? slot_free(i) : model_slot_free(i);
}

void texture_load(const std::string& file, int slot) {
    if (!slot_ok(slot)) return;
    if (!scene_textures[slot]) scene_textures[slot] = new uint8_t[kTextureBytes]();
    FILE* f = pc::fopen(file, "rb");
    if (!f) return;
    if (std::fseek(f, 1080, SEEK_SET) == 0) {
        size_t got = std::fread(scene_textures[slot], 1, kTextureBytes, f);
        (void)got;  // a short file keeps the rest of the texture as it was
    }
    std::fclose(f);
}

void scene_list_load(const std::string& file, bool keep_used) {
    if (auto data = pc::read_file(file)) {
        std::vector<std::string> words;
        std::string w;
        for (uint8_t c : *data) {
            if (std::isspace(c)) {
                if (!w.empty()) words.push_back(std::move(w));
                w.clear();
            } else {
                w.push_back(char(c));
            }
        }
        if (!w.empty()) words.push_back(std::move(w));
        for (int k = 0; k < kSceneSlots && size_t(2 * k) < words.size(); ++k) {
            const std::string& model = words[2 * k];
            if (model[0] == '~') break;
            if (model[0] == '!' || (keep_used && model_slot_used_16(k))) continue;
            if (size_t(2 * k + 1) >= words.size()) break;  // a model without its texture word
            model_load_3dk(model, k);
            texture_load(words[2 * k + 1], k);
        }
    }
    model_set_draw_distance(20000);
}

void model_slot_copy(int dest, int src) {
    if (!slot_ok(dest) || !slot_ok(src) || dest == src) return;
    SceneModelSlot& d = scene_models[dest];
    const SceneModelSlot& s = scene_models[src];
    d.face_count = s.face_count;
    d.vertex_count = s.vertex_count;
    auto copy = [](auto*& to, const auto* from, uint32_t n) {
        using T = std::remove_reference_t<decltype(*to)>;
        delete[] to;
        to = nullptr;
        if (!from) return;
        to = new T[n ? n : 1];
        std::memcpy(to, from, sizeof(T) * n);
    };
    copy(d.vertices, s.vertices, s.vertex_count);
    copy(d.faces, s.faces, s.face_count);
    copy(d.face_uvs, s.face_uvs, s.face_count);
}

void model_morph(int from, int to, int dest, int32_t steps, int32_t step) {
    if (!slot_ok(from) || !slot_ok(to) || !slot_ok(dest) || steps == 0) return;
    const SceneModelSlot& a = scene_models[from];
    const SceneModelSlot& b = scene_models[to];
    SceneModelSlot& d = scene_models[dest];
    if (!a.vertices || !b.vertices || !d.vertices) return;
    // The three slots should agree; never read past the smaller ones.
    uint32_t n = d.vertex_count;
    if (a.vertex_count < n) n = a.vertex_count;
    if (b.vertex_count < n) n = b.vertex_count;
    const float fs = float(step), ft = float(steps);
    auto blend = [&](int32_t p, int32_t q) { return vertex_from_float(float(p) + float(int64_t(q) - p) * fs / ft); };
    for (uint32_t i = 0; i < n; ++i) {
        ModelVertex r{blend(a.vertices[i].x, b.vertices[i].x), blend(a.vertices[i].y, b.vertices[i].y),
                      blend(a.vertices[i].z, b.vertices[i].z)};
        d.vertices[i] = r;
    }
}

static bool face_ok(const SceneModelSlot& s, const ModelFace& f) {
    return f.i0 < s.vertex_count && f.i1 < s.vertex_count && f.i2 < s.vertex_count;
}

void model_texcoords_planar(int slot) {
    if (!slot_ok(slot)) return;
    SceneModelSlot& s = scene_models[slot];
    if (!s.vertices || !s.faces || !s.face_uvs || s.vertex_count == 0) return;
    int32_t xmin = s.vertices[0].x, xmax = xmin, ymin = s.vertices[0].y, ymax = ymin;
    for (uint32_t i = 0; i < s.vertex_count; ++i) {
        const ModelVertex& v = s.vertices[i];
        if (v.x < xmin) xmin = v.x;
        if (v.x > xmax) xmax = v.x;
        if (v.y < ymin) ymin = v.y;
        if (v.y > ymax) ymax = v.y;
    }
    // A model flat in x or y maps that axis to column or row 0.
    auto scale = [](int32_t c, int32_t lo, int32_t hi) -> int32_t {
        int64_t ext = int64_t(hi) - lo;
        return ext == 0 ? 0 : int32_t((int64_t(c) - lo) * 255 / ext);
    };
    for (uint32_t i = 0; i < s.face_count; ++i) {
        const ModelFace& f = s.faces[i];
        if (!face_ok(s, f)) continue;
        const uint16_t idx[3] = {f.i0, f.i1, f.i2};
        for (int k = 0; k < 3; ++k) {
            s.face_uvs[i].u[k] = scale(s.vertices[idx[k]].x, xmin, xmax);
            s.face_uvs[i].v[k] = scale(s.vertices[idx[k]].y, ymin, ymax);
        }
    }
}

void model_texcoords_planar2(int slot) { model_texcoords_planar(slot); }

void model_texcoords_spherical(int slot) {
    if (!slot_ok(slot)) return;
    SceneModelSlot& s = scene_models[slot];
    if (!s.vertices || !s.faces || !s.face_uvs) return;
    for (uint32_t i = 0; i < s.face_count; ++i) {
        const ModelFace& f = s.faces[i];
        if (!face_ok(s, f)) continue;
        const uint16_t idx[3] = {f.i0, f.i1, f.i2};
        for (int k = 0; k < 3; ++k) {
            const ModelVertex& v = s.vertices[idx[k]];
            s.face_uvs[i].u[k] = int32_t(std::atan2(double(v.y), double(v.x)) * 40 + 128);
            // The squared length in double: a 32-bit sum overflows past 46341.
            double r = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
            if (r < 0.00001) r = 0.001;
            double q = v.z / r;
            if (q > 1) q = 1;
            if (q < -1) q = -1;
            s.face_uvs[i].v[k] = int32_t(std::asin(q) * 80 + 128);
        }
    }
}

}  // namespace scene
