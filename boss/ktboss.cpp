/*
 * Passes the command line to ktboss_main and returns its exit status.
 */
#include "boss/boss_main.h"

int main(int argc, char** argv) { return ktboss_main(argc, argv); }
