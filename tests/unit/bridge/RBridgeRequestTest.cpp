/*
 * Feeds bodies to RBridgeRequest::Parse and checks the kind, secret, method and arguments that
 * come out, then the JSON that RBridgeReply builds for the answers. A body is accepted as a Hello
 * or a Call, or refused as Malformed. The limits on size, arguments and depth are read from the
 * class, so the cases follow when a limit changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "RBridgeRequest.h"

namespace {

// Passes the length along with the data, so a body with a NUL inside is seen up to its real end.
RBridgeRequest Parse(const std::string& body) {
    return RBridgeRequest::Parse(body.data(), body.size());
}

TEST(RBridgeRequest, WhatTheBridgeScriptSends) {
    EXPECT_EQ(RBridgeRequest::Hello, Parse("{\"op\":\"hello\"}").kind);
    // Spaces around the body are allowed and 1.5e2 arrives as 150. Objects and arrays both arrive
    // with the kind Object.
    const RBridgeRequest r = Parse(
        " {\"op\":\"call\", \"s\":\"abc\", \"m\":\"ShowTip\", \"a\":[\"<b>x</b>\", 200, 1.5e2, "
        "true, null, {\"$object\":1}, [1,[2]]]} ");
    ASSERT_EQ(RBridgeRequest::Call, r.kind);
    EXPECT_EQ("abc", r.secret);
    EXPECT_EQ("ShowTip", r.method);
    ASSERT_EQ(7u, r.args.size());
    EXPECT_EQ("<b>x</b>", r.args[0].s);
    EXPECT_EQ(200, r.args[1].n);
    EXPECT_EQ(150, r.args[2].n);
    EXPECT_TRUE(r.args[3].kind == RBridgeValue::Bool && r.args[3].b);
    EXPECT_EQ(RBridgeValue::Null, r.args[4].kind);
    EXPECT_EQ(RBridgeValue::Object, r.args[5].kind);
    EXPECT_EQ(RBridgeValue::Object, r.args[6].kind);
    EXPECT_TRUE(Parse("{\"op\":\"call\",\"s\":\"\",\"m\":\"Ping\"}").args.empty());
}

// Every one of these is refused as a whole, never read as the "may I" question or a call.
TEST(RBridgeRequest, MalformedBodies) {
    // deep has kMaxDepth levels of its own, and the body around it takes it past the limit.
    // deepest could overflow the stack of a parser that recursed without a bound.
    const std::string deep =
        std::string(RBridgeRequest::kMaxDepth, '[') + std::string(RBridgeRequest::kMaxDepth, ']');
    const std::string deepest = std::string(100000, '[') + std::string(100000, ']');
    // The 0 written here and the kMaxArgs added by the loop make one argument too many.
    std::string many = "{\"op\":\"call\",\"s\":\"\",\"m\":\"Ping\",\"a\":[0";
    for (size_t i = 0; i < RBridgeRequest::kMaxArgs; ++i) many += ",0";
    many += "]}";
    const std::string cases[] = {
        "",
        "null",
        "{}",
        "{\"m\":5}",
        "{\"op\":\"call\",\"s\":\"x\",\"m\":5}",
        "{\"op\":\"call\",\"s\":7,\"m\":\"Ping\"}",
        "{\"op\":\"call\",\"m\":\"Ping\"}",                               // no secret
        "{\"op\":\"hello\",\"m\":\"Ping\"}",                              // hello with more
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"op\":\"hello\"}",  // a member twice
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"x\":1}",           // an unknown member
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":{}}",
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":[" + deep + "]}",  // one level too deep
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":[" + deepest + "]}",
        deepest,
        many,
        "{\"op\":\"hello\"} x",
        "{\"op\":\"hello\"",
        "{\"op\":\"hel\nlo\"}",  // a raw control character
        "{\"op\":\"hello\\q\"}",
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":[01]}",
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":[1.]}",
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":[tru]}",
        "{\"op\":\"call\",\"s\":\"x\",\"m\":\"Ping\",\"a\":[\"\\u12\"]}",
        std::string("{\"op\":\"hello\"}\0", 16),
    };
    // Prints at most 80 characters of a failing body, since the longest run to over 200000.
    for (const auto& c : cases)
        EXPECT_EQ(RBridgeRequest::Malformed, Parse(c).kind) << c.substr(0, 80);
    EXPECT_EQ(RBridgeRequest::Malformed, RBridgeRequest::Parse(nullptr, 0).kind);
    // Trailing spaces are allowed in themselves, so the size is the one reason to refuse this
    // body.
    const std::string huge = "{\"op\":\"hello\"}" + std::string(RBridgeRequest::kMaxBody, ' ');
    EXPECT_EQ(RBridgeRequest::Malformed, Parse(huge).kind);
}

// Texts arrive whole: surrogate pairs joined, lone halves and bytes that are not UTF-8 as
// U+FFFD, a NUL kept where it was.
TEST(RBridgeRequest, TextsDecodedInFull) {
    // Each json is a quoted string that becomes the only argument. The pair d83d and de00 joins to
    // U+1F600, four bytes in UTF-8. The stray bytes ff and c3 give one U+FFFD each, and the
    // bracket after c3 survives because it is no continuation byte.
    const struct {
        const char* json;
        std::string text;
    } cases[] = {
        {"\"\\ud83d\\ude00\"", "\xF0\x9F\x98\x80"},
        {"\"\\ud800\"", "\xEF\xBF\xBD"},
        {"\"a\\udc00b\"",
         "a\xEF\xBF\xBD"
         "b"},
        {"\"\\ud800\\ud800\\udc00\"", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {"\"\\ud800\\n\"", "\xEF\xBF\xBD\n"},
        {"\"\xff\xc3(\xe4\xbd\xa0\"", "\xEF\xBF\xBD\xEF\xBF\xBD(\xE4\xBD\xA0"},
        {"\"\xed\xa0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // an encoded surrogate
        {"\"a\\u0000b\"", std::string("a\0b", 3)},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\"", "\"\\/\b\f\n\r\t\xC3\xA9"},
    };
    for (const auto& c : cases) {
        const RBridgeRequest r = Parse(
            std::string("{\"op\":\"call\",\"s\":\"x\",\"m\":\"SetHome\",\"a\":[") + c.json + "]}");
        // Stops here when parsing failed, since args[0] would then not exist.
        ASSERT_EQ(RBridgeRequest::Call, r.kind) << c.json;
        EXPECT_EQ(c.text, r.args[0].s) << c.json;
    }
}

// A value without content leaves the result member out. An error takes the place of the result
// even when a value is passed, and a quote in the secret is escaped.
TEST(RBridgeReply, Texts) {
    EXPECT_EQ("{\"result\":true}",
              RBridgeReply::ToCall(RBridgeValue::OfBool(true), RBridgeError::None));
    EXPECT_EQ("{}", RBridgeReply::ToCall(RBridgeValue(), RBridgeError::None));
    EXPECT_EQ("{\"error\":\"Invalid request.\"}",
              RBridgeReply::ToCall(RBridgeValue::OfBool(true), RBridgeError::Malformed));
    EXPECT_EQ("{\"secret\":\"ab\\\"\"}", RBridgeReply::ToHello("ab\""));
}

}  // namespace
