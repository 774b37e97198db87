#include <gtest/gtest.h>

#include "RDownloadSaver.h"
#include "RWebAddress.h"

namespace {

TEST(RWebAddress, HomeFollowsTheSchemeOfTheServerAddress) {
    const struct {
        const char* server;
        const char* home;
        const char* refused;
    } cases[] = {
        // No scheme: "http://" in front, as stored values always meant.
        {"localhost", "http://localhost", ""},
        {"", "http://", ""},
        {"127.0.0.1:8080/pages/x.html?a=1", "http://127.0.0.1:8080/pages/x.html?a=1", ""},
        {"chat.example.com:8080", "http://chat.example.com:8080", ""},
        {"localhost:", "http://localhost:", ""},
        {"user:secret@chat.example.com/im", "http://user:secret@chat.example.com/im", ""},
        {" https://x ", "http:// https://x ", ""},
        // http and https: as given.
        {"https://chat.example.com", "https://chat.example.com", ""},
        {"http://127.0.0.1:8080/im", "http://127.0.0.1:8080/im", ""},
        {"HTTPS://Chat.Example.com/", "HTTPS://Chat.Example.com/", ""},
        // Any other scheme is never loaded.
        {"file:///etc/passwd", "", "file:"},
        {"javascript:alert(1)", "", "javascript:"},
        {"JavaScript:alert(1)", "", "JavaScript:"},
        {"data:text/html,<b>x</b>", "", "data:"},
        {"about:blank", "", "about:"},
        {"ftp://example.com/", "", "ftp:"},
        {"ksclient-bridge:x", "", "ksclient-bridge:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RWebAddress::Home(c.server), c.home) << c.server;
        EXPECT_EQ(RWebAddress::RefusedScheme(c.server), c.refused) << c.server;
    }
}

TEST(RWebAddress, OnlyTheExactExitTextEndsTheProgram) {
    const struct {
        std::string text;
        bool exit;
    } cases[] = {
        {"about:____ks_exit", true},
        {"ABOUT:____KS_EXIT", false},
        {"about:____KS_exit", false},
        {"about:____ks_exit ", false},
        {" about:____ks_exit", false},
        {"about:____ks_exi", false},
        {std::string("about:____ks_exit\0", 18), false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(RWebAddress::IsExit(c.text), c.exit) << c.text;
}

TEST(RWebAddress, OnlyWebAndMailAddressesLeaveForTheDefaultBrowser) {
    const struct {
        const char* uri;
        bool allowed;
    } cases[] = {
        {"http://127.0.0.1:1234/pages/x.html", true},
        {"https://example.org/", true},
        {"HTTPS://example.org/", true},
        {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"about:blank", false},
        {"ftp://example.org/", false},
        {"x-scheme-handler:foo", false},
        {"httpx://example.org/", false},
        {"http:", false},
        {"", false},
        {"/relative/path", false},
        {"http://example.org/ --flag", false},
        {"http://example.org/\n--flag", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RWebAddress::MayOpenExternally(c.uri), c.allowed) << c.uri;
}

TEST(RWebAddress, SchemeFollowsTheUriGrammar) {
    const struct {
        const char* uri;
        const char* scheme;
    } cases[] = {
        {"HTTP://x", "http"},
        {"mailto:a@b", "mailto"},
        {"MailTo:a@b", "mailto"},
        {"svn+ssh://h/", "svn+ssh"},
        {"about:blank", "about"},
        {"1http://x", ""},
        {":x", ""},
        {"/a:b", ""},
        {"a b:c", ""},
        {"nocolon", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RWebAddress::Scheme(c.uri), c.scheme) << c.uri;
    EXPECT_TRUE(RWebAddress::IsMailAddress("MAILTO:x@example.org"));
    EXPECT_FALSE(RWebAddress::IsMailAddress("http://example.org/mailto:x"));
}

TEST(RDownloadSaver, OfferedNameIsTheLastPathElement) {
    const struct {
        const char* suggested;
        const char* offered;
    } cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", ".bashrc"},
        {"/etc/passwd", "passwd"},
        {"dir/", "dir"},
        {"..", ""},
        {"/", ""},
        {"", ""},
        {nullptr, ""},
        {"附件 1.txt", "附件 1.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RDownloadSaver::OfferedName(c.suggested), c.offered)
            << (c.suggested ? c.suggested : "null");
}

}  // namespace
