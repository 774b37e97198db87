// The per-user profile: typed values in sections of an INI file.
//
// No cache: every read parses the file as it is at that moment, and every write is on disk
// (written to a temporary file, flushed and renamed over the profile) before it returns.
// Writers from several processes are serialised by an advisory lock on "<profile>.lock", so
// two processes writing different keys at once both keep their value. A profile that cannot be
// parsed is renamed aside ("<profile>.corrupt-<time>") before a write replaces it; reads from
// it return the defaults. A profile that starts with a UTF-8 byte-order mark is read as any
// other. A profile that is a symbolic link is written where the link leads; the link stays.
// Temporary files that an interrupted write left beside the profile are removed at the next
// write. A location that cannot be read or written makes reads return the defaults and writes
// return false; nothing throws.
#pragma once

#include <string>

class RProfileStore {
public:
    explicit RProfileStore(std::string path);

    // ${XDG_CONFIG_HOME:-~/.config}/<registryKey>/<appName>/profile.ini
    static std::string DefaultPath(const std::string& registryKey, const std::string& appName);

    const std::string& GetPath() const { return m_strPath; }

    // The stored text, "" for a present empty value, or def when absent or unreadable.
    std::string GetProfileString(const std::string& section, const std::string& key,
                                 const std::string& def) const;
    // The stored 32-bit number, or def when absent, unreadable or not a 32-bit number.
    int GetProfileInt(const std::string& section, const std::string& key, int def) const;

    // Create or replace one value; true when it is on disk.
    bool WriteProfileString(const std::string& section, const std::string& key,
                            const std::string& value);
    bool WriteProfileInt(const std::string& section, const std::string& key, int value);

private:
    bool Write(const std::string& section, const std::string& key, const std::string* text,
               const int* number);

    std::string m_strPath;
};
