// Stand-in epilogue: a short screen of its own; any key skips it.
#include "platform/pc.h"
#include "sequencer/standins/screen.h"

int main(int argc, char** argv) {
    pc::boot(argc, argv);
    const char* const lines[] = {"EPILOGUE", "", "THE FORTRESS IS DOWN.", "THE SKY IS QUIET AGAIN,",
                                 "AND THE SQUADRON FLIES HOME."};
    standin::show_text_screen(lines, 5, standin::kWhite);
    pc::exit_program(0);
}
