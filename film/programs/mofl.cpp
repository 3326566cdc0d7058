// mofl: see film/players.h.
#include "film/players.h"

int main(int argc, char** argv) { return film::mofl_main(argc, argv); }
