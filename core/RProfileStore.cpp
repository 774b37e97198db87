#include "RProfileStore.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

namespace {

struct KeyFileDeleter {
    void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

struct ErrorDeleter {
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorDeleter>;

struct GFreeDeleter {
    void operator()(void* p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset() {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

enum class LoadResult { Ok, Missing, Corrupt, Unreadable };

// Parses the profile into key; Missing leaves key empty.
LoadResult Load(const std::string& path, GKeyFile* key) {
    if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS) &&
        !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        return LoadResult::Unreadable;  // something else is in the profile's place: leave it be
    }
    GError* raw = nullptr;
    if (g_key_file_load_from_file(key, path.c_str(), G_KEY_FILE_KEEP_COMMENTS, &raw)) {
        return LoadResult::Ok;
    }
    ErrorPtr error(raw);
    if (error->domain == G_FILE_ERROR) {
        return error->code == G_FILE_ERROR_NOENT ? LoadResult::Missing : LoadResult::Unreadable;
    }
    return LoadResult::Corrupt;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SyncDirectory(const std::string& dir) {
    Fd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0) fsync(fd.Get());
}

std::string Directory(const std::string& path) {
    GCharPtr dir(g_path_get_dirname(path.c_str()));
    return dir.get();
}

std::string CorruptName(const std::string& path) {
    char stamp[32];
    const time_t now = time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string name = path + ".corrupt-" + stamp;
    for (int i = 1; g_file_test(name.c_str(), G_FILE_TEST_EXISTS); ++i) {
        name = path + ".corrupt-" + stamp + "-" + std::to_string(i);
    }
    return name;
}

}  // namespace

RProfileStore::RProfileStore(std::string path) : m_strPath(std::move(path)) {}

std::string RProfileStore::DefaultPath(const std::string& registryKey, const std::string& appName) {
    GCharPtr path(g_build_filename(g_get_user_config_dir(), registryKey.c_str(), appName.c_str(),
                                   "profile.ini", nullptr));
    return path.get();
}

std::string RProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                            const std::string& def) const {
    KeyFilePtr file(g_key_file_new());
    if (Load(m_strPath, file.get()) != LoadResult::Ok) return def;
    GCharPtr value(g_key_file_get_string(file.get(), section.c_str(), key.c_str(), nullptr));
    return value ? std::string(value.get()) : def;
}

int RProfileStore::GetProfileInt(const std::string& section, const std::string& key,
                                 int def) const {
    KeyFilePtr file(g_key_file_new());
    if (Load(m_strPath, file.get()) != LoadResult::Ok) return def;
    GError* raw = nullptr;
    const gint value = g_key_file_get_integer(file.get(), section.c_str(), key.c_str(), &raw);
    if (raw) {
        g_error_free(raw);
        return def;
    }
    return value;
}

bool RProfileStore::WriteProfileString(const std::string& section, const std::string& key,
                                       const std::string& value) {
    return Write(section, key, &value, nullptr);
}

bool RProfileStore::WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return Write(section, key, nullptr, &value);
}

bool RProfileStore::Write(const std::string& section, const std::string& key,
                          const std::string* text, const int* number) {
    const std::string dir = Directory(m_strPath);
    if (g_mkdir_with_parents(dir.c_str(), 0700) != 0) return false;

    // Held until the new file is in place: read, modify and replace run as one step.
    Fd lock(open((m_strPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0) return false;
    while (flock(lock.Get(), LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }

    KeyFilePtr file(g_key_file_new());
    switch (Load(m_strPath, file.get())) {
        case LoadResult::Ok:
        case LoadResult::Missing:
            break;
        case LoadResult::Unreadable:
            return false;
        case LoadResult::Corrupt:
            // Keep the damaged file for the user instead of overwriting what we cannot read.
            if (g_rename(m_strPath.c_str(), CorruptName(m_strPath).c_str()) != 0) return false;
            file.reset(g_key_file_new());
            break;
    }
    if (text) {
        // The file format needs UTF-8; a value that is not is stored with its bad bytes replaced
        // rather than making the whole profile unreadable.
        GCharPtr valid(g_utf8_make_valid(text->c_str(), static_cast<gssize>(text->size())));
        g_key_file_set_string(file.get(), section.c_str(), key.c_str(), valid.get());
    } else {
        g_key_file_set_integer(file.get(), section.c_str(), key.c_str(), *number);
    }
    gsize size = 0;
    GCharPtr data(g_key_file_to_data(file.get(), &size, nullptr));
    if (!data) return false;

    std::string temp = m_strPath + ".XXXXXX";
    Fd out(g_mkstemp_full(&temp[0], O_RDWR | O_CLOEXEC, 0600));
    if (out.Get() < 0) return false;
    const bool written = WriteAll(out.Get(), data.get(), size) && fsync(out.Get()) == 0;
    out.Reset();
    if (!written || g_rename(temp.c_str(), m_strPath.c_str()) != 0) {
        g_unlink(temp.c_str());
        return false;
    }
    SyncDirectory(dir);
    return true;
}
