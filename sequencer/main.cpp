// kt2: the game sequencer.  Takes no arguments.
#include "platform/pc.h"
#include "sequencer/kt2.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    kt2::kt2_main();
    pc::exit_program(0);
}
