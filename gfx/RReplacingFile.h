// An output file that replaces its path only once it is complete: the data goes to a new
// temporary file in the same folder, which Commit renames over the path. Until then, and
// whenever writing or closing fails, the path keeps its earlier content and the temporary file
// is removed. A symbolic link is followed, so the file it names is the one replaced. A path
// that names an existing non-regular file (a device, a pipe) is written directly, as renaming
// over it would replace the device itself.
#pragma once

#include <cstdio>
#include <string>

class RReplacingFile {
public:
    RReplacingFile() = default;
    ~RReplacingFile();
    RReplacingFile(const RReplacingFile&) = delete;
    RReplacingFile& operator=(const RReplacingFile&) = delete;

    // Creates the file that will replace path, with the permissions the path has now (or the
    // usual ones for a new file). False when it cannot be created: no folder, a folder that
    // cannot be written, a path that names a folder or a file this process may not write.
    bool Open(const std::string& path);

    // The errno value that says why the last Open or Commit failed (ENOENT, ENOTDIR, EACCES,
    // EROFS, EISDIR, ENOSPC, ...); 0 after success.
    int LastError() const { return lastError; }

    // The stream to write to; nullptr when not open.
    std::FILE* Stream() const { return stream; }

    // Flushes and closes the stream and puts the file in place of the path. False when any
    // of that fails; then nothing of the new data is left behind. The storage of the file
    // replaced is given back on a short-lived thread of its own, so Commit does not wait for it.
    bool Commit();

    // Closes the stream and removes the new file; the path keeps its earlier content.
    void Discard();

private:
    // Notes why as the last error (EIO for 0); always false.
    bool Fail(int why);

    std::FILE* stream = nullptr;
    std::string target;     // The file that is replaced.
    std::string temporary;  // The file written; empty when writing the target directly.
    int lastError = 0;
};
