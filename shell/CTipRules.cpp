/*
 * Works out the tip's place, text and lifetime without touching a window. The larger part is
 * NotificationBody, a single forward pass over the HTML that builds no tree: the index moves past
 * a comment, a tag, a white-space byte, an entity or a byte of text, and output is appended on the
 * way. Entities are decoded by Entity and the result goes through AppendEscaped, so only the tags
 * the scanner writes itself act as markup.
 */
#include "CTipRules.h"

#include <glib.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "RStrings.h"

uint32_t RTickCount::GetTickCount() {
    // Divided in 64 bits before the cut, so the tick runs up to 4294967295 and then restarts at 0.
    return static_cast<uint32_t>(static_cast<uint64_t>(g_get_monotonic_time()) / 1000u);
}

namespace CTipRules {

Rect Place(long screenWidth, long screenHeight, const Rect& workArea, long width, long height) {
    // On a 1920 x 1080 screen a 300 x 200 tip lands at x = 1920 - 300 - 20 = 1600 and y = 1080 -
    // 200 - 50 = 830. Each axis is then checked alone, so a tip that is only too wide keeps its
    // bottom margin.
    Rect r = {screenWidth - width - kRightMargin, screenHeight - height - kBottomMargin, width,
              height};
    if (width > workArea.width) {
        r.width = workArea.width;
        r.x = workArea.x;
    }
    if (height > workArea.height) {
        r.height = workArea.height;
        r.y = workArea.y;
    }
    return r;
}

std::string Compose(const std::string& templ, const std::string& text) {
    return RStrings::Insert(templ, text);
}

bool ShouldHide(uint32_t now, uint32_t shownAt) {
    // The subtraction holds across the wrap: shown at 0xFFFFFF00, a tick of 0x1400 gives 0x1500,
    // or 5376 ms, and the tip hides. At exactly 5000 ms it still stays.
    return shownAt != 0 && static_cast<uint32_t>(now - shownAt) > kShowMs;
}

namespace {

std::string Lower(std::string s) {
    // Works byte by byte, so the result is as long as the input and offsets in one are valid in
    // the other; NotificationBody relies on that. The cast is needed because tolower is undefined
    // for negative char values other than EOF.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The character an entity at html[i] ('&') stands for, with *end just past it; the '&' itself
// when it is no entity this reader knows.
std::string Entity(const std::string& html, size_t i, size_t* end) {
    *end = i + 1;
    // Entity names are short: the ';' is looked for in the next few characters only, so a text
    // full of '&' stays linear.
    const size_t near = html.substr(i, 11).find(';');
    if (near == std::string::npos) return "&";
    const size_t semi = i + near;
    const std::string name = html.substr(i + 1, semi - i - 1);
    gunichar c = 0;
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        char* stop = nullptr;
        const unsigned long v = std::strtoul(name.c_str() + (hex ? 2 : 1), &stop, hex ? 16 : 10);
        // Refuses trailing junk as in "#12x", surrogates, values above 0x10FFFF and zero, which is
        // also what a reference without digits yields. The '&' then counts as text and reading
        // goes on right after it.
        if (*stop || !g_unichar_validate(static_cast<gunichar>(v)) || v == 0) return "&";
        c = static_cast<gunichar>(v);
    } else {
        static const struct {
            const char* name;
            gunichar c;
        } known[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                     {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}};
        for (const auto& k : known) {
            if (name == k.name) c = k.c;
        }
        if (!c) return "&";
    }
    *end = semi + 1;
    // g_unichar_to_utf8 writes up to 6 bytes with no terminator and returns their number, which
    // gives the string its length.
    char buf[6];
    return std::string(buf, g_unichar_to_utf8(c, buf));
}

void AppendEscaped(std::string& out, const std::string& text) {
    // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so they match no case and
    // pass through unchanged.
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
}

}  // namespace

std::string NotificationBody(const std::string& html) {
    std::string out;
    std::vector<std::string> open;  // the kept tags still open, innermost last
    std::string lower;              // html in lower case, made when first needed
    // Held back until text or a kept tag follows, so "one", a blank, a br tag, a blank and "two"
    // give two lines with no stray blanks.
    bool space = false;             // white space seen since the last text
    auto newline = [&] {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        if (!out.empty() && out.back() != '\n') out += '\n';
        space = false;
    };
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<' && html.compare(i, 4, "<!--") == 0) {
            const size_t end = html.find("-->", i + 4);
            i = end == std::string::npos ? html.size() : end + 3;
            continue;
        }
        if (c == '<' && i + 1 < html.size() &&
            (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/')) {
            // A tag: its name, then everything up to the '>' outside quotes.
            size_t j = i + 1;
            const bool closing = html[j] == '/';
            if (closing) ++j;
            const size_t nameStart = j;
            while (j < html.size() && std::isalnum(static_cast<unsigned char>(html[j]))) ++j;
            const std::string name = Lower(html.substr(nameStart, j - nameStart));
            char quote = 0;
            // A '>' inside a quoted attribute value does not end the tag. A tag that never ends
            // takes the rest of the input with it.
            while (j < html.size() && (quote || html[j] != '>')) {
                if (quote && html[j] == quote)
                    quote = 0;
                else if (!quote && (html[j] == '"' || html[j] == '\''))
                    quote = html[j];
                ++j;
            }
            i = j < html.size() ? j + 1 : html.size();
            if (!closing && (name == "script" || name == "style")) {
                if (lower.empty()) lower = Lower(html);  // once, however many such elements
                // The offset from html fits the lower-case copy, so an end tag in capitals is
                // found too. Without an end tag the rest of the input is dropped.
                const size_t end = lower.find("</" + name, i);
                i = end == std::string::npos ? html.size() : html.find('>', end);
                i = i == std::string::npos ? html.size() : i + 1;
                continue;
            }
            std::string kept = name == "strong" ? "b" : name == "em" ? "i" : name;
            if (kept == "b" || kept == "i" || kept == "u") {
                if (space && !out.empty() && out.back() != '\n') out += ' ';
                space = false;
                // A closing tag counts only when it matches the innermost open one. With b and
                // then i open, a closing b is dropped, and the end of the function closes i and
                // then b.
                if (!closing) {
                    open.push_back(kept);
                    out += "<" + kept + ">";
                } else if (!open.empty() && open.back() == kept) {
                    open.pop_back();
                    out += "</" + kept + ">";
                }
            } else if (name == "br" || name == "p" || name == "div" || name == "li" ||
                       name == "tr" || name == "table" || name == "ul" || name == "ol" ||
                       (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) {
                newline();
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = true;
            ++i;
            continue;
        }
        std::string text;
        if (c == '&') {
            text = Entity(html, i, &i);
        } else {
            text.assign(1, c);
            ++i;
        }
        if (space && !out.empty() && out.back() != '\n') out += ' ';
        space = false;
        AppendEscaped(out, text);
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) out.pop_back();
    for (auto it = open.rbegin(); it != open.rend(); ++it) out += "</" + *it + ">";
    return out;
}

}  // namespace CTipRules
