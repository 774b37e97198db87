#include "RWebAddress.h"

namespace RWebAddress {

std::string Home(const std::string& serverAddr) { return "http://" + serverAddr; }

bool IsExit(const std::string& text) { return text == kExitAddress; }

std::string Scheme(const std::string& uri) {
    // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    const std::string::size_type colon = uri.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string scheme = uri.substr(0, colon);
    for (std::string::size_type i = 0; i < scheme.size(); ++i) {
        char& c = scheme[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!alpha && (i == 0 || !other)) return "";
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return scheme;
}

bool IsMailAddress(const std::string& uri) { return Scheme(uri) == "mailto"; }

namespace {

// Something after the scheme's colon, and no control characters or blanks anywhere.
bool IsPlainAfter(const std::string& uri, const std::string& scheme) {
    if (scheme.empty() || uri.size() == scheme.size() + 1) return false;
    for (unsigned char c : uri)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

}  // namespace

bool MayOpenExternally(const std::string& uri) {
    const std::string scheme = Scheme(uri);
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    return IsPlainAfter(uri, scheme);
}

bool IsEngineScheme(const std::string& scheme) {
    for (const char* known :
         {"http", "https", "file", "data", "blob", "about", "javascript", "ksclient-bridge"})
        if (scheme == known) return true;
    return false;
}

bool MayHandToDesktop(const std::string& uri) {
    const std::string scheme = Scheme(uri);
    return !IsEngineScheme(scheme) && IsPlainAfter(uri, scheme);
}

}  // namespace RWebAddress
