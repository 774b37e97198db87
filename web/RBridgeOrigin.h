// Which documents get a working window.external: the top-level document whose origin is the
// home address's (scheme, host and port of RWebAddress::Home("server_addr") as stored when that
// document loaded), and the tip's own written document. Every call must also come from that
// document's origin and carry the run's token.
#pragma once

#include <string>

namespace RBridgeOrigin {

// "scheme://host[:port]" of url, lower-cased, the scheme's default port left out; "" for an
// address without a host (about:, data:, unparsable).
std::string Of(const std::string& url);

// The origin of the home address built from a stored server address (RWebAddress::Home); ""
// when that address is refused.
std::string OfHome(const std::string& serverAddr);

// Whether a call may be served for the main view's document: documentOrigin is the origin of the
// view's current document, homeOrigin the home origin recorded when that document loaded,
// requestOrigin the origin the engine reports for the caller.
bool Allows(const std::string& documentOrigin, const std::string& homeOrigin,
            const std::string& requestOrigin);

// Whether a call carries the run's token (never true for an empty one).
bool TokenMatches(const std::string& token, const std::string& runToken);

}  // namespace RBridgeOrigin
