// One command line as the command interpreter would take it: split into a
// program and its arguments, and the sibling program started directly,
// never through a shell.  The sequencer's command lines and the batch
// interpreter's program lines both come here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Command {
    char drive = 0;                 // 'C' for "c:kt2", else 0
    std::string program;            // sibling program name: lower case, no extension
    std::vector<std::string> args;  // the words after it
};

// The words of a line, split at blanks, tabs and line ends.
std::vector<std::string> command_words(std::string_view line);

// Splits a command line.  The program word may carry a drive ("c:kt2") and
// an extension (".exe", ".com", ".bat"); otherwise it must be a bare name,
// since only the game's own programs are started.  A line that names the
// interpreter itself (COMSPEC, else COMMAND.COM) with "/c" runs the rest of
// the line.  Empty when the line names nothing that can be run.
std::optional<Command> command_parse(std::string_view line);

// Runs the line and waits for the program to end.  A line that names no
// program, or a program that is not here, is reported in one terminal line
// that starts with `who` ("kt2: ...").  The program's exit status, or -1
// when nothing ran.
int command_run(std::string_view line, std::string_view who);

// The game starts its programs with the word "vosk" among the arguments.
// True when it is there; otherwise says in one line how to start the game.
bool started_by_the_game(int argc, char** argv);
