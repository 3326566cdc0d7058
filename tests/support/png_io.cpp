/*
 * Reads and writes PNG files through libpng's simplified API, with pixels as 8-bit RGB in both
 * directions; the vector overloads hand over to the RgbImage and raw pointer ones.
 */
#include "tests/support/png_io.h"

#include <png.h>

namespace testing_support {

bool read_png(const std::string& path, RgbImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set after the header is read and before PNG_IMAGE_SIZE, which depends on it: a 4 x 2 picture
    // needs 4 * 2 * 3 = 24 bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool write_png(const std::string& path, const uint8_t* rgb, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr) != 0;
}

bool read_png(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height) {
    RgbImage img;
    // Reading into a local first leaves the caller's pixels and size untouched when the read
    // fails.
    if (!read_png(path, img)) return false;
    width = img.width;
    height = img.height;
    rgb = std::move(img.rgb);
    return true;
}

bool write_png(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height) {
    return write_png(path, rgb.data(), width, height);
}

}  // namespace testing_support
