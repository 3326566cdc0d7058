// Loaded into a program only through LD_PRELOAD: leaves a line in the host
// file INSTALL_PRELOAD_MARK.
#include <cstdio>
#include <cstdlib>

__attribute__((constructor)) static void mark_loaded() {
    if (const char* p = std::getenv("INSTALL_PRELOAD_MARK")) {
        if (FILE* f = std::fopen(p, "a")) {
            std::fputs("loaded\n", f);
            std::fclose(f);
        }
    }
}
