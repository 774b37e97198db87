/*
 * Converts the loosely typed arguments of a page's call to the integers, text or object check a
 * method needs, and gives each error code its message. Both integer conversions share one path:
 * ToNumber reads the value as a double, then ToInt rounds it and checks the range. Text and object
 * arguments follow rules of their own. The public conversions write their output only on success.
 */
#include "RBridgeValue.h"

#include <glib.h>

#include <cfenv>
#include <cmath>

namespace RBridgeConvert {
namespace {

// Spaces and tabs around the number are dropped; text made of nothing else is no number.
bool ParseNumber(const std::string& text, double* out) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    const std::string t = text.substr(begin, end - begin + 1);
    // Decimal notation only: digits, one sign, a point and an exponent.
    for (char c : t) {
        // Turns away forms that g_ascii_strtod would accept, such as "0x10", "inf" and "nan".
        if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
            return false;
    }
    char* stop = nullptr;
    *out = g_ascii_strtod(t.c_str(), &stop);  // a point, whatever the user's locale
    // "1e5" is read whole, while "1-2" stops after the 1 and fails. "1e999" fails as infinite, so
    // the caller reports TypeMismatch, not Overflow.
    return stop == t.c_str() + t.size() && std::isfinite(*out);  // the whole text, NULs too
}

// Null and Object reach the default and are a TypeMismatch; only Missing counts as an argument
// left out.
RBridgeError ToNumber(const RBridgeValue& v, double* out) {
    switch (v.kind) {
        case RBridgeValue::Missing:
            return RBridgeError::ParamNotOptional;
        case RBridgeValue::Bool:
            *out = v.b ? -1 : 0;
            return RBridgeError::None;
        case RBridgeValue::Number:
            if (!std::isfinite(v.n)) return RBridgeError::Overflow;
            *out = v.n;
            return RBridgeError::None;
        case RBridgeValue::String:
            return ParseNumber(v.s, out) ? RBridgeError::None : RBridgeError::TypeMismatch;
        default:
            return RBridgeError::TypeMismatch;
    }
}

template <class Int>
RBridgeError ToInt(const RBridgeValue& v, double lo, double hi, Int* out) {
    double n = 0;
    const RBridgeError e = ToNumber(v, &n);
    if (e != RBridgeError::None) return e;
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(n);  // half to even
    // Checked after rounding and before the cast, which is undefined for a value out of range. For
    // int16_t, 32767.4 fits as 32767, but 32767.5 rounds to 32768 and overflows.
    if (r < lo || r > hi) return RBridgeError::Overflow;
    *out = static_cast<Int>(r);
    return RBridgeError::None;
}

}  // namespace

RBridgeError ToInt16(const RBridgeValue& v, int16_t* out) {
    return ToInt(v, -32768.0, 32767.0, out);
}

RBridgeError ToInt32(const RBridgeValue& v, int32_t* out) {
    return ToInt(v, -2147483648.0, 2147483647.0, out);
}

RBridgeError ToText(const RBridgeValue& v, std::string* out) {
    switch (v.kind) {
        case RBridgeValue::Missing:
            return RBridgeError::ParamNotOptional;
        case RBridgeValue::String:
            *out = v.s;
            return RBridgeError::None;
        case RBridgeValue::Bool:
            *out = v.b ? "True" : "False";
            return RBridgeError::None;
        case RBridgeValue::Number: {
            if (!std::isfinite(v.n)) return RBridgeError::TypeMismatch;
            char buf[32];
            // Fifteen significant digits hide binary rounding noise: the sum of 0.1 and 0.2 gives
            // "0.3", and 3.0 gives "3".
            g_ascii_formatd(buf, sizeof buf, "%.15g", v.n);  // a point in any locale
            *out = buf;
            return RBridgeError::None;
        }
        default:
            return RBridgeError::TypeMismatch;
    }
}

// Checks the kind only and hands out no object; Null passes like an Object.
RBridgeError ToDispatch(const RBridgeValue& v) {
    switch (v.kind) {
        case RBridgeValue::Missing:
            return RBridgeError::ParamNotOptional;
        case RBridgeValue::Null:
        case RBridgeValue::Object:
            return RBridgeError::None;
        default:
            return RBridgeError::TypeMismatch;
    }
}

const char* Describe(RBridgeError e) {
    // Without a default label, a compiler that checks switches can report an enumerator that has
    // no message.
    switch (e) {
        case RBridgeError::None:
            return "";
        case RBridgeError::UnknownName:
            return "Unknown name.";
        case RBridgeError::BadParamCount:
            return "Invalid number of parameters.";
        case RBridgeError::ParamNotOptional:
            return "Parameter not optional.";
        case RBridgeError::TypeMismatch:
            return "Type mismatch.";
        case RBridgeError::Overflow:
            return "Out of present range.";
        case RBridgeError::Refused:
            return "Permission denied.";
        case RBridgeError::Malformed:
            return "Invalid request.";
        case RBridgeError::TextCut:
            return "Text cut at a NUL character.";
        case RBridgeError::TextTooLong:
            return "Text too long.";
    }
    return "";
}

}  // namespace RBridgeConvert
