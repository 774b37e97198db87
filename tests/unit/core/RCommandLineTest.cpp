/*
 * Checks how the program's arguments become an action, two flags and a message, and how its bus
 * name and message language are chosen. Parse takes the arguments and a switch for Chinese, and
 * everything it decides comes back in one RCommandLine value. AppIdFor and IsChinese are pure
 * functions of the paths or language list given to them, so no test depends on the user's real
 * settings.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RCommandLine.h"

namespace {

using Action = RCommandLine::Action;

struct Case {
    std::vector<std::string> args;
    Action action;
    bool capture, hidden;
    const char* inMessage;  // a part of the message, "" for none
};

// Help and version count only when they stand alone; with anything beside them the line is an
// error naming the offending argument. An error also leaves the flags down: "--capture --version"
// reports capture as false although that option came first.
TEST(RCommandLine, ActionsFlagsAndMessages) {
    const Case cases[] = {
        {{}, Action::Run, false, false, ""},
        {{"--capture"}, Action::Run, true, false, ""},
        {{"--hidden"}, Action::Run, false, true, ""},
        {{"--hidden", "--capture", "--capture"}, Action::Run, true, true, ""},
        {{"--help"}, Action::Help, false, false, "--capture"},
        {{"-h"}, Action::Help, false, false, "--hidden"},
        {{"--version"}, Action::Version, false, false, "2.6.0\n"},
        {{"--bogus"}, Action::Error, false, false, "\u201c--bogus\u201d"},
        {{"--help", "extra"}, Action::Error, false, false, "\u201cextra\u201d"},
        {{"--capture", "--version"}, Action::Error, false, false, "\u201c--version\u201d"},
        {{"file.kesa", "--help"}, Action::Error, false, false, "\u201cfile.kesa\u201d"},
        {{"--capture=1"}, Action::Error, false, false, "--capture=1"},
    };
    for (const Case& c : cases) {
        const RCommandLine line = RCommandLine::Parse(c.args, false);
        // front() on an empty vector is undefined, and the first case has no arguments.
        const std::string what = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(c.action, line.action) << what;
        EXPECT_EQ(c.capture, line.capture) << what;
        EXPECT_EQ(c.hidden, line.hidden) << what;
        // An empty inMessage is found at position 0 in any text, so those rows check nothing about
        // the message.
        EXPECT_NE(std::string::npos, line.message.find(c.inMessage))
            << what << ": " << line.message;
    }
}

TEST(RCommandLine, HelpAndErrorsSpeakTheUsersLanguage) {
    // Position 0 means that the message starts with this text, not merely that it contains it.
    EXPECT_EQ(0u, RCommandLine::Parse({"--help"}, false).message.find("Usage: ksclient"));
    EXPECT_EQ(0u, RCommandLine::Parse({"--help"}, true).message.find("用法: ksclient"));
    EXPECT_NE(std::string::npos, RCommandLine::Parse({"-x"}, false).message.find("unrecognised"));
    EXPECT_NE(std::string::npos, RCommandLine::Parse({"-x"}, true).message.find("无法识别"));
    // The version line is the same in every language.
    EXPECT_EQ(RCommandLine::Parse({"--version"}, false).message,
              RCommandLine::Parse({"--version"}, true).message);
}

TEST(RCommandLine, OneNameOnTheBusPerProfileAndWebData) {
    const std::string usual = RCommandLine::AppIdFor("/home/u", "/home/u/.config",
                                                     "/home/u/.local/share", "/home/u/.cache");
    EXPECT_EQ("org.ksclient.KSClient", usual);
    // Folders away from the usual places under the home folder add ".p" and 16 characters to the
    // name. The home folder itself does not count, as the /home/v call below shows.
    const std::string other =
        RCommandLine::AppIdFor("/home/u", "/tmp/run/config", "/tmp/run/data", "/tmp/run/cache");
    EXPECT_EQ(0u, other.find("org.ksclient.KSClient.p"));
    EXPECT_EQ(std::string("org.ksclient.KSClient.p").size() + 16, other.size());
    // The same folders give the same name; any other folder another one.
    EXPECT_EQ(other, RCommandLine::AppIdFor("/home/v", "/tmp/run/config", "/tmp/run/data",
                                            "/tmp/run/cache"));
    EXPECT_NE(other, RCommandLine::AppIdFor("/home/u", "/tmp/run/config", "/tmp/run/data",
                                            "/tmp/other/cache"));
    // One moved folder is enough to leave the usual name.
    EXPECT_NE(usual,
              RCommandLine::AppIdFor("/home/u", "/home/u/.config", "/elsewhere", "/home/u/.cache"));
    // A D-Bus name allows few characters and no element that starts with a digit; the "p" keeps
    // the added element valid whatever follows it.
    EXPECT_TRUE(g_dbus_is_name(other.c_str()));
}

TEST(RCommandLine, ChineseIsTheFirstLanguageOnly) {
    // Only the first entry counts, and "zh" must be the whole language code there: "zh_TW" passes,
    // while "zha" and a later "zh_CN" do not.
    EXPECT_TRUE(RCommandLine::IsChinese({"zh_CN.UTF-8", "zh_CN", "zh", "C"}));
    EXPECT_TRUE(RCommandLine::IsChinese({"zh_TW", "C"}));
    EXPECT_TRUE(RCommandLine::IsChinese({"zh", "en", "C"}));
    EXPECT_FALSE(RCommandLine::IsChinese({"en_US.UTF-8", "zh_CN", "C"}));
    EXPECT_FALSE(RCommandLine::IsChinese({"C.UTF-8", "C"}));
    EXPECT_FALSE(RCommandLine::IsChinese({"zha", "C"}));  // Zhuang is not Chinese
    EXPECT_FALSE(RCommandLine::IsChinese({}));
}

}  // namespace
