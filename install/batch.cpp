#include "install/batch.h"

#include <cctype>
#include <cstdio>

#include "engine/base/command_line.h"
#include "platform/ascii.h"
#include "platform/pc.h"

namespace install {

namespace {

constexpr size_t kBatchMaxBytes = 64 * 1024;  // far more than any batch file the game writes

using pc::lower;

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "set", "rem", "cd": the first word, ended by a blank, a tab or the end
// ("cd\" and "cd." count as cd too, as in DOS).
bool starts_word(const std::string& line, const char* word, bool cd_style = false) {
    const std::string w = word;
    if (line.size() < w.size() || lower(line.substr(0, w.size())) != w) return false;
    if (line.size() == w.size()) return true;
    const char next = line[w.size()];
    return next == ' ' || next == '\t' || (cd_style && (next == '\\' || next == '.'));
}

bool drive_line(const std::string& line) {
    return line.size() == 2 && std::isalpha(static_cast<unsigned char>(line[0])) && line[1] == ':';
}

void say(const std::string& who, const std::string& what) { pc::text_print(who + ": " + what + "\n"); }

}  // namespace

std::string batch_text_dos(const std::string& source_dir, const std::string& target_dir) {
    const char s = source_dir.empty() ? 'c' : source_dir[0];
    const char t = target_dir.empty() ? 'c' : target_dir[0];
    std::string text;
    text += "@echo off \n";
    text += "set KTDIR=" + target_dir + "\n";
    text += std::string(1, s) + ":\n";
    text += "cd " + source_dir + ".\n";
    text += std::string(1, t) + ":kt2\n";
    text += std::string(1, t) + ":";
    return text;
}

bool batch_file_write(const std::string& dos_path, const std::string& text) {
    FILE* f = pc::fopen(dos_path, "wt");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) pc::remove(dos_path);
    return ok;
}

int batch_run_text(const std::string& text, const std::string& who) {
    int status = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        std::string line = trim(text.substr(i, j - i));
        i = j + 1;
        if (line.empty()) continue;
        if (line[0] == '@') line = trim(line.substr(1));
        if (line.empty() || starts_word(line, "rem")) continue;
        if (lower(line) == "echo off" || lower(line) == "echo on") continue;
        if (starts_word(line, "set")) {
            // The value is taken as it stands: nothing in it is expanded.
            const std::string rest = trim(line.substr(3));
            const size_t eq = rest.find('=');
            if (eq == std::string::npos || eq == 0) {
                say(who, "cannot read \"" + line + "\"");
                continue;
            }
            pc::setenv(trim(rest.substr(0, eq)), rest.substr(eq + 1));
            continue;
        }
        if (drive_line(line)) {
            if (!pc::set_current_drive(std::toupper(static_cast<unsigned char>(line[0])) - 'A'))
                say(who, "no drive " + line);
            continue;
        }
        if (starts_word(line, "cd", true) || starts_word(line, "chdir", true)) {
            const std::string folder = trim(line.substr(lower(line).rfind("chdir", 0) == 0 ? 5 : 2));
            if (folder.empty()) continue;  // "cd" alone only shows the folder
            if (!pc::chdir(folder)) say(who, "no folder " + folder);
            continue;
        }
        const int code = command_run(line, who);
        if (code != -1) status = code;
    }
    return status;
}

int batch_run(const std::string& dos_path, const std::string& who) {
    FILE* f = pc::fopen(dos_path, "rt");
    if (!f) return -1;
    std::string text;
    char buf[4096];
    size_t got;
    while (text.size() < kBatchMaxBytes && (got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    if (text.size() > kBatchMaxBytes) text.resize(kBatchMaxBytes);
    // A Ctrl-Z ends the text; a CR left before a line end is dropped by trim.
    if (size_t z = text.find('\x1a'); z != std::string::npos) text.resize(z);
    return batch_run_text(text, who);
}

}  // namespace install
