// hall: the base between missions.
#include "hall/hall_main.h"

int main(int argc, char** argv) { return hall_main(argc, argv); }
