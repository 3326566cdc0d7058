// Stand-in prologue: a short screen of its own; any key skips it.
#include "platform/pc.h"
#include "sequencer/standins/screen.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const char* const lines[] = {"PROLOGUE",
                                 "",
                                 "THE NORTHERN FRONT HAS FALLEN SILENT.",
                                 "ONE SQUADRON IS LEFT",
                                 "TO TAKE THE SKY BACK.",
                                 "",
                                 "YOU ARE ITS LAST PILOT."};
    standin::show_text_screen(lines, 7, standin::kWhite);
    pc::exit_program(0);
}
