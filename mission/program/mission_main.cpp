#include "mission/program/mission_main.h"

int ktmain_main(int, char**) { return 0; }
