/*
 * Checks the path from a failed page load to the page the user reads, and the pauses between
 * automatic retries. A load error, a blank commit or a certificate flag is turned into a Failure,
 * whose kind and detail select the sentence that Reason gives and whose retry flag says whether
 * trying again by itself makes sense. Compose then puts address, reason and countdown into the
 * HTML template. The remaining tests cover the bridge, which must stay closed to the error page,
 * and the growing retry pause.
 */
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "RBridgeOrigin.h"
#include "RErrorPage.h"
#include "RResources.h"
#include "RRetrySchedule.h"

namespace {

using Kind = RErrorPage::Kind;

TEST(RErrorPage, LoadErrorsAsTheUserReadsThem) {
    const struct {
        GQuark domain;
        int code;
        // The HTTP status separates two otherwise equal errors: the same policy interruption is a
        // ServerError with status 503 but no failure at all with status 0.
        unsigned status;
        bool shown;
        Kind kind;
        // In the rows that are not shown, kind and retry are placeholders; the loop doesn't
        // compare them.
        bool retry;
    } cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, 0, true, Kind::Refused, true},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, 0, true, Kind::Unreachable, true},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, 0, true, Kind::NameNotFound, true},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, 0, true, Kind::TimedOut, true},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, 0, true, Kind::Certificate, false},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, 0, true, Kind::Other, true},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, 503,
         true, Kind::ServerError, true},
        // Loads the view stopped or replaced itself are no failures.
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, 0, false,
         Kind::Other, true},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, 0, false, Kind::Other, true},
        {WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, 0, false, Kind::Other, true},
    };
    for (const auto& c : cases) {
        GError* error = g_error_new_literal(c.domain, c.code, "engine text");
        RErrorPage::Failure failure;
        const bool shown = RErrorPage::FromLoadError(error, c.status, &failure);
        EXPECT_EQ(shown, c.shown) << g_quark_to_string(c.domain) << " " << c.code;
        // Both flags are required, so a wrong shown value is reported once above and the failure
        // is not compared as well.
        if (shown && c.shown) {
            EXPECT_EQ(failure.kind, c.kind) << g_quark_to_string(c.domain) << " " << c.code;
            EXPECT_EQ(failure.retry, c.retry) << g_quark_to_string(c.domain) << " " << c.code;
        }
        g_error_free(error);
    }
}

// A port failure needs three things together: an http or https request, an explicit port in it,
// and about:blank committed in its place. Each row that is not shown lacks at least one of them;
// the file address ends in ":1" to prove that a colon and digits alone are not enough.
TEST(RErrorPage, EmptyDocumentInPlaceOfAnAddressOnAPortTheEngineRefuses) {
    const struct {
        const char* requested;
        const char* committed;
        bool shown;
        const char* port;
    } cases[] = {
        {"http://127.0.0.1:6000/", "about:blank", true, "6000"},
        {"https://chat.example.com:5060/im", "about:blank", true, "5060"},
        {"http://127.0.0.1:6000/", "http://127.0.0.1:6000/", false, ""},
        {"about:blank", "about:blank", false, ""},  // the view's own blank documents
        {"http://chat.example.com/", "about:blank", false, ""},
        {"file:///tmp/x:1", "about:blank", false, ""},
    };
    for (const auto& c : cases) {
        RErrorPage::Failure failure;
        EXPECT_EQ(RErrorPage::FromBlankCommit(c.requested, c.committed, &failure), c.shown)
            << c.requested;
        if (!c.shown) continue;
        EXPECT_EQ(failure.kind, Kind::Port);
        EXPECT_FALSE(failure.retry);
        EXPECT_EQ(RErrorPage::Reason(failure),
                  std::string("地址的端口 ") + c.port +
                      " 留给其他网络服务，浏览引擎不从这个端口载入页面。");
    }
}

TEST(RErrorPage, ReasonsInPlainWords) {
    // For a ServerError the second field holds the status as text, and Reason quotes it.
    RErrorPage::Failure server{Kind::ServerError, "503", true};
    EXPECT_EQ(RErrorPage::Reason(server), "服务器出错（HTTP 状态 503），暂时无法提供页面。");
    EXPECT_EQ(RErrorPage::Reason(RErrorPage::FromCertificate(G_TLS_CERTIFICATE_UNKNOWN_CA)),
              "服务器的安全证书有问题（签发证书的机构不受信任），页面没有显示。");
    EXPECT_EQ(RErrorPage::Reason(RErrorPage::FromCertificate(G_TLS_CERTIFICATE_EXPIRED)),
              "服务器的安全证书有问题（证书已经过期），页面没有显示。");
    EXPECT_FALSE(RErrorPage::FromCertificate(G_TLS_CERTIFICATE_BAD_IDENTITY).retry);
}

TEST(RErrorPage, PageCarriesAddressReasonAndRetryAllEscaped) {
    // The template is looked up among the program's resources, so these have to be registered
    // before LookupText.
    RResources::Ensure();
    const std::string templ = RResources::LookupText("html/error-page.html");
    ASSERT_FALSE(templ.empty());
    // The address holds all five characters that HTML escaping must replace: both angle brackets,
    // both quotes and the ampersand.
    const std::string address = "http://h/<script>alert(1)</script>\"'&";
    const std::string page =
        RErrorPage::Compose(templ, address, RErrorPage::Failure{Kind::Refused, "", true}, 4);
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    // An "@" left in the page means an unfilled field, which works as a check only because neither
    // the address nor the other values contain one.
    EXPECT_EQ(page.find('@'), std::string::npos) << "every field is filled";
    EXPECT_NE(page.find("<title>Kesa网络信使</title>"), std::string::npos);
    EXPECT_NE(page.find("http://h/&lt;script&gt;alert(1)&lt;/script&gt;&quot;&apos;&amp;"),
              std::string::npos);
    EXPECT_NE(page.find("服务器没有应答"), std::string::npos);
    EXPECT_NE(page.find(">重试</a>"), std::string::npos);
    EXPECT_NE(page.find("<span id=\"secs\">4</span> 秒后自动重试"), std::string::npos);

    // A refused address gets no link to itself, and a certificate no countdown.
    const std::string scheme = RErrorPage::Compose(
        templ, "javascript:alert(1)", RErrorPage::Failure{Kind::Scheme, "javascript:", false}, 0);
    // The address is still named in the reason, but as text, so the page offers nothing that would
    // run the script when clicked.
    EXPECT_EQ(scheme.find("href="), std::string::npos);
    EXPECT_NE(scheme.find("服务器地址以“javascript:”开头"), std::string::npos);
    const std::string cert = RErrorPage::Compose(
        templ, "https://h/", RErrorPage::FromCertificate(G_TLS_CERTIFICATE_UNKNOWN_CA), 0);
    // A certificate failure has retry false and a pause of 0: the link for a retry by hand stays,
    // while the countdown goes.
    EXPECT_NE(cert.find(">重试</a>"), std::string::npos);
    EXPECT_EQ(cert.find("自动重试"), std::string::npos);
}

TEST(RErrorPage, ItsDocumentGetsNoBridge) {
    // The error page is written at about:blank: no origin, so no home origin can match it.
    const std::string origin = RBridgeOrigin::Of("about:blank");
    EXPECT_EQ(origin, "");
    RBridgeOrigin::Upgrade upgrade;
    EXPECT_EQ("", RBridgeOrigin::ForDocument("http://127.0.0.1:8080/", "about:blank",
                                             "http://127.0.0.1:8080/", true, &upgrade));
    // Two empty origins are equal strings, yet they must not match; a plain comparison would open
    // the bridge to every document without an origin.
    EXPECT_FALSE(RBridgeOrigin::Allows(origin, origin));
}

TEST(RRetrySchedule, TwoSecondsDoublingUpToAMinute) {
    RRetrySchedule schedule;
    EXPECT_EQ(schedule.Current(), 0u);
    std::vector<unsigned> pauses;
    for (int i = 0; i < 8; ++i) pauses.push_back(schedule.Next());
    // Pauses are in milliseconds. Doubling from 2000 reaches 32000 at the fifth call; the sixth
    // would be 64000 and is held at 60000, as are those after it.
    EXPECT_EQ(pauses, (std::vector<unsigned>{2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
    // Reset has to bring back the first pause even after the limit was reached.
    schedule.Reset();
    EXPECT_EQ(schedule.Next(), 2000u);
}

}  // namespace
