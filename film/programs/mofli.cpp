// mofli: see film/players.h.
#include "film/players.h"

int main(int argc, char** argv) { return film::mofli_main(argc, argv); }
