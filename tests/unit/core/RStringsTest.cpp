/*
 * Checks string lookup by id and by name, the mnemonic rewriting and the parser for one table
 * line. The first test reads the ids out of the header's own text at run time, so an id added
 * there is covered without touching this file; the rest compare fixed inputs with exact results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RStrings.h"

namespace {

TEST(RStrings, EveryIdOfTheHeaderIsInTheTable) {
    // The header lists the table's ids; each must have its text (the table is the only source).
    const std::string header = std::string(getenv("KS_SOURCE_DIR")) + "/core/RStringId.h";
    std::ifstream in(header);
    ASSERT_TRUE(in) << header;
    std::string line;
    int checked = 0;
    while (std::getline(in, line)) {
        // Only lines with an assignment count, and the number starts three characters after the
        // match, just past " = ".
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos) continue;
        const int id = std::stoi(line.substr(eq + 3));
        EXPECT_FALSE(RStrings::Get(static_cast<RStringId>(id)).empty()) << line;
        ++checked;
    }
    // Without this floor, a header written in another layout would match no line and the test
    // would pass having checked nothing.
    EXPECT_GT(checked, 50);
}

TEST(RStrings, TextsAsStored) {
    EXPECT_EQ("Kesa网络信使", RStrings::Get(AFX_IDS_APP_TITLE));
    EXPECT_EQ("您的屏幕截图：\r\n\r\n", RStrings::Get(IDS_NOTICE_HEAD));
    EXPECT_EQ("已保存在文件[ ", RStrings::Get(IDS_NOTICE_FILE_BEFORE));  // trailing blank kept
    EXPECT_EQ("显示程序信息，版本号和版权", RStrings::Prompt(IDS_PROMPT_APP_ABOUT));
    EXPECT_EQ("截取屏幕中的一块图形，自动存为文件", RStrings::Prompt(IDS_PROMPT_SCREEN_CAPTURE));
    EXPECT_EQ("KS Client Version 2.6.0", RStrings::GetByName("IDS_ABOUT_VERSION"));
    EXPECT_EQ("", RStrings::GetByName("IDS_NO_SUCH_TEXT"));
}

TEST(RStrings, MnemonicForm) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"退出(&X)", "退出(_X)"},
        {"关于 Kesa(&A)...", "关于 Kesa(_A)..."},
        {"A&&B", "A&B"},
        {"snake_case", "snake__case"},
        {"trailing&", "trailing_"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.out, RStrings::MnemonicOf(c.in)) << c.in;
}

TEST(RStrings, ParseLine) {
    std::string name, text;
    int number = 0;
    // Known escapes become one character, while the unknown \q keeps its backslash and the final
    // blank survives.
    ASSERT_TRUE(RStrings::ParseLine("IDS_X\t42\ta\\r\\nb\\\\c\\q ", &name, &number, &text));
    EXPECT_EQ("IDS_X", name);
    EXPECT_EQ(42, number);
    EXPECT_EQ("a\r\nb\\c\\q ", text);
    ASSERT_TRUE(RStrings::ParseLine("IDS_EMPTY\t7\t", &name, &number, &text));
    EXPECT_EQ("", text);
    for (const char* bad : {"# comment", "", "IDS_X 42 text", "IDS_X\tabc\ttext", "\t1\tx"})
        EXPECT_FALSE(RStrings::ParseLine(bad, &name, &number, &text)) << bad;
}

}  // namespace
