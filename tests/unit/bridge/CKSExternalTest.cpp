/*
 * Checks the bridge in layers: name lookup and Invoke on CKSExternal, the conversion of arguments
 * to numbers and text, and the rules for origins and secrets. A recording Host takes the effects
 * meant for the main window, and profile files in a temporary folder receive what SetHome stores.
 * Many tests are tables that pair an input with the expected value or error, so a new case there
 * is one more row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CKSExternal.h"
#include "RBridgeOrigin.h"
#include "RProfileStore.h"
#include "TempDir.h"

namespace {

// Records what the calls ask of the host. Tests set active to choose the answer of
// IsMainWindowActive and read the other fields back.
struct Host : IKSExternalHost {
    void FlashNotify(bool flash) override { flashes.push_back(flash); }
    bool IsMainWindowActive() override { return active; }
    void ShowTip(const std::string& text, long w, long h) override {
        tip = text;
        tipW = w;
        tipH = h;
    }
    std::vector<bool> flashes;
    bool active = false;
    std::string tip;
    long tipW = 0, tipH = 0;
};

// temp stands before dir because members are initialised in the order of declaration and dir
// copies its path. GoogleTest builds a new fixture for each test, so no test sees another's
// profile file.
class ExternalTest : public ::testing::Test {
protected:
    TempDir temp;
    const std::string dir = temp.Path();
};

using V = RBridgeValue;

// The ids 1 to 6 are the ones the tests below hand to Invoke, and 0 means there is no such method.
// Names that script objects inherit, such as toString, must give 0 too, and so must a name with a
// trailing space.
TEST_F(ExternalTest, NamesInAnyLetterCase) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"Ping", 1},        {"ping", 1},
                 {"PING", 1},        {"flashwindow", 2},
                 {"IsActive", 3},    {"ATTACHEVENT", 4},
                 {"showTip", 5},     {"SetHome", 6},
                 {"Pong", 0},        {"", 0},
                 {"Ping ", 0},       {"toString", 0},
                 {"constructor", 0}, {"__proto__", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.id, CKSExternal::GetIDOfName(c.name)) << c.name;
    // The length 6 keeps the NUL and the x in the name. A lookup that stopped at the NUL would
    // take it for Ping and give 1.
    EXPECT_EQ(0, CKSExternal::GetIDOfName(std::string("Ping\0x", 6)));
}

// The expected values fit a conversion to a 16-bit integer first, after which 1 alone passes
// false. The text "1" and the number 1.4 both become 1, while true becomes -1 and so passes true.
TEST_F(ExternalTest, FlashWindowOnePassesFalseEveryOtherValueTrue) {
    Host host;
    RProfileStore profile(dir + "/p.ini");
    CKSExternal ext(host, profile);
    RBridgeValue r;
    const V args[] = {V::OfNumber(1),   V::OfNumber(0),  V::OfNumber(2),   V::OfNumber(-1),
                      V::OfString("1"), V::OfBool(true), V::OfNumber(1.4), V::OfNumber(32767)};
    const bool want[] = {false, true, true, true, false, true, false, true};
    for (size_t i = 0; i < 8; ++i) {
        // Has to be an ASSERT: if the first call failed, back() on the empty flashes would be
        // undefined.
        ASSERT_EQ(RBridgeError::None, ext.Invoke(2, {args[i]}, &r)) << i;
        EXPECT_EQ(want[i], host.flashes.back()) << i;
        EXPECT_EQ(V::Missing, r.kind);
    }
}

TEST_F(ExternalTest, ResultsAndEffects) {
    Host host;
    RProfileStore profile(dir + "/p.ini");
    CKSExternal ext(host, profile);
    RBridgeValue r;
    ASSERT_EQ(RBridgeError::None, ext.Invoke(1, {}, &r));
    EXPECT_TRUE(r.kind == V::Bool && r.b);
    // active is still false here, so the same call made twice shows that the answer follows the
    // host and is not fixed.
    ASSERT_EQ(RBridgeError::None, ext.Invoke(3, {}, &r));
    EXPECT_FALSE(r.b);
    host.active = true;
    ext.Invoke(3, {}, &r);
    EXPECT_TRUE(r.b);
    ASSERT_EQ(RBridgeError::None, ext.Invoke(4, {V::OfKind(V::Null)}, &r));  // null handler
    EXPECT_TRUE(r.b);
    // The width comes as text and the height as a number, and both must reach ShowTip as integers.
    // The markup and its percent sign must arrive unaltered.
    ASSERT_EQ(
        RBridgeError::None,
        ext.Invoke(5, {V::OfString("<b>100%</b>"), V::OfString("200"), V::OfNumber(100)}, &r));
    EXPECT_EQ("<b>100%</b>", host.tip);
    EXPECT_EQ(200, host.tipW);
    EXPECT_EQ(100, host.tipH);
    // SetHome stores the text unchanged, also the empty text; it is on disk when the call returns.
    for (const char* s : {"chat.example:8080/im", "", " spaced "}) {
        ASSERT_EQ(RBridgeError::None, ext.Invoke(6, {V::OfString(s)}, &r));
        // Reads the setting through a new store on the same file. The default DEF tells a stored
        // empty text from a missing key.
        EXPECT_EQ(s,
                  RProfileStore(dir + "/p.ini").GetProfileString("Common", "server_addr", "DEF"));
    }
}

// Too few arguments, too many, a wrong kind and a value out of range have separate errors. For
// example 40000 is above 32767 and gives Overflow, while "0x10" is not accepted as a number and
// gives TypeMismatch. The ids 7 and 0 lie just outside the known range on either side.
TEST_F(ExternalTest, ArgumentErrorsAreReportedNotIgnored) {
    Host host;
    RProfileStore profile(dir + "/p.ini");
    CKSExternal ext(host, profile);
    RBridgeValue r;
    const struct {
        int id;
        std::vector<V> args;
        RBridgeError want;
    } cases[] = {
        {2, {}, RBridgeError::ParamNotOptional},
        {2, {V::OfString("abc")}, RBridgeError::TypeMismatch},
        {2, {V::OfString("0x10")}, RBridgeError::TypeMismatch},
        {2, {V::OfNumber(40000)}, RBridgeError::Overflow},
        {2, {V::OfKind(V::Null)}, RBridgeError::TypeMismatch},
        {2, {V::OfNumber(1), V::OfNumber(2)}, RBridgeError::BadParamCount},
        {5, {V::OfString("x"), V::OfNumber(1)}, RBridgeError::ParamNotOptional},
        {5, {V::OfKind(V::Object), V::OfNumber(1), V::OfNumber(1)}, RBridgeError::TypeMismatch},
        {6, {}, RBridgeError::ParamNotOptional},
        {4, {V::OfNumber(3)}, RBridgeError::TypeMismatch},
        {1, {V::OfNumber(1)}, RBridgeError::BadParamCount},
        {7, {}, RBridgeError::UnknownName},
        {0, {}, RBridgeError::UnknownName},
    };
    for (const auto& c : cases) EXPECT_EQ(c.want, ext.Invoke(c.id, c.args, &r)) << c.id;
    // A refused call must leave no trace, so after the whole table there is no flash, no tip and
    // no stored address.
    EXPECT_TRUE(host.flashes.empty());
    EXPECT_TRUE(host.tip.empty());
    EXPECT_EQ("DEF", profile.GetProfileString("Common", "server_addr", "DEF"));
}

// A NUL does not cut a text short silently: the part before it is used and the call says so.
// A tip text over the bound shows nothing.
TEST_F(ExternalTest, TextsWithNulAndTipBound) {
    Host host;
    RProfileStore profile(dir + "/p.ini");
    CKSExternal ext(host, profile);
    RBridgeValue r;
    // The length 17 is made of 12 characters for chat.example, the NUL and 4 more. TextCut is
    // reported although the first part has been stored, so this result does not mean that nothing
    // happened.
    EXPECT_EQ(RBridgeError::TextCut,
              ext.Invoke(6, {V::OfString(std::string("chat.example\0evil", 17))}, &r));
    EXPECT_EQ("chat.example", profile.GetProfileString("Common", "server_addr", "DEF"));
    // Ten characters with the NUL in fifth place, so the tip receives the first four and loses its
    // closing tag.
    EXPECT_EQ(RBridgeError::TextCut, ext.Invoke(5,
                                                {V::OfString(std::string("<b>a\0b</b>", 10)),
                                                 V::OfNumber(200), V::OfNumber(100)},
                                                &r));
    EXPECT_EQ("<b>a", host.tip);
    // A text that arrived with a lone surrogate holds U+FFFD and is stored like any other.
    EXPECT_EQ(RBridgeError::None, ext.Invoke(6, {V::OfString("\xEF\xBF\xBD")}, &r));
    EXPECT_EQ("\xEF\xBF\xBD", profile.GetProfileString("Common", "server_addr", "DEF"));
    // Cleared so that the size checked next can only come from the next call.
    host.tip.clear();
    // The bound is inclusive: exactly kMaxTipText characters are shown whole, and one more is
    // refused rather than cut.
    EXPECT_EQ(RBridgeError::None,
              ext.Invoke(5,
                         {V::OfString(std::string(CKSExternal::kMaxTipText, 'x')), V::OfNumber(1),
                          V::OfNumber(1)},
                         &r));
    EXPECT_EQ(CKSExternal::kMaxTipText, host.tip.size());
    host.tip.clear();
    EXPECT_EQ(RBridgeError::TextTooLong,
              ext.Invoke(5,
                         {V::OfString(std::string(CKSExternal::kMaxTipText + 1, 'x')),
                          V::OfNumber(1), V::OfNumber(1)},
                         &r));
    EXPECT_TRUE(host.tip.empty());
}

// Rounding comes before the range check, so 32767.4 becomes 32767 and fits, while -32769
// overflows. Text may have spaces around it or an exponent, but empty text and Infinity are no
// numbers. The value true is -1, not 1, which the FlashWindow test relies on.
TEST(RBridgeConvert, Numbers) {
    const struct {
        V in;
        RBridgeError e;
        int16_t out;
    } cases[] = {
        {V::OfNumber(2.5), RBridgeError::None, 2},  // half to even
        {V::OfNumber(3.5), RBridgeError::None, 4},
        {V::OfNumber(-1.5), RBridgeError::None, -2},
        {V::OfString(" 12 "), RBridgeError::None, 12},
        {V::OfString("1e2"), RBridgeError::None, 100},
        {V::OfString(""), RBridgeError::TypeMismatch, 0},
        {V::OfString("Infinity"), RBridgeError::TypeMismatch, 0},
        {V::OfBool(true), RBridgeError::None, -1},
        {V::OfBool(false), RBridgeError::None, 0},
        {V::OfNumber(-32768), RBridgeError::None, -32768},
        {V::OfNumber(-32769), RBridgeError::Overflow, 0},
        {V::OfNumber(32767.4), RBridgeError::None, 32767},
    };
    for (const auto& c : cases) {
        int16_t out = 0;
        EXPECT_EQ(c.e, RBridgeConvert::ToInt16(c.in, &out)) << c.in.s << c.in.n;
        // out is compared after a success only, so the 0 in a failing row is not checked.
        if (c.e == RBridgeError::None) {
            EXPECT_EQ(c.out, out) << c.in.s << c.in.n;
        }
    }
    std::string text;
    ASSERT_EQ(RBridgeError::None, RBridgeConvert::ToText(V::OfNumber(1.5), &text));
    EXPECT_EQ("1.5", text);
    // A whole number is written without a decimal point, although OfNumber also takes fractions.
    ASSERT_EQ(RBridgeError::None, RBridgeConvert::ToText(V::OfNumber(200), &text));
    EXPECT_EQ("200", text);
}

// An origin is scheme, host and port, with scheme and host in lower case and the default port left
// out: 80 for http, 443 for https. Path, query and fragment are dropped. An address without a host
// gives the empty origin.
TEST(RBridgeOrigin, Origins) {
    EXPECT_EQ("http://127.0.0.1:8080",
              RBridgeOrigin::Of("http://127.0.0.1:8080/im/index.html?x#y"));
    EXPECT_EQ("http://chat.example", RBridgeOrigin::Of("HTTP://Chat.Example:80/"));
    EXPECT_EQ("https://chat.example", RBridgeOrigin::Of("https://chat.example:443"));
    EXPECT_EQ("ksclient-tip://tip", RBridgeOrigin::Of("ksclient-tip://tip/"));
    EXPECT_EQ("http://[::1]:8080",
              RBridgeOrigin::Of("http://[::1]:8080/im"));  // as engines write it
    EXPECT_EQ("", RBridgeOrigin::Of("about:blank"));
    EXPECT_EQ("", RBridgeOrigin::Of("http://"));
    // These home addresses carry no scheme, and http is assumed for them.
    EXPECT_EQ("http://127.0.0.1:8080", RBridgeOrigin::OfHome("127.0.0.1:8080/im"));
    EXPECT_EQ("http://localhost", RBridgeOrigin::OfHome("localhost"));
    EXPECT_EQ("", RBridgeOrigin::OfHome(""));

    const std::string home = "http://127.0.0.1:8080";
    // Allows wants two equal origins that are not empty. Without the second condition an unset
    // home address would match a page that has no origin.
    EXPECT_TRUE(RBridgeOrigin::Allows(home, home));
    EXPECT_FALSE(RBridgeOrigin::Allows(home, "http://127.0.0.1:9999"));  // a frame
    EXPECT_FALSE(RBridgeOrigin::Allows(home, ""));  // no origin, an opaque one or "null"
    EXPECT_FALSE(RBridgeOrigin::Allows("", ""));
}

// Which origin the bridge serves for a top-level document, following the scheme of the home
// address and a redirect of it to https on the same host.
TEST(RBridgeOrigin, DocumentsServedAndTheHttpsRedirect) {
    // home is the configured address, document the page shown, start the address its load began
    // with, and redirected whether a redirect took place. served is the origin expected, empty
    // when the page gets no bridge. An upgrade to https needs all of these together: an http home,
    // a load that began there, a redirect, and the same host.
    const struct {
        const char* home;
        const char* document;
        const char* start;
        bool redirected;
        const char* served;
    } cases[] = {
        {"http://chat.example/im", "http://chat.example/im/x", "http://chat.example/im", false,
         "http://chat.example"},
        {"https://chat.example/im", "https://chat.example/im", "https://chat.example/im", false,
         "https://chat.example"},  // a home given as https is served as https
        {"https://chat.example/im", "http://chat.example/im", "http://chat.example/im", false,
         ""},  // and not as http
        {"http://chat.example/im", "https://chat.example/im", "http://chat.example/im", true,
         "https://chat.example"},  // redirected to https on the same host
        {"http://chat.example:8080/im", "https://chat.example:8443/im",
         "http://chat.example:8080/im", true, "https://chat.example:8443"},
        {"http://chat.example/im", "https://chat.example/im", "https://chat.example/im", false,
         ""},  // not by a redirect of the home address
        {"http://chat.example/im", "https://evil.example/im", "http://chat.example/im", true,
         ""},  // another host
        {"http://chat.example/im", "https://chat.example.evil/", "http://chat.example/im", true,
         ""},
        {"http://chat.example/im", "http://evil.example/", "http://chat.example/im", true, ""},
        {"http://chat.example/im", "https://chat.example/", "http://evil.example/", true, ""},
        {"http://", "http://chat.example/", "http://chat.example/", false, ""},
        {"http://chat.example", "about:blank", "about:blank", false, ""},
    };
    for (const auto& c : cases) {
        // A new Upgrade for each row, because ForDocument remembers an accepted redirect in it and
        // one row could otherwise change the result of the next.
        RBridgeOrigin::Upgrade upgrade;
        EXPECT_EQ(c.served,
                  RBridgeOrigin::ForDocument(c.home, c.document, c.start, c.redirected, &upgrade))
            << c.home << " " << c.document;
    }
    // Once redirected, a reload of the https page and the site's other pages keep the bridge,
    // until the home address changes.
    RBridgeOrigin::Upgrade upgrade;
    const std::string home = "http://chat.example/im";
    // Fills upgrade, on which the three calls below depend, so their order matters.
    ASSERT_EQ("https://chat.example",
              RBridgeOrigin::ForDocument(home, "https://chat.example/im", home, true, &upgrade));
    // No redirect happened on this load. With a new Upgrade such a page is refused, as the table
    // shows, so it is the remembered redirect that lets it in.
    EXPECT_EQ("https://chat.example",
              RBridgeOrigin::ForDocument(home, "https://chat.example/other",
                                         "https://chat.example/other", false, &upgrade));
    // The port is part of what was remembered, so the same host on port 8443 is refused.
    EXPECT_EQ("", RBridgeOrigin::ForDocument(home, "https://chat.example:8443/",
                                             "https://chat.example:8443/", false, &upgrade));
    // The page matches the remembered origin, but home now differs in its path, and that alone
    // ends the upgrade.
    EXPECT_EQ("", RBridgeOrigin::ForDocument("http://chat.example/new", "https://chat.example/",
                                             "https://chat.example/", false, &upgrade));
}

// A secret is 32 lower-case hexadecimal digits and differs from call to call. SecretMatches wants
// the full text, so 31 of the 32 digits fail. Two empty texts fail as well, which keeps a secret
// that was never set from matching an empty one.
TEST(RBridgeOrigin, Secrets) {
    const std::string a = RBridgeOrigin::NewSecret(), b = RBridgeOrigin::NewSecret();
    EXPECT_EQ(32u, a.size());
    EXPECT_EQ(std::string::npos, a.find_first_not_of("0123456789abcdef"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(RBridgeOrigin::SecretMatches(a, a));
    EXPECT_FALSE(RBridgeOrigin::SecretMatches(b, a));
    EXPECT_FALSE(RBridgeOrigin::SecretMatches(a.substr(0, 31), a));
    EXPECT_FALSE(RBridgeOrigin::SecretMatches("", ""));
}

}  // namespace
