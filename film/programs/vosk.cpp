// vosk: see film/players.h.
#include "film/players.h"

int main(int argc, char** argv) { return film::vosk_main(argc, argv); }
