/*
 * Loads the string table from the program's resources on first use and answers lookups from
 * memory. Table parses the text line by line through ParseLine into two maps, one from number to
 * text and one from name to number, so a lookup by name takes two steps. The maps do not change
 * after loading, so the references that Get and GetByName return stay valid until the program's
 * statics are destroyed. The remaining functions derive new strings and leave the table alone.
 */
#include "RStrings.h"

#include <cstdlib>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "RResources.h"

namespace RStrings {
namespace {

std::string Unescape(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                out += '\\';
                out += s[i];
                break;
        }
    }
    return out;
}

struct Tables {
    std::unordered_map<int, std::string> byNumber;
    std::unordered_map<std::string, int> numberByName;
};

const Tables& Table() {
    static const Tables tables = [] {
        Tables t;
        std::istringstream in(RResources::LookupText("strings.tsv"));
        std::string line, name, text;
        int number = 0;
        while (std::getline(in, line)) {
            if (!ParseLine(line, &name, &number, &text)) continue;
            // A later line with the same number replaces the earlier text.
            t.byNumber[number] = text;
            t.numberByName[name] = number;
        }
        return t;
    }();
    return tables;
}

}  // namespace

// The outputs are written only after every check has passed, so a rejected line leaves them as
// they were. Further tabs after the second belong to the text.
bool ParseLine(const std::string& line, std::string* name, int* number, std::string* text) {
    if (line.empty() || line[0] == '#') return false;
    const size_t tab1 = line.find('\t');
    if (tab1 == std::string::npos || tab1 == 0) return false;
    const size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos) return false;
    const std::string num = line.substr(tab1 + 1, tab2 - tab1 - 1);
    char* end = nullptr;
    const long value = std::strtol(num.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end at the x and is
    // refused. An empty field also leaves end at a terminator and needs its own test.
    if (num.empty() || *end != '\0') return false;
    *name = line.substr(0, tab1);
    *number = static_cast<int>(value);
    *text = Unescape(line.substr(tab2 + 1));
    return true;
}

const std::string& Get(RStringId id) {
    static const std::string empty;
    const auto& t = Table().byNumber;
    auto it = t.find(static_cast<int>(id));
    return it == t.end() ? empty : it->second;
}

const std::string& GetByName(const std::string& name) {
    static const std::string empty;
    const auto& names = Table().numberByName;
    auto it = names.find(name);
    return it == names.end() ? empty : Get(static_cast<RStringId>(it->second));
}

std::string Mnemonic(RStringId id) { return MnemonicOf(Get(id)); }

// For example, "Save_As(&S)" becomes "Save__As(_S)", and "A && B" becomes "A & B". A single "&" at
// the end becomes "_".
std::string MnemonicOf(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            } else {
                out += '_';
            }
        } else if (s[i] == '_') {
            out += "__";
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Insert(const std::string& text, const std::string& value) {
    const size_t at = text.find("%s");
    if (at == std::string::npos) return text;
    return text.substr(0, at) + value + text.substr(at + 2);
}

std::string Prompt(RStringId id) {
    const std::string& s = Get(id);
    // Without a newline, find returns npos and substr takes the whole text.
    return s.substr(0, s.find('\n'));
}

}  // namespace RStrings
