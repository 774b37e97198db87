// The page a browser view shows in place of a page it could not load: the address, the reason
// in plain words from the string table, and, when trying again can help, "重试" with the pause
// until the view tries again by itself. Display-free.
#pragma once

#include <gio/gio.h>

#include <string>

class RErrorPage {
public:
    enum class Kind {
        Refused,       // the server refused the connection
        Unreachable,   // no route to the server
        NameNotFound,  // the server's name does not resolve
        TimedOut,      // the server did not answer in time
        ServerError,   // the server answered with a 5xx status; detail: the status
        Certificate,   // the server's certificate is not trusted; detail: what is wrong with it
        Scheme,        // an address of a kind that is never loaded; detail: its scheme
        Port,          // the engine never loads from the address's port; detail: the port
        Other,         // anything else; detail: the engine's own message
    };

    struct Failure {
        Kind kind = Kind::Other;
        std::string detail;
        // Whether trying again can help: the view then tries again by itself.
        bool retry = true;
    };

    // The failure a load error of the engine stands for. False when the error is no failure
    // to show: a load cancelled or replaced by another one, or stopped by the view's own
    // navigation rules. serverStatus is the 5xx status the view turned away, 0 when none.
    static bool FromLoadError(const GError* error, unsigned serverStatus, Failure* failure);
    // The failure behind an empty document: the engine commits "about:blank" in place of an
    // http or https address on a port it keeps for other protocols (6000, 5060, ...), and
    // reports no failure. requested is the address of the load, committed the document's.
    // False for any other pair.
    static bool FromBlankCommit(const std::string& requested, const std::string& committed,
                                Failure* failure);
    // The failure of a certificate the engine did not accept.
    static Failure FromCertificate(GTlsCertificateFlags errors);
    // The reason in plain words.
    static std::string Reason(const Failure& failure);

    // The page for address: templ (the resource html/error-page.html) with its @NAME@ fields
    // filled in, every text escaped for HTML. When failure.retry is set and address is an http
    // or https address, the page links "重试" to it and counts down pauseSeconds.
    static std::string Compose(const std::string& templ, const std::string& address,
                               const Failure& failure, unsigned pauseSeconds);
};
