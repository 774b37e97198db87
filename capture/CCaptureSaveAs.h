// The rules of "将截图另存为...": the default extension of the chosen name and the copy of the
// capture file. Needs no display.
#pragma once

#include <string>

class CCaptureSaveAs {
public:
    // The extension the save dialog adds to a name typed without one.
    static constexpr const char* kDefaultExtension = "jpg";

    // path with "." and kDefaultExtension appended when its file name has no extension (no "."
    // after its first character); path unchanged otherwise, and "" for "".
    static std::string WithDefaultExtension(const std::string& path);

    // Copies the file at from to to, replacing a file there. The target is written in full to a
    // temporary file beside it and then renamed into place, so a failed copy leaves an existing
    // target as it was, and copying a file onto itself keeps it whole. False when from cannot
    // be read (missing, not a regular file) or to cannot be written; true when the copy is in
    // place.
    static bool Copy(const std::string& from, const std::string& to);
};
