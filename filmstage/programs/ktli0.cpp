// ktli0: the first shooting stage.
#include "filmstage/stage_main.h"

int main(int argc, char** argv) { return stage::stage_main(stage::kKtli0, argc, argv); }
