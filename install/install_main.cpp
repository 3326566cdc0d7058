// install: the game's installer.  Takes no arguments.
#include "install/programs.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    pc::exit_program(install::install_main());
}
