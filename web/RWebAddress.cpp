/*
 * Sorts addresses by their scheme, from the text alone: which server addresses can become a home
 * page, and which links may be handed out of the views. Both rest on Scheme, whose lower-cased
 * result lets the other functions compare plain strings. Server addresses first pass through
 * ServerScheme, because a host with a port can look like a scheme; links are taken as Scheme reads
 * them.
 */
#include "RWebAddress.h"

namespace RWebAddress {

namespace {

// The scheme serverAddr names, lower-cased; "" when what looks like one is a host followed by a
// port ("localhost:8080/im") or by user information ("user:secret@host").
std::string ServerScheme(const std::string& serverAddr) {
    const std::string scheme = Scheme(serverAddr);
    if (scheme.empty()) return scheme;
    const std::string rest = serverAddr.substr(scheme.size() + 1);
    if (rest.compare(0, 2, "//") == 0) return scheme;
    // For "localhost:8080/im" Scheme yields "localhost" and the authority here is "8080", all
    // digits, so no scheme is reported.
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    bool port = true;
    for (char c : authority) port = port && c >= '0' && c <= '9';
    if (port || authority.find('@') != std::string::npos) return "";
    return scheme;
}

}  // namespace

std::string Home(const std::string& serverAddr) {
    const std::string scheme = ServerScheme(serverAddr);
    if (scheme.empty()) return "http://" + serverAddr;
    if (scheme == "http" || scheme == "https") return serverAddr;
    return std::string();
}

std::string RefusedScheme(const std::string& serverAddr) {
    // Cut from the original text, so "JavaScript:x" gives "JavaScript:"; the added one keeps the
    // colon.
    return Home(serverAddr).empty() ? serverAddr.substr(0, ServerScheme(serverAddr).size() + 1)
                                    : std::string();
}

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
    // A bare "mailto:" is 7 characters, scheme plus colon, and is refused.
    if (scheme.empty() || uri.size() == scheme.size() + 1) return false;
    // Unsigned, or UTF-8 bytes above 0x7f could turn negative and count as control characters.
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
    // An empty scheme passes the first test; IsPlainAfter is what refuses it.
    return !IsEngineScheme(scheme) && IsPlainAfter(uri, scheme);
}

}  // namespace RWebAddress
