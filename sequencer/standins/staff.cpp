// Stand-in staff roll: a short screen of its own; any key skips it.
#include "platform/pc.h"
#include "sequencer/standins/screen.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const char* const lines[] = {
        "STAFF", "", "PROGRAMS, PICTURES AND SOUND", "MADE FOR THIS DEMO BY ITS BUILDERS", "", "THANK YOU FOR PLAYING"};
    standin::show_text_screen(lines, 6, standin::kCyan);
    pc::exit_program(0);
}
