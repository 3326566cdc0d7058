// setupwiz: the install dialog.  Takes no arguments.
#include "platform/pc.h"
#include "winsetup/programs.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    pc::exit_program(winsetup::setupwiz_main());
}
