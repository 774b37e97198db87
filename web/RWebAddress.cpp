#include "RWebAddress.h"

namespace RWebAddress {

std::string Home(const std::string& serverAddr) { return "http://" + serverAddr; }

bool IsExit(const std::string& text) { return text == kExitAddress; }

bool MayOpenExternally(const std::string& uri) {
    const std::string::size_type colon = uri.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = uri.substr(0, colon);
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    if (uri.size() == colon + 1) return false;
    for (unsigned char c : uri)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace RWebAddress
