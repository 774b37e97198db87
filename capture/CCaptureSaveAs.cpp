/*
 * Completes a typed file name and copies a capture to its new place through memory; the two
 * functions share no state and do not call each other.
 */
#include "CCaptureSaveAs.h"

#include <glib.h>

#include <memory>

#include "RGLibPtr.h"

std::string CCaptureSaveAs::WithDefaultExtension(const std::string& path) {
    if (path.empty()) return path;
    const std::string::size_type slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The dot is searched from index 1 of the last path component, so "/a.b/shot" and "/a/.shot"
    // both gain ".jpg", while "shot.png" stays.
    if (name.size() > 1 && name.find('.', 1) != std::string::npos) return path;
    return path + "." + kDefaultExtension;
}

bool CCaptureSaveAs::Copy(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || !g_file_test(from.c_str(), G_FILE_TEST_IS_REGULAR))
        return false;
    gchar* raw = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(from.c_str(), &raw, &length, nullptr)) return false;
    RGCharPtr contents(raw);
    // Written beside the target and renamed over it: all or nothing.
    return g_file_set_contents(to.c_str(), contents.get(), static_cast<gssize>(length), nullptr) !=
           FALSE;
}
