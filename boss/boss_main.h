// ktboss: the final fight.  Start-up in the stage's own order, then the
// mission program's frame loop and shutdown with the arena's values.
#pragma once

int ktboss_main(int argc, char** argv);
