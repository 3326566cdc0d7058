// The game's entry in the desktop's program menu: a Desktop Entry file in
// $XDG_DATA_HOME/applications whose Exec starts `start` with the machine's
// drive settings (no shell), and its icon.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winsetup {

constexpr char kItemTitle[] = "VARNHOLT";
constexpr char kGroupName[] = "TARNWICKET";

// One Exec argument as the Desktop Entry rules want it: quoted when it
// holds a reserved character ('"', '`', '$' and '\' escaped inside the
// quotes), '%' doubled, and the whole escaped again as a string value.
// Empty when it holds a control character, which Exec cannot carry.
std::optional<std::string> desktop_exec_arg(const std::string& arg);

// The entry's text; empty when an argument cannot be written.
std::string desktop_entry_text(const std::vector<std::string>& exec, const std::string& icon_path);

// The command that starts the installed game: env with the drive settings
// of this machine, then `start`, run in the program folder.
std::vector<std::string> start_command();

// A 32 x 32, 16-colour icon file as an XPM picture; empty when it is not
// such an icon.
std::string icon_to_xpm(const std::vector<uint8_t>& ico);

// Writes the entry (and the icon when there is one) under the data folder
// ($XDG_DATA_HOME, else ~/.local/share): each file whole, replacing the
// one a run before wrote.  Empty on success, else what failed.
std::string launcher_write(const std::string& entry_text, const std::string& xpm, std::string* entry_path = nullptr);
// The folder the entry goes to.
std::string applications_folder();
// Where launcher_write puts the icon.
std::string icon_path();

}  // namespace winsetup
