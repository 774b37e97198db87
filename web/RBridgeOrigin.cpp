#include "RBridgeOrigin.h"

#include <glib.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "RWebAddress.h"

namespace RBridgeOrigin {

namespace {

struct Parts {
    std::string scheme, host;
    int port = -1;
};

bool Split(const std::string& url, Parts* parts) {
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return false;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    const bool ok = scheme && host && *host;
    if (ok) {
        gchar* s = g_ascii_strdown(scheme, -1);
        gchar* h = g_ascii_strdown(host, -1);
        parts->scheme = s;
        parts->host = strchr(h, ':') ? std::string("[") + h + "]" : std::string(h);  // IPv6
        parts->port = g_uri_get_port(uri);
        g_free(s);
        g_free(h);
    }
    g_uri_unref(uri);
    return ok;
}

}  // namespace

std::string Of(const std::string& url) {
    Parts p;
    if (!Split(url, &p)) return std::string();
    std::string origin = p.scheme + "://" + p.host;
    const int defaultPort = p.scheme == "http" ? 80 : p.scheme == "https" ? 443 : -1;
    if (p.port > 0 && p.port != defaultPort) origin += ":" + std::to_string(p.port);
    return origin;
}

std::string OfHome(const std::string& serverAddr) { return Of(RWebAddress::Home(serverAddr)); }

bool IsSecureUpgrade(const std::string& homeOrigin, const std::string& origin) {
    Parts home, to;
    return Split(homeOrigin, &home) && Split(origin, &to) && home.scheme == "http" &&
           to.scheme == "https" && home.host == to.host;
}

std::string ForDocument(const std::string& homeAddress, const std::string& documentUrl,
                        const std::string& loadStartUrl, bool redirected, Upgrade* upgrade) {
    const std::string home = Of(homeAddress);
    const std::string document = Of(documentUrl);
    if (home.empty() || document.empty()) return std::string();
    if (document == home) return document;
    if (!IsSecureUpgrade(home, document)) return std::string();
    const bool redirectedFromHome = redirected && Of(loadStartUrl) == home;
    const bool known = upgrade->home == homeAddress && upgrade->origin == document;
    if (!redirectedFromHome && !known) return std::string();
    upgrade->home = homeAddress;
    upgrade->origin = document;
    return document;
}

bool Allows(const std::string& allowedOrigin, const std::string& requestOrigin) {
    return !allowedOrigin.empty() && requestOrigin == allowedOrigin;
}

std::string NewSecret() {
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) std::abort();  // no random source: no secret can be made safely
        got += static_cast<size_t>(n);
    }
    static const char kHex[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char b : bytes) {
        secret += kHex[b >> 4];
        secret += kHex[b & 15];
    }
    return secret;
}

bool SecretMatches(const std::string& secret, const std::string& documentSecret) {
    if (documentSecret.empty() || secret.size() != documentSecret.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < secret.size(); ++i)
        diff |= static_cast<unsigned char>(secret[i] ^ documentSecret[i]);
    return diff == 0;
}

}  // namespace RBridgeOrigin
