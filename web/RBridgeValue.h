// A value that page script passed to a window.external method, and its conversion to a
// method's declared parameter type, as the automation layer converts script values: numbers
// from numeric strings, booleans as -1 and 0, integers rounded half to even and checked against
// the type's range; anything that does not fit is an error that the page sees as a script error.
#pragma once

#include <cstdint>
#include <string>

struct RBridgeValue {
    enum Kind { Missing, Null, Bool, Number, String, Object };

    static RBridgeValue OfBool(bool b) {
        RBridgeValue v;
        v.kind = Bool;
        v.b = b;
        return v;
    }
    static RBridgeValue OfNumber(double n) {
        RBridgeValue v;
        v.kind = Number;
        v.n = n;
        return v;
    }
    static RBridgeValue OfString(std::string s) {
        RBridgeValue v;
        v.kind = String;
        v.s = std::move(s);
        return v;
    }
    static RBridgeValue OfKind(Kind k) {
        RBridgeValue v;
        v.kind = k;
        return v;
    }

    Kind kind = Missing;
    bool b = false;
    double n = 0;
    std::string s;
};

enum class RBridgeError {
    None,
    UnknownName,       // no method of that name
    BadParamCount,     // more arguments than the method takes
    ParamNotOptional,  // an argument is missing
    TypeMismatch,      // an argument cannot be converted to its type
    Overflow,          // a number out of the type's range
    Refused,           // this document has no bridge, or the call is not its own
    Malformed,         // the request is not one the bridge script sends
    TextCut,           // a text held a NUL character: only the part before it was used
    TextTooLong,       // a text over the method's bound: nothing was done
};

namespace RBridgeConvert {

RBridgeError ToInt16(const RBridgeValue& v, int16_t* out);
RBridgeError ToInt32(const RBridgeValue& v, int32_t* out);
RBridgeError ToText(const RBridgeValue& v, std::string* out);
// A dispatch interface: an object or null; nothing else.
RBridgeError ToDispatch(const RBridgeValue& v);

// The message the page sees for an error.
const char* Describe(RBridgeError e);

}  // namespace RBridgeConvert
