// DOS text-mode streams over binary host files (see text_mode.h).
#include "platform/text_mode.h"

#include <cstring>
#include <string>

namespace pc::detail {

namespace {

constexpr int kCtrlZ = 0x1A;

struct TextFile {
    FILE* raw;
    bool at_ctrl_z = false;  // a Ctrl-Z was met: reads see the end
};

ssize_t text_read(void* cookie, char* out, size_t size) {
    auto* t = static_cast<TextFile*>(cookie);
    size_t n = 0;
    while (n < size && !t->at_ctrl_z) {
        int c = std::fgetc(t->raw);
        if (c == EOF) break;
        if (c == kCtrlZ) {
            t->at_ctrl_z = true;
            break;
        }
        if (c == '\r') {
            int d = std::fgetc(t->raw);
            if (d == '\n') {
                c = '\n';
            } else if (d != EOF) {
                std::ungetc(d, t->raw);
            }
        }
        out[n++] = char(c);
    }
    if (n == 0 && std::ferror(t->raw)) return -1;
    return ssize_t(n);
}

ssize_t text_write(void* cookie, const char* in, size_t size) {
    auto* t = static_cast<TextFile*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (in[i] == '\n' && std::fputc('\r', t->raw) == EOF) return i ? ssize_t(i) : -1;
        if (std::fputc(static_cast<unsigned char>(in[i]), t->raw) == EOF) return i ? ssize_t(i) : -1;
    }
    return ssize_t(size);
}

// Positions are the host file's byte positions, as a DOS ftell gives them.
int text_seek(void* cookie, off64_t* offset, int whence) {
    auto* t = static_cast<TextFile*>(cookie);
    if (std::fseek(t->raw, long(*offset), whence) != 0) return -1;
    long at = std::ftell(t->raw);
    if (at < 0) return -1;
    t->at_ctrl_z = false;
    *offset = at;
    return 0;
}

int text_close(void* cookie) {
    auto* t = static_cast<TextFile*>(cookie);
    int r = std::fclose(t->raw);
    delete t;
    return r == 0 ? 0 : -1;
}

}  // namespace

bool text_mode_requested(const char* mode) { return mode && std::strchr(mode, 't') != nullptr; }

FILE* text_mode_open(const char* host_path, const char* mode) {
    std::string raw_mode;
    for (const char* p = mode; *p; ++p)
        if (*p != 't' && *p != 'b') raw_mode += *p;
    raw_mode += 'b';
    FILE* raw = ::fopen(host_path, raw_mode.c_str());
    if (!raw) return nullptr;
    auto* t = new TextFile{raw};
    cookie_io_functions_t io{text_read, text_write, text_seek, text_close};
    // The wrapping stream keeps the mode's access.  It is unbuffered (the
    // host file buffers), so a seek lands on the host byte position asked
    // for instead of a block start plus translated bytes.
    std::string wrap_mode;
    for (const char* p = mode; *p; ++p)
        if (*p != 't' && *p != 'b') wrap_mode += *p;
    FILE* f = ::fopencookie(t, wrap_mode.c_str(), io);
    if (!f) {
        std::fclose(raw);
        delete t;
        return nullptr;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

}  // namespace pc::detail
