// A stand-in stage program for whole runs of kt2.  It answers under the name
// it is started as (a link named "hall", "ktmain", ...), appends its command
// line to the file named by SEQ_STUB_LOG, and writes its next result from
// SEQ_STUB_<NAME> (a comma list; "-" or the end of the list: no result) to
// KTDIR\kt.dat.  Its run number is the count of its lines in the log.
// With SEQ_STUB_REAL_<NAME> set it only logs and then becomes that program,
// with at most SEQ_STUB_VTIME_<NAME> seconds of virtual time when that is set.
// SEQ_STUB_COPY_<NAME>_<n> = "<host from>|<host to>" copies a file, or the
// files of a folder into a folder, as its n-th run (from 1) starts.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ascii.h"
#include "platform/pc.h"

namespace {
std::string env_name(const std::string& prefix, const std::string& name) { return prefix + pc::upper(name); }
}  // namespace

int main(int argc, char** argv) {
    const std::string name = pc::program_base_name(argv[0]);

    const char* log_path = std::getenv("SEQ_STUB_LOG");
    int run = 0;
    if (log_path) {
        std::ifstream in(log_path);
        std::string line;
        while (std::getline(in, line))
            if (line.substr(0, line.find(' ')) == name) ++run;
        std::ofstream out(log_path, std::ios::app);
        out << name;
        for (int i = 1; i < argc; ++i) out << ' ' << argv[i];
        out << '\n';
    }

    if (const char* copy = std::getenv(env_name("SEQ_STUB_COPY_", name + "_" + std::to_string(run + 1)).c_str())) {
        namespace fs = std::filesystem;
        const std::string both = copy;
        const size_t bar = both.find('|');
        const fs::path from = both.substr(0, bar), to = bar == std::string::npos ? "" : both.substr(bar + 1);
        std::error_code ec;
        if (fs::is_directory(from)) {
            for (const auto& e : fs::directory_iterator(from))
                fs::copy_file(e.path(), to / e.path().filename(), fs::copy_options::overwrite_existing, ec);
        } else {
            fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        }
    }

    if (const char* real = std::getenv(env_name("SEQ_STUB_REAL_", name).c_str())) {
        if (const char* cap = std::getenv(env_name("SEQ_STUB_VTIME_", name).c_str())) {
            const char* left = std::getenv("VOSK_MAX_VTIME");
            if (!left || std::atof(cap) < std::atof(left)) ::setenv("VOSK_MAX_VTIME", cap, 1);
        }
        std::vector<char*> args(argv, argv + argc);
        args[0] = const_cast<char*>(real);
        args.push_back(nullptr);
        ::execv(real, args.data());
        std::perror(real);
        return 127;
    }

    pc::boot(argc, argv);
    std::vector<std::string> results;
    if (const char* list = std::getenv(env_name("SEQ_STUB_", name).c_str())) {
        std::stringstream ss(list);
        std::string item;
        while (std::getline(ss, item, ',')) results.push_back(item);
    }
    if (run < int(results.size()) && results[run] != "-") {
        std::string dir = pc::getenv("KTDIR").value_or("c:\\");
        if (FILE* f = pc::fopen(dir + "kt.dat", "w")) {
            std::fputs(results[run].c_str(), f);
            std::fclose(f);
        }
    }
    pc::exit_program(0);
}
