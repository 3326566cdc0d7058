// start: runs the installed game from its folder.  Takes no arguments.
#include "install/programs.h"
#include "platform/pc.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    pc::exit_program(install::start_main());
}
