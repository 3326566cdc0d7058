// The mission program's main routine.
#pragma once

int ktmain_main(int argc, char** argv);
