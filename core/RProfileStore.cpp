#include "RProfileStore.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "RGLibPtr.h"

namespace {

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

// Parses the profile into key; Missing leaves key empty. A UTF-8 byte-order mark at the start,
// as some editors write one, is skipped.
LoadResult Load(const std::string& path, GKeyFile* key) {
    if (g_file_test(path.c_str(), G_FILE_TEST_EXISTS) &&
        !g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        return LoadResult::Unreadable;  // something else is in the profile's place: leave it be
    }
    gchar* raw = nullptr;
    gsize size = 0;
    GError* failure = nullptr;
    if (!g_file_get_contents(path.c_str(), &raw, &size, &failure)) {
        RGErrorPtr error(failure);
        return error->code == G_FILE_ERROR_NOENT ? LoadResult::Missing : LoadResult::Unreadable;
    }
    RGCharPtr contents(raw);
    const char* data = contents.get();
    if (size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        data += 3;
        size -= 3;
    }
    if (g_key_file_load_from_data(key, data, size, G_KEY_FILE_KEEP_COMMENTS, &failure))
        return LoadResult::Ok;
    RGErrorPtr error(failure);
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
    RGCharPtr dir(g_path_get_dirname(path.c_str()));
    return dir.get();
}

// The file a profile path stands for: the end of its chain of symbolic links (at most 40), so
// that a linked profile is replaced where it really is and the link stays.
std::string LinkTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        RGCharPtr link(g_file_read_link(target.c_str(), nullptr));
        if (!link) break;
        target = g_path_is_absolute(link.get()) ? std::string(link.get())
                                                : Directory(target) + "/" + link.get();
    }
    return target;
}

// Removes what interrupted writes left beside path: "<name>.XXXXXX" temporary files. Runs under
// the write lock, so no other write's temporary file is in progress.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string dir = Directory(path);
    RGCharPtr base(g_path_get_basename(path.c_str()));
    const std::string prefix = std::string(base.get()) + ".";
    GDir* folder = g_dir_open(dir.c_str(), 0, nullptr);
    if (!folder) return;
    while (const char* name = g_dir_read_name(folder)) {
        const std::string n = name;
        if (n.size() != prefix.size() + 6 || n.compare(0, prefix.size(), prefix) != 0) continue;
        bool random = true;
        for (size_t i = prefix.size(); i < n.size(); ++i) random = random && g_ascii_isalnum(n[i]);
        const std::string full = dir + "/" + n;
        GStatBuf st;
        if (random && g_lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            g_unlink(full.c_str());
    }
    g_dir_close(folder);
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
    RGCharPtr path(g_build_filename(g_get_user_config_dir(), registryKey.c_str(), appName.c_str(),
                                    "profile.ini", nullptr));
    return path.get();
}

std::string RProfileStore::GetProfileString(const std::string& section, const std::string& key,
                                            const std::string& def) const {
    RGKeyFilePtr file(g_key_file_new());
    if (Load(m_strPath, file.get()) != LoadResult::Ok) return def;
    RGCharPtr value(g_key_file_get_string(file.get(), section.c_str(), key.c_str(), nullptr));
    return value ? std::string(value.get()) : def;
}

int RProfileStore::GetProfileInt(const std::string& section, const std::string& key,
                                 int def) const {
    RGKeyFilePtr file(g_key_file_new());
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

    const std::string target = LinkTarget(m_strPath);
    const std::string targetDir = Directory(target);
    RemoveStaleTemporaries(target);
    RGKeyFilePtr file(g_key_file_new());
    switch (Load(target, file.get())) {
        case LoadResult::Ok:
        case LoadResult::Missing:
            break;
        case LoadResult::Unreadable:
            return false;
        case LoadResult::Corrupt:
            // Keep the damaged file for the user instead of overwriting what we cannot read.
            if (g_rename(target.c_str(), CorruptName(target).c_str()) != 0) return false;
            file.reset(g_key_file_new());
            break;
    }
    if (text) {
        // The file format needs UTF-8; a value that is not is stored with its bad bytes replaced
        // rather than making the whole profile unreadable.
        RGCharPtr valid(g_utf8_make_valid(text->c_str(), static_cast<gssize>(text->size())));
        g_key_file_set_string(file.get(), section.c_str(), key.c_str(), valid.get());
    } else {
        g_key_file_set_integer(file.get(), section.c_str(), key.c_str(), *number);
    }
    gsize size = 0;
    RGCharPtr data(g_key_file_to_data(file.get(), &size, nullptr));
    if (!data) return false;

    std::string temp = target + ".XXXXXX";
    Fd out(g_mkstemp_full(&temp[0], O_RDWR | O_CLOEXEC, 0600));
    if (out.Get() < 0) return false;
    const bool written = WriteAll(out.Get(), data.get(), size) && fsync(out.Get()) == 0;
    out.Reset();
    if (!written || g_rename(temp.c_str(), target.c_str()) != 0) {
        g_unlink(temp.c_str());
        return false;
    }
    SyncDirectory(targetDir);
    return true;
}
