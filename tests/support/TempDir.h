// A fresh folder under the system's temporary folder for one test, removed with all its
// content when the object goes.
#pragma once

#include <string>
#include <vector>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder's path; "" when it could not be made.
    const std::string& Path() const { return path; }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> List() const;

private:
    std::string path;
};
