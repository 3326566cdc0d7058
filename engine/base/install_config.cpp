/*
 * Converts the 86-byte installation record to and from InstallConfig and interprets its card type
 * and port code. Writing builds the whole record in memory, saves it, then sets the file's
 * attributes. Reading passes the number of bytes actually read on to the parser, so a short file
 * gives zeros for the missing settings instead of an error.
 */
#include "engine/base/install_config.h"

#include <cstdio>
#include <vector>

#include "platform/pc.h"

const char* const kCardNames[kCardTypeCount] = {
    "NO CARD              ", "SOUND BLASTER 1.X    ", "SOUND BLASTER PRO    ",
    "SOUND BLASTER 2.0    ", "SOUND BLASTER PRO 2.0", "SOUND BLASTER MCV    ",
};

const char* card_name(int type) {
    if (type < 0) type = 0;
    if (type >= kCardTypeCount) type = kCardTypeCount - 1;
    return kCardNames[type];
}

std::array<uint8_t, kInstallConfigSize> install_config_bytes(const InstallConfig& cfg) {
    std::array<uint8_t, kInstallConfigSize> b;
    b.fill(' ');
    size_t n = cfg.folder.size() < kInstallFolderMax ? cfg.folder.size() : kInstallFolderMax;
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(cfg.folder[i]);
    b[80] = cfg.card_type;
    b[81] = cfg.port_code;
    b[82] = cfg.irq;
    b[83] = cfg.dma;
    b[84] = '#';
    b[85] = ' ';
    return b;
}

InstallConfig install_config_parse(const uint8_t* bytes, size_t size) {
    auto at = [&](size_t i) -> uint8_t { return i < size ? bytes[i] : 0; };
    auto word_byte = [](uint8_t c) { return c > ' ' && c < 128; };
    InstallConfig cfg;
    size_t field = size < kInstallFolderField ? size : kInstallFolderField;
    size_t i = 0;
    while (i < field && (bytes[i] == ' ' || bytes[i] == '\t')) ++i;
    while (i < field && word_byte(bytes[i])) cfg.folder += char(bytes[i++]);
    cfg.card_type = at(80);
    cfg.port_code = at(81);
    cfg.irq = at(82);
    cfg.dma = at(83);
    return cfg;
}

std::optional<InstallConfig> install_config_read(const std::string& dos_path) {
    FILE* f = pc::fopen(dos_path, "rb");
    if (!f) return std::nullopt;
    uint8_t rec[kInstallConfigSize];
    size_t got = std::fread(rec, 1, sizeof rec, f);
    std::fclose(f);
    return install_config_parse(rec, got);
}

bool install_config_write(const InstallConfig& cfg, const std::string& dos_path) {
    auto bytes = install_config_bytes(cfg);
    if (!pc::save_file(dos_path, bytes.data(), bytes.size())) return false;
    // The attributes come after the save, so a false result can also mean that the record was
    // written but not marked.
    return pc::set_attributes(dos_path, pc::kHidden | pc::kArchive);
}

int sound_port_from_code(uint8_t code) {
    char digits[8];
    // A uint8_t is at most 255, so there are exactly three digits: 220 gives 2 * 256 + 2 * 16 + 0
    // = 544, which is 220h.
    std::snprintf(digits, sizeof digits, "%03d", int(code));
    return (digits[0] - '0') * 256 + (digits[1] - '0') * 16 + (digits[2] - '0');
}
