#include "engine/render/internal.h"

#include "engine/render/model.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstring>

namespace render_detail {

std::optional<std::vector<uint8_t>> read_data_file(const char* name) {
    if (!name || !*name) return std::nullopt;
    return pc::read_file(name);
}

void data_error(const char* name, const char* what) {
    std::fprintf(stderr, "%s: %s\n", name ? name : "(null)", what);
}

int read_picture(const char* name, uint8_t* out, const char* what) {
    auto data = read_data_file(name);
    if (!data) return 0;
    if (data->size() < size_t(kPictureHeader + kTextureBytes)) {
        std::string msg = std::string("short ") + what + " file, ignored";
        data_error(name, msg.c_str());
        return -1;
    }
    std::memcpy(out, data->data() + kPictureHeader, kTextureBytes);
    return 1;
}

}  // namespace render_detail
