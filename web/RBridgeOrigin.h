// Which documents get a working window.external, and the secrets that tie a call to its
// document. Display-free.
//
// In the main view: the top-level document whose origin is the home address's (scheme, host and
// port of RWebAddress::Home("server_addr") as stored when that document loaded), or an https
// origin on the home host that an http home address was redirected to. In the tip: the tip's
// own written document. Every call must come from that origin, as the engine reports it, and
// carry the secret the program gave that document.
#pragma once

#include <string>

namespace RBridgeOrigin {

// "scheme://host[:port]" of url, lower-cased, the scheme's default port left out; "" for an
// address without a host (about:, data:, unparsable).
std::string Of(const std::string& url);

// The origin of the home address built from a stored server address (RWebAddress::Home); ""
// when that address is refused.
std::string OfHome(const std::string& serverAddr);

// True when origin is https on the host of homeOrigin and homeOrigin is http (any ports): where
// a server that moves its pages to https sends the home address.
bool IsSecureUpgrade(const std::string& homeOrigin, const std::string& origin);

// What the main view remembers of a redirect of the home address to https: the home address it
// came from and the origin it led to. Empty while there was none.
struct Upgrade {
    std::string home;
    std::string origin;
};

// The origin whose calls the bridge serves for the main view's top-level document at
// documentUrl, "" when it serves none. homeAddress is the home address as stored when the
// document loaded; loadStartUrl is where the load of the document started and redirected whether
// it was redirected on its way. A document on the home origin is served. A document on an https
// origin of the home host (IsSecureUpgrade) is served when its load started on the home origin
// and was redirected there, or when *upgrade already records that origin for this home address;
// *upgrade then records it (for reloads and the site's other pages). Any other document leaves
// *upgrade as it is.
std::string ForDocument(const std::string& homeAddress, const std::string& documentUrl,
                        const std::string& loadStartUrl, bool redirected, Upgrade* upgrade);

// Whether a call may be served for a document whose calls come from allowedOrigin ("": none):
// the engine must report requestOrigin, and it must be allowedOrigin.
bool Allows(const std::string& allowedOrigin, const std::string& requestOrigin);

// A new secret: 128 bits from the system's random source, as 32 hex digits.
std::string NewSecret();

// Whether secret is the document's secret (never true for an empty one); takes the same time
// wherever the two differ.
bool SecretMatches(const std::string& secret, const std::string& documentSecret);

}  // namespace RBridgeOrigin
