/*
 * Turns a fatal condition into one line of text, shows it, and ends the program through
 * exit_program. fatal_out_of_memory feeds fatal_error, which prints the game's own text first and
 * then hands the line from fatal_error_line to say_cannot_go_on. The player_told flag in the
 * shared Machine limits the message box to one showing.
 */
#include "platform/fatal.h"

#include <unistd.h>

#include <cstdio>

#include "platform/machine.h"
#include "platform/pc.h"

namespace pc {

namespace detail {
const char* program_label() {
    const std::string& prog = m_raw().program;
    return prog.empty() ? "vosk" : prog.c_str();
}
}  // namespace detail

std::string fatal_error_line(const std::string& dos_path, const std::string& reason) {
    // Boots the machine if that has not happened yet, because program_label reads the name through
    // m_raw, which does not boot.
    detail::m();
    std::string line = std::string(detail::program_label()) + ": ";
    if (!dos_path.empty()) {
        line += "'" + dos_path + "'";
        if (auto host = host_path(dos_path)) line += " (" + *host + ")";
        else line += " (outside the game's drives)";
        if (!reason.empty()) line += ": ";
    }
    line += reason.empty() && dos_path.empty() ? std::string("cannot go on") : reason;
    return line;
}

void say_cannot_go_on(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    detail::Machine& M = detail::m();
    if (M.headless || ::isatty(2) || M.player_told) return;
    // Set before the box opens, so a further call made meanwhile stops at the test above.
    M.player_told = true;
    detail::host::show_message(line);
}

void fatal_error(const std::string& message, const std::string& dos_path, const std::string& reason, int status) {
    if (!message.empty()) text_print(message.back() == '\n' ? message : message + "\n");
    if (!dos_path.empty() || !reason.empty()) {
        say_cannot_go_on(fatal_error_line(dos_path, reason));
    }
    exit_program(status);
}

void fatal_out_of_memory(const std::string& what, int status) {
    fatal_error("Not enough memory for the " + what, {}, "out of memory for the " + what, status);
}

}  // namespace pc
