// ktli1: the second shooting stage.
#include "filmstage/stage_main.h"

int main(int argc, char** argv) { return stage::stage_main(stage::kKtli1, argc, argv); }
