// The one way a program ends when it cannot go on.
#pragma once

#include <string>

namespace pc {

// Exit status of a program that could not go on, where the game gives none.
constexpr int kFatalExitStatus = 1;

// Ends the program because it cannot go on.  `message` is the game's own
// text (may be empty) and goes to the screen's text output as the game shows
// it; then one line on stderr names the program, the file (DOS path and the
// host path it maps to, when `dos_path` is given) and `reason`.  The quit
// hooks run (keyboard, timer and sound handlers restored) and the program
// ends with `status`.
[[noreturn]] void fatal_error(const std::string& message, const std::string& dos_path = {},
                              const std::string& reason = {}, int status = kFatalExitStatus);

// "Not enough memory for the <what>", then as fatal_error.
[[noreturn]] void fatal_out_of_memory(const std::string& what, int status = kFatalExitStatus);

// The stderr line fatal_error writes (without the newline), for tests.
std::string fatal_error_line(const std::string& dos_path, const std::string& reason);

// Says why the program cannot go on: `line` on stderr and, for a player
// without a terminal (the window back end, stderr not a terminal), in a
// message box too, once for the whole game.
void say_cannot_go_on(const std::string& line);

}  // namespace pc
