// GQ58.bat: the start batch file the installers write and the small
// interpreter that runs it.  The interpreter knows only the lines the
// writers produce: "@echo off", "rem ...", "set NAME=value", a drive change
// ("c:"), "cd <folder>" and a program line ("c:kt2", "hcode /e").  Nothing
// else is interpreted: '%', '<', '>', '|' and '&' stay plain text, and
// there is no shell.
#pragma once

#include <string>

namespace install {

constexpr char kBatchName[] = "GQ58.bat";

// The DOS installer's form (lines end in "\n"; the last has none):
//   @echo off / set KTDIR=<target> / <s>: / cd <source>. / <t>:kt2 / <t>:
std::string batch_text_dos(const std::string& source_dir, const std::string& target_dir);

// Writes the text as a DOS text file (CR-LF line ends), whole: a temporary
// file, then rename.  False when it could not be written; the old file (or
// none) is kept then.
bool batch_file_write(const std::string& dos_path, const std::string& text);

// Runs a batch file line by line.  A line it does not know, a line longer
// than 127 characters, a program that is not here, a bad drive or folder is
// reported in one line (starting with `who`) and passed over, as DOS goes on
// after a failed line.  The exit status of the last program that ran (0 when
// none ran), -1 when the file cannot be read, or kBatchRefused when it is
// not run at all (its lines end in CR alone, or its first line is longer
// than it may be), which is said in one line; `programs`, when given, gets
// how many programs ran.
constexpr int kBatchRefused = -2;
int batch_run(const std::string& dos_path, const std::string& who, int* programs = nullptr);
// The same for a text already read (lines end in LF or CR-LF).
int batch_run_text(const std::string& text, const std::string& who, int* programs = nullptr);

}  // namespace install
