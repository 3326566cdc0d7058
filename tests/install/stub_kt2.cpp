// Stands in for kt2 in the starter's runs: one line "<folder>|<KTDIR>" to
// the host file INSTALL_STUB_LOG, then ends with INSTALL_STUB_EXIT.
#include <cstdio>
#include <cstdlib>

#include "platform/pc.h"

int main(int argc, char** argv) {
    const char* log = std::getenv("INSTALL_STUB_LOG");
    const char* code = std::getenv("INSTALL_STUB_EXIT");
    pc::boot(argc, argv);
    if (log) {
        if (FILE* f = std::fopen(log, "ab")) {
            std::fprintf(f, "%s|%s\n", pc::getcwd().c_str(), pc::getenv("KTDIR").value_or("-").c_str());
            std::fclose(f);
        }
    }
    pc::exit_program(code ? std::atoi(code) : 0);
}
