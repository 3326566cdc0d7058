// Running one command line the way the command interpreter would: the line is
// split into a program name and its arguments and the sibling program is
// started directly, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kt2 {

struct Command {
    std::string program;            // sibling program name: lower case, no extension
    std::vector<std::string> args;  // the words after it
};

// Splits a command line at blanks, tabs and line ends.  The program word may
// carry an extension (".exe", ".com"); it must be a bare name, since only the
// game's own programs are started.  A line that names the interpreter itself
// (COMSPEC, else COMMAND.COM) with "/c" runs the rest of the line.  Empty when
// the line names nothing that can be run.
std::optional<Command> command_parse(const std::string& line);

// Runs the line and waits for the program to end; its exit status is ignored.
// A program that cannot be started is reported in one line on the terminal.
// Returns whether a program ran.
bool command_run(const std::string& line);

}  // namespace kt2
