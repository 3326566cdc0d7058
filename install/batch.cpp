/*
 * Composes the batch text that starts the game, writes it with DOS line ends, and runs batch files
 * without a command interpreter. batch_run reads and checks a whole file before batch_run_text
 * carries out its first line. Set, rem, echo, drive and folder lines are handled here; other lines
 * go to command_run. A line that fails is reported, and the run goes on with the next.
 */
#include "install/batch.h"

#include <cctype>
#include <cstdio>

#include "engine/base/command_line.h"
#include "platform/ascii.h"
#include "platform/pc.h"

namespace install {

namespace {

constexpr size_t kBatchMaxBytes = 64 * 1024;  // far more than any batch file the game writes
constexpr size_t kBatchLineMax = 127;         // characters of a line, as DOS reads them

using pc::lower;

// CR is trimmed as well, so lines come out the same whether or not reading the file has already
// dropped it.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "set", "rem", "cd": the first word, ended by a blank, a tab or the end
// ("cd\" and "cd." count as cd too, as in DOS).
bool starts_word(const std::string& line, const char* word, bool cd_style = false) {
    // The word must be given in lower case, since only the line is lowered.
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

// For source c:\inst and target d:\game the lines after the set are "c:", "cd c:\inst.", "d:kt2"
// and "d:". In DOS "d:kt2" means kt2 in the current folder of drive d. The last line has no line
// end.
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
    std::string bytes;
    for (char c : text) {
        // Expects bare line feeds; a CR already in the text would be doubled.
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return pc::write_file_atomic(dos_path, bytes.data(), bytes.size());
}

// Returns the code of the last program that ran, or 0 when none did; `programs` tells the two
// apart.
int batch_run_text(const std::string& text, const std::string& who, int* programs) {
    int status = 0;
    int ran = 0, line_number = 0;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = text.find('\n', i);
        if (j == std::string::npos) j = text.size();
        std::string line = trim(text.substr(i, j - i));
        i = j + 1;
        ++line_number;
        // Measured after trimming but with a leading '@' still counted.
        if (line.size() > kBatchLineMax) {
            say(who, "line " + std::to_string(line_number) + " is longer than " + std::to_string(kBatchLineMax) +
                         " characters, passed over");
            continue;
        }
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
            const std::string name = trim(rest.substr(0, eq));
            // Split at the first '=', so "set a=b=c" gives a the value "b=c". Blanks after the '='
            // stay in the value; those at the line's end are already trimmed.
            if (!pc::setenv(name, rest.substr(eq + 1))) say(who, "out of environment space for " + name);
            continue;
        }
        if (drive_line(line)) {
            // Drives count from 0 for A, so "c:" selects 2.
            if (!pc::set_current_drive(pc::ascii_upper(line[0]) - 'A')) say(who, "no drive " + line);
            continue;
        }
        if (starts_word(line, "cd", true) || starts_word(line, "chdir", true)) {
            // The rfind at position 0 asks whether the line begins with chdir. Cutting by length
            // rather than at a blank makes "cd\games" give "\games" and "cd.." give "..".
            const std::string folder = trim(line.substr(lower(line).rfind("chdir", 0) == 0 ? 5 : 2));
            if (folder.empty()) continue;  // "cd" alone only shows the folder
            if (!pc::chdir(folder)) say(who, "no folder " + folder);
            continue;
        }
        const int code = command_run(line, who);
        // A code of -1 leaves both the count and the earlier status alone.
        if (code != -1) status = code, ++ran;
    }
    if (programs) *programs = ran;
    return status;
}

// Returns -1 when the file cannot be opened and kBatchRefused when it is turned down whole. The -1
// stays distinct, because batch_run_text does not take it over as a status.
int batch_run(const std::string& dos_path, const std::string& who, int* programs) {
    FILE* f = pc::fopen(dos_path, "rt");
    if (!f) return -1;
    std::string text;
    // Reading stops once the text has passed the limit, by one buffer at most, so a huge file is
    // not taken in whole and the excess still shows that it was too long.
    char buf[4096];
    size_t got;
    while (text.size() <= kBatchMaxBytes && (got = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, got);
    std::fclose(f);
    // A Ctrl-Z ends the text; a CR left before a line end is dropped by trim.
    if (size_t z = text.find('\x1a'); z != std::string::npos) text.resize(z);
    // A CR followed by anything but a line feed refuses the file before any line has run. Lines
    // are split at line feeds only, so such text would run together into one. A CR as the very
    // last byte is let through.
    for (size_t cr = text.find('\r'); cr != std::string::npos && cr + 1 < text.size(); cr = text.find('\r', cr + 1)) {
        if (text[cr + 1] != '\n') {
            say(who, dos_path + ": its lines end in CR alone, not in CR-LF: nothing of it is run");
            return kBatchRefused;
        }
    }
    // Tested after the Ctrl-Z cut, so bytes behind that mark do not count toward the limit.
    if (text.size() > kBatchMaxBytes) {
        // Only whole lines of the first 64 KB run; the rest is said to be left.
        text.resize(kBatchMaxBytes);
        // Cutting back to the last line end keeps half a command from being run.
        const size_t nl = text.rfind('\n');
        if (nl == std::string::npos) {
            say(who, dos_path + ": its first line is longer than " + std::to_string(kBatchMaxBytes) +
                         " bytes: nothing of it is run");
            return kBatchRefused;
        }
        text.resize(nl + 1);
        say(who, dos_path + " is longer than " + std::to_string(kBatchMaxBytes) + " bytes: only its first " +
                     std::to_string(text.size()) + " are run");
    }
    return batch_run_text(text, who, programs);
}

}  // namespace install
