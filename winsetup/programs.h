// The two setup programs: setupwiz (the install dialog) and setup (the
// program-menu entry).
#pragma once

#include <string>
#include <vector>

#include "winsetup/plan.h"

namespace winsetup {

// Carries out a plan from the source folder: the target folder, the two
// PIF files, GQ58.BAT, the copies and, when all of them worked, the
// configuration; then enters the setup folder.  Every failure, one line
// each; empty on success.
std::vector<std::string> install_execute(const Plan& plan);

int setupwiz_main();
int setup_main();

}  // namespace winsetup
