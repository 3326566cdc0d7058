// DOS text mode for files opened with a 't' in their mode ("rt", "wt",
// "r+t", "at", ...): CR-LF reads as LF, LF writes as CR-LF, and a Ctrl-Z
// ends what a read sees, as a DOS run-time library does.  Internal to the
// platform library.
#pragma once

#include <cstdio>

namespace pc::detail {

// True when the mode asks for text mode.
bool text_mode_requested(const char* mode);
// Opens the host file with the mode's 't' replaced by 'b' and wraps it in a
// stream that translates line ends.  Null on failure, as fopen.
FILE* text_mode_open(const char* host_path, const char* mode);

}  // namespace pc::detail
