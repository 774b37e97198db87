/*
 * Makes a uniquely named folder, lists it, and deletes it with everything below it, where an empty
 * path means there is nothing to delete.
 */
#include "TempDir.h"

#include <dirent.h>
#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <cstring>

TempDir::TempDir() {
    gchar* made = g_dir_make_tmp("ks_test_XXXXXX", nullptr);
    if (made) path = made;
    g_free(made);
}

namespace {

// Works depth first, since g_rmdir removes only an empty folder. A symbolic link is unlinked
// itself, so a link to an outside folder leaves that folder's content alone.
void RemoveTree(const std::string& path) {
    if (g_file_test(path.c_str(), G_FILE_TEST_IS_DIR) &&
        !g_file_test(path.c_str(), G_FILE_TEST_IS_SYMLINK)) {
        if (GDir* d = g_dir_open(path.c_str(), 0, nullptr)) {
            while (const char* name = g_dir_read_name(d)) RemoveTree(path + "/" + name);
            g_dir_close(d);
        }
        g_rmdir(path.c_str());
    } else {
        g_unlink(path.c_str());
    }
}

}  // namespace

TempDir::~TempDir() {
    if (!path.empty()) RemoveTree(path);
}

std::vector<std::string> TempDir::List() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}
