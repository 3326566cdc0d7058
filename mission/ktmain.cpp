// ktmain: one mission, from the sequencer's command line to its result.
#include "mission/program/mission_main.h"

int main(int argc, char** argv) { return ktmain_main(argc, argv); }
