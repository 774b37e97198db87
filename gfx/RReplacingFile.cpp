#include "RReplacingFile.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

// The file a path names: the path itself, or for a symbolic link the file it leads to.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                         &std::free);
        if (real) return real.get();
    }
    return path;
}

}  // namespace

RReplacingFile::~RReplacingFile() { Discard(); }

bool RReplacingFile::Open(const std::string& path) {
    Discard();
    if (path.empty()) return false;
    target = ResolveTarget(path);

    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        stream = std::fopen(target.c_str(), "wb");
        return stream != nullptr;
    }

    // A file that could not be opened for writing is not replaced either.
    if (exists && access(target.c_str(), W_OK) != 0) return false;

    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return false;
    // Leave room in the name for the prefix and the unique suffix.
    if (name.size() > 200) name.resize(200);
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = g_mkstemp_full(&pattern[0], O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (exists) (void)fchmod(fd, st.st_mode & 07777);
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        close(fd);
        unlink(pattern.c_str());
        return false;
    }
    temporary = pattern;
    return true;
}

bool RReplacingFile::Commit() {
    if (stream == nullptr) return false;
    bool ok = std::fflush(stream) == 0 && !std::ferror(stream);
    ok = std::fclose(stream) == 0 && ok;
    stream = nullptr;
    if (!temporary.empty()) {
        ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
        if (!ok) unlink(temporary.c_str());
        temporary.clear();
    }
    return ok;
}

void RReplacingFile::Discard() {
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    if (!temporary.empty()) {
        unlink(temporary.c_str());
        temporary.clear();
    }
}
