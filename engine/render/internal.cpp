/*
 * Loads whole data files and fixed-size pictures for the renderer, and prints a single line to
 * stderr about a file it refuses. A null or empty name counts as a missing file, without a
 * message. Pixels go straight into the caller's buffer, which must hold kTextureBytes.
 */
#include "engine/render/internal.h"

#include "engine/render/model.h"
#include "platform/fatal.h"
#include "platform/pc.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace render_detail {

std::optional<std::vector<uint8_t>> read_data_file(const char* name) {
    if (!name || !*name) return std::nullopt;
    return pc::read_file(name);
}

void data_error(const char* name, const char* what) {
    std::fprintf(stderr, "%s\n", pc::fatal_error_line(name ? name : "", what).c_str());
}

int read_picture(const char* name, uint8_t* out, const char* what) {
    if (!name || !*name) return 0;
    FILE* f = pc::fopen(name, "rb");
    if (!f) return 0;
    // The picture's bytes go straight into place, once the file is known to
    // hold them all.
    struct stat st;
    // The file must have at least 1080 + 65536 = 66616 bytes; anything after those is ignored.
    const bool whole = ::fstat(::fileno(f), &st) == 0 && st.st_size >= kPictureHeader + kTextureBytes &&
                       std::fseek(f, kPictureHeader, SEEK_SET) == 0 &&
                       std::fread(out, 1, kTextureBytes, f) == size_t(kTextureBytes);
    std::fclose(f);
    if (!whole) {
        std::string msg = std::string("short ") + what + " file, ignored";
        data_error(name, msg.c_str());
        return -1;
    }
    return 1;
}

}  // namespace render_detail
