/*
 * Works out the default capture path anew on each call.
 */
#include "RProfileKeys.h"

#include <glib.h>

#include <memory>

#include "RGLibPtr.h"

namespace RProfileKeys {

std::string DefaultCaptureFilePath() {
    const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
    // A configured folder that does not exist on disk counts as none.
    const char* dir =
        (pictures && g_file_test(pictures, G_FILE_TEST_IS_DIR)) ? pictures : g_get_home_dir();
    RGCharPtr path(g_build_filename(dir, "KS_CAPTURE.jpg", nullptr));
    return path.get();
}

}  // namespace RProfileKeys
