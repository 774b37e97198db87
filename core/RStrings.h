// The program's string table: every text a user sees comes from res/strings.tsv.
#pragma once

#include <string>

#include "RStringId.h"

namespace RStrings {

// The text of id; "" when the table has no such entry.
const std::string& Get(RStringId id);

// The text of the entry named name ("IDS_OK"); "" when there is none.
const std::string& GetByName(const std::string& name);

// The text of a menu or control caption with its access key in GTK's form: "退出(&X)" becomes
// "退出(_X)", "&&" a literal "&", and a literal "_" is doubled.
std::string Mnemonic(RStringId id);
std::string MnemonicOf(const std::string& text);

// The status-bar prompt of a command: the text up to its first "\n".
std::string Prompt(RStringId id);

// text with its first "%s" replaced by value, inserted unchanged (value is never read as a
// format, so a "%" in it stays as it is); text itself when it has no "%s".
std::string Insert(const std::string& text, const std::string& value);

// Parses one table line "NAME<TAB>number<TAB>text" with its escapes; false for comments,
// blank lines and malformed lines. Exposed for the table's own tests.
bool ParseLine(const std::string& line, std::string* name, int* number, std::string* text);

}  // namespace RStrings
