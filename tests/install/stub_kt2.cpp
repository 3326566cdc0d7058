// Stands in for kt2 in the starter's runs: one line "<folder>|<KTDIR>" to
// the host file INSTALL_STUB_LOG, then ends with INSTALL_STUB_EXIT.  It
// also logs "NAME=value" ("-" when unset) for each DOS variable named in
// INSTALL_STUB_DOS ("BLASTER,MYVAR"), writes "kt.dat" in its campaign
// folder when INSTALL_STUB_SAVE is set, runs the program INSTALL_STUB_RUN
// names (once: its own children do not see it), and lets a little machine
// time pass.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/pc.h"

int main(int argc, char** argv) {
    const char* log = std::getenv("INSTALL_STUB_LOG");
    const char* code = std::getenv("INSTALL_STUB_EXIT");
    pc::boot(argc, argv);
    if (log) {
        if (FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%s|%s\n", pc::getcwd().c_str(), pc::getenv("KTDIR").value_or("-").c_str());
            const std::string names = std::getenv("INSTALL_STUB_DOS") ? std::getenv("INSTALL_STUB_DOS") : "";
            for (size_t i = 0; i < names.size();) {
                size_t j = names.find(',', i);
                if (j == std::string::npos) j = names.size();
                const std::string n = names.substr(i, j - i);
                std::fprintf(f, "%s=%s\n", n.c_str(), pc::getenv(n).value_or("-").c_str());
                i = j + 1;
            }
            std::fclose(f);
        }
    }
    if (std::getenv("INSTALL_STUB_SAVE")) pc::write_file_atomic(pc::getenv("KTDIR").value_or("") + "kt.dat", "0", 1);
    if (const char* run = std::getenv("INSTALL_STUB_RUN")) {
        const std::string name = run;
        ::unsetenv("INSTALL_STUB_RUN");
        pc::run_program(name, {});
    }
    pc::delay_ms(200);
    pc::exit_program(code ? std::atoi(code) : 0);
}
