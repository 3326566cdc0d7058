/*
 * Turns a command line into the name of a sibling program and its arguments, and runs it without a
 * shell. command_parse splits the line with command_words, drops leading interpreter calls and
 * accepts only a bare name. command_run splits the line again for its messages, because the parsed
 * Command no longer holds the words as typed.
 */
#include "engine/base/command_line.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/ascii.h"
#include "platform/fatal.h"
#include "platform/pc.h"

namespace {

using pc::lower;

bool bare_name(std::string_view word) {
    if (word.empty()) return false;
    for (char ch : word) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Slashes, backslashes and colons fail here, so no path gets through; ".." needs its own
        // test below because single dots are allowed.
        if (!(std::isalnum(c) || ch == '_' || ch == '-' || ch == '.')) return false;
    }
    return word.find("..") == std::string_view::npos;
}

std::string interpreter_name() {
    auto comspec = pc::getenv("COMSPEC");
    // An empty COMSPEC counts as unset.
    return pc::program_base_name(comspec && !comspec->empty() ? *comspec : "COMMAND.COM");
}

// How many leading words hand the rest of the line to the interpreter
// ("command.com /c", repeated).
size_t interpreter_words(const std::vector<std::string>& words) {
    size_t n = 0;
    // Both words of a pair must be there: "command.com /c command.com /c kt2" counts 4, while a
    // lone "command.com" counts 0 and is turned down by command_parse.
    while (words.size() >= n + 2 && pc::program_base_name(words[n]) == interpreter_name() &&
           lower(words[n + 1]) == "/c")
        n += 2;
    return n;
}

}  // namespace

std::vector<std::string> command_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : line) {
        if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

std::optional<Command> command_parse(std::string_view line) {
    std::vector<std::string> words = command_words(line);
    // "command.com /c prog args": the interpreter runs the rest of the line.
    words.erase(words.begin(), words.begin() + long(interpreter_words(words)));
    if (words.empty()) return std::nullopt;
    Command cmd;
    std::string_view word = words[0];
    // The drive comes off before the name test, which refuses colons. A bare "c:" is too short to
    // match and fails that test.
    if (word.size() > 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0]))) {
        cmd.drive = pc::ascii_upper(word[0]);
        word.remove_prefix(2);
    }
    if (!bare_name(word)) return std::nullopt;
    cmd.program = pc::program_base_name(std::string(word));
    if (cmd.program.empty() || cmd.program == interpreter_name()) return std::nullopt;
    cmd.args.assign(words.begin() + 1, words.end());
    return cmd;
}

int command_run(std::string_view line, std::string_view who) {
    std::optional<Command> cmd = command_parse(line);
    std::vector<std::string> words = command_words(line);
    const size_t through = interpreter_words(words);
    // When nothing follows the "/c", the message shows the first word instead.
    std::string shown = through < words.size() ? words[through] : words.empty() ? std::string() : words[0];
    std::string prefix = std::string(who) + ": ";
    if (!cmd) {
        pc::text_print(prefix + "cannot run \"" + shown + "\": not a game program\n");
        return -1;
    }
    // The drive letter is not passed on; only the name and the arguments decide what runs.
    int status = pc::run_program(cmd->program, cmd->args);
    if (status == -1 && through > 0) {
        // The game has no command interpreter: through it only the game's
        // own programs start.
        std::string asked;
        // Index through is valid here, since a parsed command means at least one word follows the
        // interpreter's.
        for (size_t i = 0; i <= through; ++i) asked += (i ? " " : "") + words[i];
        pc::text_print(prefix + "\"" + asked + "\" is refused: only the game's programs run, and " + cmd->program +
                       " is not among them in " + pc::program_folder() + "\n");
        return -1;
    }
    if (status == -1) {
        pc::text_print(prefix + "the program " + cmd->program + " (\"" + shown + "\") is missing from " +
                       pc::program_folder() + ", going on without it\n");
        return -1;
    }
    return status;
}

bool started_by_the_game(int argc, char** argv) {
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], "vosk") == 0) return true;
    pc::say_cannot_go_on(pc::fatal_error_line("", "this program is started by the game: run kt2 to play"));
    return false;
}
