// One request of the bridge script to the program, as it arrives in a request body, and the
// program's reply. Display-free.
//
// A body is one JSON object:
//   {"op":"hello"}                                  may this document use the bridge?
//   {"op":"call","s":SECRET,"m":NAME,"a":[ARGS]}    call method NAME ("a" may be left out)
// Anything else is malformed: another shape, a member of the wrong type, a member named twice,
// an unknown member, text after the object, values nested deeper than kMaxDepth, more than
// kMaxArgs arguments, or a body longer than kMaxBody bytes. Strings are decoded in full: a lone
// UTF-16 surrogate becomes U+FFFD, bytes that are not UTF-8 become U+FFFD, and "\u0000" stays
// in the text as a NUL character. An argument that is an object or an array is an Object.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "RBridgeValue.h"

struct RBridgeRequest {
    enum Kind { Malformed, Hello, Call };

    static constexpr size_t kMaxBody = 8u << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxArgs = 16;

    static RBridgeRequest Parse(const char* data, size_t size);

    Kind kind = Malformed;
    std::string secret;
    std::string method;
    std::vector<RBridgeValue> args;
};

namespace RBridgeReply {

// {"result":true|false} for a truth value, {} for a method without a result, or
// {"error":TEXT} when error is not None.
std::string ToCall(const RBridgeValue& result, RBridgeError error);
// {"secret":SECRET}, the answer to a document that may use the bridge.
std::string ToHello(const std::string& secret);

}  // namespace RBridgeReply
