#include "RBridgeRequest.h"

#include <glib.h>

namespace {

void AppendUtf8(std::string* out, unsigned u) {
    if (u < 0x80) {
        *out += static_cast<char>(u);
    } else if (u < 0x800) {
        *out += static_cast<char>(0xC0 | (u >> 6));
        *out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        *out += static_cast<char>(0xE0 | (u >> 12));
        *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | (u >> 18));
        *out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

constexpr unsigned kReplacement = 0xFFFD;

// The length of the well-formed UTF-8 sequence at p (at most n bytes), 0 when there is none.
size_t SequenceLength(const unsigned char* p, size_t n) {
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t len = 0;
    unsigned u = 0, min = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2, u = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, u = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, u = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        u = (u << 6) | (p[i] & 0x3F);
    }
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return len;
}

// text with every byte that does not start a well-formed UTF-8 sequence replaced by U+FFFD;
// NUL characters are kept.
std::string MakeValid(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        const size_t len = SequenceLength(p + i, text.size() - i);
        if (len == 0) {
            AppendUtf8(&out, kReplacement);
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

class Reader {
public:
    Reader(const char* data, size_t size) : m_p(data), m_end(data + size) {}

    void SkipSpace() {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r')) ++m_p;
    }
    bool Eat(char c) {
        SkipSpace();
        if (m_p >= m_end || *m_p != c) return false;
        ++m_p;
        return true;
    }
    bool AtEnd() {
        SkipSpace();
        return m_p == m_end;
    }

    // A JSON string, decoded into *out (nullptr: checked and dropped).
    bool String(std::string* out) {
        if (!Eat('"')) return false;
        std::string raw;
        for (;;) {
            if (m_p >= m_end) return false;
            const auto c = static_cast<unsigned char>(*m_p++);
            if (c == '"') break;
            if (c < 0x20) return false;
            if (c != '\\') {
                raw += static_cast<char>(c);
                continue;
            }
            if (m_p >= m_end) return false;
            switch (*m_p++) {
                case '"':
                    raw += '"';
                    break;
                case '\\':
                    raw += '\\';
                    break;
                case '/':
                    raw += '/';
                    break;
                case 'b':
                    raw += '\b';
                    break;
                case 'f':
                    raw += '\f';
                    break;
                case 'n':
                    raw += '\n';
                    break;
                case 'r':
                    raw += '\r';
                    break;
                case 't':
                    raw += '\t';
                    break;
                case 'u': {
                    unsigned u = 0;
                    if (!Hex4(&u)) return false;
                    AppendUtf8(&raw, Surrogates(u));
                    break;
                }
                default:
                    return false;
            }
        }
        if (out) *out = MakeValid(raw);
        return true;
    }

    // Any JSON value; objects and arrays are checked, not kept. out may be nullptr.
    bool Value(RBridgeValue* out, int depth) {
        SkipSpace();
        if (m_p >= m_end) return false;
        RBridgeValue v;
        switch (*m_p) {
            case '"': {
                std::string s;
                if (!String(&s)) return false;
                v = RBridgeValue::OfString(std::move(s));
                break;
            }
            case '{':
            case '[':
                if (depth >= RBridgeRequest::kMaxDepth || !Container(depth + 1)) return false;
                v = RBridgeValue::OfKind(RBridgeValue::Object);
                break;
            case 't':
                if (!Word("true")) return false;
                v = RBridgeValue::OfBool(true);
                break;
            case 'f':
                if (!Word("false")) return false;
                v = RBridgeValue::OfBool(false);
                break;
            case 'n':
                if (!Word("null")) return false;
                v = RBridgeValue::OfKind(RBridgeValue::Null);
                break;
            default: {
                double n = 0;
                if (!Number(&n)) return false;
                v = RBridgeValue::OfNumber(n);
                break;
            }
        }
        if (out) *out = std::move(v);
        return true;
    }

    // The argument array: at most kMaxArgs values.
    bool Args(std::vector<RBridgeValue>* args) {
        if (!Eat('[')) return false;
        if (Eat(']')) return true;
        do {
            if (args->size() >= RBridgeRequest::kMaxArgs) return false;
            RBridgeValue v;
            if (!Value(&v, 1)) return false;
            args->push_back(std::move(v));
        } while (Eat(','));
        return Eat(']');
    }

private:
    bool Hex4(unsigned* out) {
        if (m_end - m_p < 4) return false;
        unsigned u = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = g_ascii_xdigit_value(m_p[i]);
            if (d < 0) return false;
            u = (u << 4) | static_cast<unsigned>(d);
        }
        m_p += 4;
        *out = u;
        return true;
    }

    // The code point of the escape u (already read), joined with a following low surrogate
    // escape; U+FFFD for a surrogate without its other half.
    unsigned Surrogates(unsigned u) {
        if (u >= 0xDC00 && u <= 0xDFFF) return kReplacement;
        if (u < 0xD800 || u > 0xDBFF) return u;
        const char* mark = m_p;
        unsigned low = 0;
        if (m_end - m_p >= 2 && m_p[0] == '\\' && m_p[1] == 'u') {
            m_p += 2;
            if (Hex4(&low) && low >= 0xDC00 && low <= 0xDFFF)
                return 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
        m_p = mark;  // the next escape stands on its own
        return kReplacement;
    }

    bool Word(const char* word) {
        for (const char* w = word; *w; ++w, ++m_p)
            if (m_p >= m_end || *m_p != *w) return false;
        return true;
    }

    bool Digits() {
        const char* start = m_p;
        while (m_p < m_end && *m_p >= '0' && *m_p <= '9') ++m_p;
        return m_p > start;
    }

    bool Number(double* out) {
        const char* start = m_p;
        if (m_p < m_end && *m_p == '-') ++m_p;
        if (m_p < m_end && *m_p == '0') {
            ++m_p;
        } else if (!Digits()) {
            return false;
        }
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!Digits()) return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-')) ++m_p;
            if (!Digits()) return false;
        }
        const std::string token(start, m_p);
        *out = g_ascii_strtod(token.c_str(), nullptr);
        return true;
    }

    // An object or an array whose values are at most kMaxDepth levels deep in all.
    bool Container(int depth) {
        if (Eat('{')) {
            if (Eat('}')) return true;
            do {
                if (!String(nullptr) || !Eat(':') || !Value(nullptr, depth)) return false;
            } while (Eat(','));
            return Eat('}');
        }
        if (!Eat('[')) return false;
        if (Eat(']')) return true;
        do {
            if (!Value(nullptr, depth)) return false;
        } while (Eat(','));
        return Eat(']');
    }

    const char* m_p;
    const char* m_end;
};

void AppendJsonString(std::string* out, const std::string& text) {
    *out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            *out += '\\';
            *out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            g_snprintf(esc, sizeof esc, "\\u%04x", c);
            *out += esc;
        } else {
            *out += static_cast<char>(c);
        }
    }
    *out += '"';
}

}  // namespace

RBridgeRequest RBridgeRequest::Parse(const char* data, size_t size) {
    RBridgeRequest bad;
    if (!data || size > kMaxBody) return bad;
    Reader r(data, size);
    if (!r.Eat('{')) return bad;
    RBridgeRequest req;
    std::string op;
    bool hasOp = false, hasSecret = false, hasMethod = false, hasArgs = false;
    if (!r.Eat('}')) {
        do {
            std::string name;
            if (!r.String(&name) || !r.Eat(':')) return bad;
            bool ok = false;
            if (name == "op") {
                ok = !hasOp && r.String(&op);
                hasOp = true;
            } else if (name == "s") {
                ok = !hasSecret && r.String(&req.secret);
                hasSecret = true;
            } else if (name == "m") {
                ok = !hasMethod && r.String(&req.method);
                hasMethod = true;
            } else if (name == "a") {
                ok = !hasArgs && r.Args(&req.args);
                hasArgs = true;
            }
            if (!ok) return bad;
        } while (r.Eat(','));
        if (!r.Eat('}')) return bad;
    }
    if (!r.AtEnd()) return bad;
    if (op == "hello" && !hasSecret && !hasMethod && !hasArgs) {
        RBridgeRequest hello;
        hello.kind = Hello;
        return hello;
    }
    if (op == "call" && hasSecret && hasMethod) {
        req.kind = Call;
        return req;
    }
    return bad;
}

namespace RBridgeReply {

std::string ToCall(const RBridgeValue& result, RBridgeError error) {
    std::string out = "{";
    if (error != RBridgeError::None) {
        out += "\"error\":";
        AppendJsonString(&out, RBridgeConvert::Describe(error));
    } else if (result.kind == RBridgeValue::Bool) {
        out += result.b ? "\"result\":true" : "\"result\":false";
    }  // a method without a result leaves it out: the page sees undefined
    return out + "}";
}

std::string ToHello(const std::string& secret) {
    std::string out = "{\"secret\":";
    AppendJsonString(&out, secret);
    return out + "}";
}

}  // namespace RBridgeReply
