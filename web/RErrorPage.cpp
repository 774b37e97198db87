/*
 * Sorts the ways a page load can fail into a small set of kinds and builds the HTML page that
 * explains them. The From functions each take a different sign of failure: a load error, an
 * unexpected blank document or a set of certificate flags. The resulting Failure goes to Compose,
 * which gets the wording from Reason and fills the template. No state is kept between calls, so
 * the caller carries the Failure and decides about timing.
 */
#include "RErrorPage.h"

#include <webkit2/webkit2.h>

#include "RStrings.h"
#include "RWebAddress.h"

namespace {

// Quotes are escaped as well as "<", ">" and "&", so the result also fits inside a quoted
// attribute, as Compose uses it for the link.
std::string Escape(const std::string& text) {
    gchar* escaped = g_markup_escape_text(text.c_str(), static_cast<gssize>(text.size()));
    std::string out(escaped);
    g_free(escaped);
    return out;
}

// templ with every "@name@" replaced by value; value is inserted as it stands.
std::string Fill(std::string templ, const std::string& name, const std::string& value) {
    // The closing "@" keeps the field ADDRESS from matching the start of ADDRESS_LABEL.
    const std::string field = "@" + name + "@";
    // The search goes on behind the inserted value, so a value that contains its own field name
    // cannot make the loop run forever.
    for (std::string::size_type at = templ.find(field); at != std::string::npos;
         at = templ.find(field, at + value.size()))
        templ.replace(at, field.size(), value);
    return templ;
}

// Several flags can be set at once, but only the first match in this order is named: an unknown
// issuer together with an expired date gives IDS_TLS_UNKNOWN_CA.
RStringId CertificateProblem(GTlsCertificateFlags errors) {
    if (errors & G_TLS_CERTIFICATE_UNKNOWN_CA) return IDS_TLS_UNKNOWN_CA;
    if (errors & G_TLS_CERTIFICATE_BAD_IDENTITY) return IDS_TLS_BAD_IDENTITY;
    if (errors & G_TLS_CERTIFICATE_NOT_ACTIVATED) return IDS_TLS_NOT_ACTIVATED;
    if (errors & G_TLS_CERTIFICATE_EXPIRED) return IDS_TLS_EXPIRED;
    if (errors & G_TLS_CERTIFICATE_REVOKED) return IDS_TLS_REVOKED;
    if (errors & G_TLS_CERTIFICATE_INSECURE) return IDS_TLS_INSECURE;
    return IDS_TLS_GENERIC;
}

}  // namespace

// Fills failure only when it returns true. An error that matches no branch stays Kind::Other with
// the engine's message and retry set.
bool RErrorPage::FromLoadError(const GError* error, unsigned serverStatus, Failure* failure) {
    if (!error || !failure) return false;
    Failure f;
    f.detail = error->message ? error->message : "";
    if (error->domain == WEBKIT_POLICY_ERROR &&
        error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
        // The view itself stopped the load: a download, an address it hands elsewhere, or a
        // server error it turned away.
        if (serverStatus < 500) return false;
        f.kind = Kind::ServerError;
        f.detail = std::to_string(serverStatus);
    } else if ((error->domain == WEBKIT_NETWORK_ERROR &&
                error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
               (error->domain == WEBKIT_PLUGIN_ERROR &&
                error->code == WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD) ||
               g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return false;
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)) {
        f.kind = Kind::Refused;
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE) ||
               g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE)) {
        f.kind = Kind::Unreachable;
    } else if (error->domain == G_RESOLVER_ERROR) {
        f.kind = Kind::NameNotFound;
    } else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        f.kind = Kind::TimedOut;
    } else if (error->domain == G_TLS_ERROR) {
        f.kind = Kind::Certificate;
        // A plain load error carries no certificate flags, so only the general wording is possible
        // here; FromCertificate can be more exact.
        f.detail = RStrings::Get(IDS_TLS_GENERIC);
        f.retry = false;
    }
    *failure = f;
    return true;
}

bool RErrorPage::FromBlankCommit(const std::string& requested, const std::string& committed,
                                 Failure* failure) {
    if (!failure || committed != "about:blank") return false;
    GUri* uri = g_uri_parse(requested.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!uri) return false;
    // Copied before the unref below, because the scheme string belongs to the parsed address.
    const std::string scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
    const int port = g_uri_get_port(uri);
    g_uri_unref(uri);
    if ((scheme != "http" && scheme != "https") || port < 0) return false;
    Failure f;
    f.kind = Kind::Port;
    f.detail = std::to_string(port);
    // The engine's rule does not change while the program runs: "重试" stays for the user.
    f.retry = false;
    *failure = f;
    return true;
}

RErrorPage::Failure RErrorPage::FromCertificate(GTlsCertificateFlags errors) {
    Failure f;
    f.kind = Kind::Certificate;
    f.detail = RStrings::Get(CertificateProblem(errors));
    // A certificate does not mend itself within a minute; "重试" stays for the user.
    f.retry = false;
    return f;
}

// Returns plain text, not HTML; Compose escapes it.
std::string RErrorPage::Reason(const Failure& failure) {
    switch (failure.kind) {
        case Kind::Refused:
            return RStrings::Get(IDS_ERROR_REFUSED);
        case Kind::Unreachable:
            return RStrings::Get(IDS_ERROR_UNREACHABLE);
        case Kind::NameNotFound:
            return RStrings::Get(IDS_ERROR_NAME_NOT_FOUND);
        case Kind::TimedOut:
            return RStrings::Get(IDS_ERROR_TIMED_OUT);
        case Kind::ServerError:
            return RStrings::Insert(RStrings::Get(IDS_ERROR_SERVER), failure.detail);
        case Kind::Certificate:
            return RStrings::Insert(RStrings::Get(IDS_ERROR_CERTIFICATE), failure.detail);
        case Kind::Scheme:
            return RStrings::Insert(RStrings::Get(IDS_ERROR_SCHEME), failure.detail);
        case Kind::Port:
            return RStrings::Insert(RStrings::Get(IDS_ERROR_PORT), failure.detail);
        // Leaves the switch for the general wording below, which also serves a value outside the
        // enumeration.
        case Kind::Other:
            break;
    }
    return RStrings::Insert(RStrings::Get(IDS_ERROR_OTHER), failure.detail);
}

std::string RErrorPage::Compose(const std::string& templ, const std::string& address,
                                const Failure& failure, unsigned pauseSeconds) {
    const std::string scheme = RWebAddress::Scheme(address);
    const bool loadable = scheme == "http" || scheme == "https";
    std::string retry;
    // The link depends on the address and the kind alone. failure.retry only adds the countdown,
    // so a certificate failure on an https address still gets a link to try by hand.
    if (loadable && failure.kind != Kind::Scheme) {
        retry = "<p><a id=\"retry\" href=\"" + Escape(address) + "\">" +
                Escape(RStrings::Get(IDS_ERROR_RETRY)) + "</a>";
        if (failure.retry && pauseSeconds > 0)
            retry +=
                "<span id=\"countdown\">" +
                RStrings::Insert(Escape(RStrings::Get(IDS_ERROR_RETRY_IN)),
                                 "<span id=\"secs\">" + std::to_string(pauseSeconds) + "</span>") +
                "</span>";
        retry += "</p>";
    }
    std::string page = templ;
    page = Fill(page, "TITLE", Escape(RStrings::Get(AFX_IDS_APP_TITLE)));
    page = Fill(page, "HEADING", Escape(RStrings::Get(IDS_ERROR_HEADING)));
    page = Fill(page, "ADDRESS_LABEL", Escape(RStrings::Get(IDS_ERROR_ADDRESS)));
    page = Fill(page, "ADDRESS", Escape(address));
    page = Fill(page, "REASON", Escape(Reason(failure)));
    // Already HTML built from escaped parts, or empty when there is nothing to link to; escaping
    // it again would show the tags.
    page = Fill(page, "RETRY", retry);
    return page;
}
