// Section, keys and defaults of the program's settings; every reader passes these defaults.
#pragma once

#include <string>

namespace RProfileKeys {

constexpr const char* kRegistryKey = "Local AppWizard-Generated Applications";
constexpr const char* kSection = "Common";

constexpr const char* kServerAddr = "server_addr";
constexpr const char* kCaptureFilePath = "capture_filepath";
constexpr const char* kCaptureToFile = "capture_to_file";
constexpr const char* kCaptureToClipboard = "capture_to_clipboard";
constexpr const char* kCaptureEndNotify = "capture_end_notify";
// The main page's zoom in percent, kept across runs.
constexpr const char* kZoomPercent = "zoom_percent";

constexpr const char* kDefaultServerHost = "localhost";
constexpr int kDefaultCaptureToFile = 1;
constexpr int kDefaultCaptureToClipboard = 1;
constexpr int kDefaultCaptureEndNotify = 1;
constexpr int kDefaultZoomPercent = 100;

// KS_CAPTURE.jpg in the user's Pictures folder, or in the home folder when there is none.
std::string DefaultCaptureFilePath();

}  // namespace RProfileKeys
