// The installer's steps: where it stands, the target folder, the copies,
// and the whole installation in order.
#pragma once

#include <string>
#include <vector>

#include "install/menu.h"

namespace install {

// The folders the installer works from.  `source_dir` is "<current>\kt\"
// ("D:\kt\" at a drive's root); when the installer is started inside the
// game folder itself (a folder named KT without a KT folder in it, as kt2
// starts it), that folder is the source and its parent the medium.
struct Origin {
    std::string medium_dir;  // where install.ktd, install.pal and the glyph fonts are
    std::string source_dir;  // ends in a backslash
};
Origin origin_from(const std::string& cwd);

// The number of a drive letter, either case: 0 for A.
int drive_number(char letter);

// Keeps the current drive and each drive's folder from the start and puts
// them back, so the program that started the installer goes on where it
// stood.
class FolderKeeper {
public:
    FolderKeeper();
    void touch(char drive);  // remember this drive's folder before it changes
    void restore() const;

private:
    int drive_;
    std::vector<std::string> folders_;  // "C:\VOSK" per drive touched
};

// Selects the folder's drive, goes to its root and makes and enters each
// folder.  Empty on success, else what went wrong.
std::string target_dir_make(const std::string& folder, FolderKeeper& keeper);
// The same steps without making anything: the folder must be there.
std::string drive_dir_enter(const std::string& folder, FolderKeeper& keeper);

// Copies one file whole; never onto itself.  Empty on success, else what
// went wrong.
std::string copy_file(const std::string& from, const std::string& to);

// Copies the files of `pattern` (a DOS wildcard in `source_dir`) into
// `target_dir`.  A file is never copied onto itself.  Empty on success,
// else what went wrong; `copied` counts the files.
std::string copy_matching(const std::string& source_dir, const std::string& pattern, const std::string& target_dir,
                          int& copied);

// The folder the installation recorded in its configuration, without a
// closing backslash ("X:\" keeps its own).
enum class Installed { found, no_configuration, no_folder };
Installed installed_folder(std::string& folder);

// Installs: folder, batch file, copies, and the configuration last and
// whole.  Empty on success, else the one line that says what failed (and
// `file` names the file).
std::string install_run(const Settings& s, const std::string& source_dir, FolderKeeper& keeper, std::string& file);

}  // namespace install
