#include "RReplacingFile.h"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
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

void* CloseFile(void* fd) {
    close(int(reinterpret_cast<std::intptr_t>(fd)));
    return nullptr;
}

// Closes fd on a new thread that nobody waits for, here and now when there is no thread. The
// thread only closes: it needs a small stack and no memory of its own.
void CloseLater(int fd) {
    pthread_attr_t attr;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attr, 64 * 1024);
        started = pthread_create(&thread, &attr, CloseFile,
                                 reinterpret_cast<void*>(std::intptr_t(fd))) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) close(fd);
}

}  // namespace

RReplacingFile::~RReplacingFile() { Discard(); }

bool RReplacingFile::Open(const std::string& path) {
    Discard();
    lastError = 0;
    if (path.empty()) return Fail(ENOENT);
    target = ResolveTarget(path);

    struct stat st;
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        stream = std::fopen(target.c_str(), "wb");
        return stream != nullptr || Fail(errno);
    }

    // A file that could not be opened for writing is not replaced either.
    if (exists && access(target.c_str(), W_OK) != 0) return Fail(errno);

    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return Fail(EISDIR);
    // Leave room in the name for the prefix and the unique suffix.
    if (name.size() > 200) name.resize(200);
    std::string pattern = folder + "." + name + ".XXXXXX";
    const int fd = g_mkstemp_full(&pattern[0], O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return Fail(errno);
    if (exists) (void)fchmod(fd, st.st_mode & 07777);
    stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        const int why = errno;
        close(fd);
        unlink(pattern.c_str());
        return Fail(why);
    }
    temporary = pattern;
    return true;
}

bool RReplacingFile::Commit() {
    if (stream == nullptr) return Fail(EBADF);
    int why = 0;
    if (std::fflush(stream) != 0 || std::ferror(stream)) why = errno ? errno : EIO;
    if (std::fclose(stream) != 0 && !why) why = errno;
    stream = nullptr;
    if (!temporary.empty()) {
        // The file replaced stays open across the rename, so that giving back its storage
        // (which waits for any of its data still being written out) happens when it is closed,
        // on a thread of its own, and not in the rename.
        const int replaced = why ? -1 : open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (!why && std::rename(temporary.c_str(), target.c_str()) != 0) why = errno;
        if (why) unlink(temporary.c_str());
        temporary.clear();
        if (replaced >= 0) CloseLater(replaced);
    }
    return !why || Fail(why);
}

bool RReplacingFile::Fail(int why) {
    lastError = why ? why : EIO;
    return false;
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
