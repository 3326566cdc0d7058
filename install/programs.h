// The two programs: the installer and the starter.
#pragma once

namespace install {

// The installer: settings from BLASTER, the menu, then either nothing or the
// installation.  Exit status 0, or 1 when the installation failed.
int install_main();

// The starter: the folder from c:\vosk.cfg, into it, GQ58.bat.  The batch
// file's status; 1 when there is no configuration, no folder in it, the
// folder cannot be entered, or the batch file started no program.
int start_main();

}  // namespace install
