#include "sequencer/command.h"

#include <cctype>

#include "platform/pc.h"

namespace kt2 {
namespace {

std::vector<std::string> split_words(const std::string& line) {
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

std::string lower(std::string s) {
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// "C:\DOS\COMMAND.COM" -> "command"; "Hall.exe" -> "hall".
std::string program_base(const std::string& word) {
    std::string s = word;
    size_t cut = s.find_last_of("\\/:");
    if (cut != std::string::npos) s = s.substr(cut + 1);
    s = lower(s);
    for (const char* ext : {".exe", ".com", ".bat"}) {
        size_t n = std::char_traits<char>::length(ext);
        if (s.size() > n && s.compare(s.size() - n, n, ext) == 0) {
            s.resize(s.size() - n);
            break;
        }
    }
    return s;
}

bool bare_name(const std::string& word) {
    if (word.empty()) return false;
    for (char ch : word) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (!(std::isalnum(c) || ch == '_' || ch == '-' || ch == '.')) return false;
    }
    return word.find("..") == std::string::npos;
}

std::string interpreter_name() {
    auto comspec = pc::getenv("COMSPEC");
    return program_base(comspec && !comspec->empty() ? *comspec : "COMMAND.COM");
}

}  // namespace

std::optional<Command> command_parse(const std::string& line) {
    std::vector<std::string> words = split_words(line);
    // "command.com /c prog args": the interpreter runs the rest of the line.
    while (words.size() >= 2 && program_base(words[0]) == interpreter_name() &&
           lower(words[1]) == "/c") {
        words.erase(words.begin(), words.begin() + 2);
    }
    if (words.empty() || !bare_name(words[0])) return std::nullopt;
    Command cmd;
    cmd.program = program_base(words[0]);
    if (cmd.program.empty() || cmd.program == interpreter_name()) return std::nullopt;
    cmd.args.assign(words.begin() + 1, words.end());
    return cmd;
}

bool command_run(const std::string& line) {
    std::optional<Command> cmd = command_parse(line);
    std::string shown = split_words(line).empty() ? std::string() : split_words(line)[0];
    if (!cmd) {
        pc::text_print("kt2: cannot run \"" + shown + "\": not a game program\n");
        return false;
    }
    if (pc::run_program(cmd->program, cmd->args) == -1) {
        pc::text_print("kt2: " + cmd->program + " is not installed (\"" + shown + "\"), going on without it\n");
        return false;
    }
    return true;
}

}  // namespace kt2
