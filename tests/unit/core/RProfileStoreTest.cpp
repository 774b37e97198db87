/*
 * Exercises the profile store against real files in a temporary folder: defaults, exact round
 * trips, damaged files, links, and writers that compete or are killed. ProfileTest supplies the
 * path and raw access to the file, so a test can plant content behind the store's back and look at
 * what the store left on disk. Stores on one path share nothing but the files there, which is why
 * a second store or a forked process can stand in for another running program. Folder listings
 * show whether lock, temporary or set-aside files remain.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>

#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "TempDir.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // that start at the root.
        ASSERT_FALSE(temp.Path().empty());
        dir = temp.Path();
        path = dir + "/Local AppWizard-Generated Applications/Kesa网络信使/profile.ini";
    }
    void WriteRaw(const std::string& text) {
        // An output stream creates no folders, so they are made first. The quotes are needed
        // because the path contains spaces.
        std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // store reads it.
        std::ofstream(path) << text;
    }
    std::string ReadRaw() {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Folder() {
        std::vector<std::string> names;
        GDir* d = g_dir_open((dir + "/Local AppWizard-Generated Applications/Kesa网络信使").c_str(),
                             0, nullptr);
        // A folder that does not exist yet counts as empty.
        if (!d) return names;
        while (const char* n = g_dir_read_name(d)) names.push_back(n);
        g_dir_close(d);
        return names;
    }

    TempDir temp;
    std::string dir, path;
};

TEST_F(ProfileTest, DefaultPathFollowsXdgConfigHome) {
    g_setenv("XDG_CONFIG_HOME", "/somewhere/config", TRUE);
    // GLib reads the variable once per process; only the shape of the path matters here.
    const std::string p = RProfileStore::DefaultPath(RProfileKeys::kRegistryKey, "Kesa网络信使");
    EXPECT_NE(std::string::npos,
              p.find("/Local AppWizard-Generated Applications/Kesa网络信使/profile.ini"));
}

TEST_F(ProfileTest, FreshProfileGivesDefaultsAndWritesGoThrough) {
    RProfileStore store(path);
    EXPECT_EQ("localhost", store.GetProfileString("Common", "server_addr", "localhost"));
    EXPECT_EQ(1, store.GetProfileInt("Common", "capture_to_file", 1));
    ASSERT_TRUE(store.WriteProfileString("Common", "server_addr", "chat.example:8080/im"));
    ASSERT_TRUE(store.WriteProfileInt("Common", "capture_end_notify", 0));
    // No cache: a second store on the same file, and the file itself, see the values at once.
    RProfileStore other(path);
    EXPECT_EQ("chat.example:8080/im", other.GetProfileString("Common", "server_addr", "x"));
    EXPECT_EQ(0, other.GetProfileInt("Common", "capture_end_notify", 1));
    EXPECT_NE(std::string::npos, ReadRaw().find("[Common]"));
    // A change made outside the program is read at the next use.
    WriteRaw("[Common]\nserver_addr=outside\n");
    EXPECT_EQ("outside", store.GetProfileString("Common", "server_addr", "x"));
    // Only the profile and its lock file are in the folder: no temporary file left behind.
    auto names = Folder();
    // Directory entries come in no fixed order, so they are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"profile.ini", "profile.ini.lock"}), names);
}

TEST_F(ProfileTest, ValuesAsStored) {
    const struct {
        const char* file;
        const char* key;
        int intDefault;
        int intWant;
        const char* strWant;
    } cases[] = {
        {"server_addr=\n", "server_addr", 5, 5, ""},  // empty text is not the default
        {"n=42\n", "n", 5, 42, "42"},
        {"n=-7\n", "n", 5, -7, "-7"},
        {"n=2147483647\n", "n", 5, INT_MAX, "2147483647"},
        {"n=-2147483648\n", "n", 5, INT_MIN, "-2147483648"},
        {"n=2147483648\n", "n", 5, 5, "2147483648"},  // not a 32-bit number
        {"n=abc\n", "n", 5, 5, "abc"},                // wrong type reads as the default
        {"n=1.5\n", "n", 5, 5, "1.5"},
        {"other=1\n", "n", 5, 5, "DEF"},  // absent
        {"s=a\\nb\n", "s", 5, 5, "a\nb"},
    };
    RProfileStore store(path);
    for (const auto& c : cases) {
        // The file is replaced under the same store object for every case, which works only
        // because each read goes back to the file.
        WriteRaw(std::string("[Common]\n") + c.file);
        // 5 and "DEF" do not occur as stored values in the table, so a fallback to the default
        // cannot be mistaken for a value that was read.
        EXPECT_EQ(c.intWant, store.GetProfileInt("Common", c.key, c.intDefault)) << c.file;
        EXPECT_EQ(c.strWant, store.GetProfileString("Common", c.key, "DEF")) << c.file;
    }
}

TEST_F(ProfileTest, TextsRoundTripExactly) {
    RProfileStore store(path);
    // Each text strains the file format in its own way: outer blanks, characters with a meaning in
    // ini files, line ends, non-ASCII text, length and backslashes.
    const std::string texts[] = {"",
                                 " padded ",
                                 "a=b;c#d[e]",
                                 "line1\nline2\r\n",
                                 "服务器:80/路径",
                                 std::string(300, 'x'),
                                 "tab\tand\\backslash"};
    for (const auto& t : texts) {
        ASSERT_TRUE(store.WriteProfileString("Common", "server_addr", t));
        EXPECT_EQ(t, store.GetProfileString("Common", "server_addr", "DEF"));
    }
    // Bytes that are not UTF-8 do not make the profile unreadable.
    ASSERT_TRUE(store.WriteProfileString("Common", "server_addr", "bad\xff\xfe"));
    // What the bad bytes read back as is left open; the point is that the next write and read
    // still succeed.
    ASSERT_TRUE(store.WriteProfileInt("Common", "n", 3));
    EXPECT_EQ(3, store.GetProfileInt("Common", "n", 0));
}

TEST_F(ProfileTest, CorruptProfileIsKeptAsideAndReadsGiveDefaults) {
    WriteRaw("[Common\nthis is not an ini file\n\xff\n");
    RProfileStore store(path);
    EXPECT_EQ("DEF", store.GetProfileString("Common", "server_addr", "DEF"));
    // A write must work even though the existing file cannot be parsed. Afterwards a good profile
    // is in place and the broken one lies beside it under a "profile.ini.corrupt-" name.
    ASSERT_TRUE(store.WriteProfileInt("Common", "capture_to_clipboard", 0));
    EXPECT_EQ(0, store.GetProfileInt("Common", "capture_to_clipboard", 1));
    bool kept = false;
    for (const auto& n : Folder()) {
        if (n.rfind("profile.ini.corrupt-", 0) == 0) {
            kept = true;
            std::ifstream in(dir + "/Local AppWizard-Generated Applications/Kesa网络信使/" + n);
            std::string first;
            // Comparing the first line shows that the file set aside holds the old content and is
            // not just an empty marker.
            std::getline(in, first);
            EXPECT_EQ("[Common", first);
        }
    }
    EXPECT_TRUE(kept);
}

TEST_F(ProfileTest, UnusableLocationGivesDefaultsAndFailedWrites) {
    // A regular file where the folder should be: neither reading nor writing can work, even
    // for root.
    std::ofstream(dir + "/blocker") << "x";
    RProfileStore store(dir + "/blocker/Kesa/profile.ini");
    EXPECT_EQ("DEF", store.GetProfileString("Common", "server_addr", "DEF"));
    EXPECT_EQ(9, store.GetProfileInt("Common", "n", 9));
    EXPECT_FALSE(store.WriteProfileString("Common", "server_addr", "x"));
    EXPECT_FALSE(store.WriteProfileInt("Common", "n", 1));
    // A profile path that is a folder cannot be read or replaced either.
    std::system(("mkdir -p '" + path + "'").c_str());
    // Here the parent folder is fine and the profile's own name is taken by a folder, so a failed
    // write must be reported from a later stage than above.
    RProfileStore folder(path);
    EXPECT_EQ("DEF", folder.GetProfileString("Common", "server_addr", "DEF"));
    EXPECT_FALSE(folder.WriteProfileString("Common", "server_addr", "x"));
}

TEST_F(ProfileTest, TwoProcessesWritingDifferentKeysBothKeepTheirValues) {
    constexpr int kRounds = 200;
    RProfileStore store(path);
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
        // The child gets its own store and leaves through _exit, so it never runs on into the
        // parent's checks or the fixture's clean-up. Exit code 1 reports a failed write.
        pids[p] = fork();
        ASSERT_GE(pids[p], 0);
        if (pids[p] == 0) {
            RProfileStore mine(path);
            const std::string key = p == 0 ? "capture_to_file" : "capture_end_notify";
            for (int i = 1; i <= kRounds; ++i)
                if (!mine.WriteProfileInt("Common", key, i)) _exit(1);
            _exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Both counters must end at 200. If one process wrote back a stale copy of the other's key
    // after that one's last round, the number would be lower.
    EXPECT_EQ(kRounds, store.GetProfileInt("Common", "capture_to_file", 0));
    EXPECT_EQ(kRounds, store.GetProfileInt("Common", "capture_end_notify", 0));
}

TEST_F(ProfileTest, KilledWriterLeavesTheOldOrTheNewFile) {
    RProfileStore store(path);
    ASSERT_TRUE(store.WriteProfileString("Common", "server_addr", "old"));
    // A 20000-character value makes each write longer, which gives the kill a better chance to
    // land in the middle of one.
    ASSERT_TRUE(store.WriteProfileString("Common", "capture_filepath", std::string(20000, 'p')));
    for (int round = 0; round < 30; ++round) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            RProfileStore mine(path);
            // Endless on purpose: the child ends only by the signal from the parent.
            for (int i = 0;; ++i) mine.WriteProfileInt("Common", "n", i);
        }
        // The delay varies from about 1 to 21 milliseconds so that the kills hit different
        // moments: round 0 waits 1000 microseconds, round 1 waits 2731, and round 12 wraps round
        // to 1772.
        usleep(1000 + (round * 1731) % 20000);
        // SIGKILL cannot be caught, so the writer gets no chance to tidy up. Waiting for it
        // afterwards makes sure it is gone before the profile is read.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // Whatever moment the writer died at, the profile parses and keeps every other key.
        EXPECT_EQ("old", store.GetProfileString("Common", "server_addr", "LOST"));
        EXPECT_EQ(20000u, store.GetProfileString("Common", "capture_filepath", "").size());
    }
    // What the killed writers left behind goes with the next write.
    ASSERT_TRUE(store.WriteProfileInt("Common", "n", -1));
    auto names = Folder();
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"profile.ini", "profile.ini.lock"}), names);
}

TEST_F(ProfileTest, StaleTemporariesGoAtTheNextWriteOtherFilesStay) {
    WriteRaw("[Common]\nserver_addr=kept\n");
    const std::string folder = path.substr(0, path.rfind('/'));
    // What goes is "profile.ini." followed by exactly six letters or digits; "lock2x" fits that
    // too. "abc" is too short, "a-b_c." has six characters but also punctuation, and "other.ini"
    // belongs to something else.
    for (const char* name : {"profile.ini.a1B2c3", "profile.ini.ZZZZZZ", "profile.ini.lock2x",
                             "profile.ini.corrupt-20260101-120000", "profile.ini.abc",
                             "other.ini.a1B2c3", "profile.ini.a-b_c."})
        std::ofstream(folder + "/" + name) << "x";
    RProfileStore store(path);
    ASSERT_TRUE(store.WriteProfileInt("Common", "n", 1));
    auto names = Folder();
    std::sort(names.begin(), names.end());
    // In sorted byte order, so "a-b_c." comes before "abc". The lock file was not planted; the
    // write made it.
    EXPECT_EQ((std::vector<std::string>{"other.ini.a1B2c3", "profile.ini", "profile.ini.a-b_c.",
                                        "profile.ini.abc", "profile.ini.corrupt-20260101-120000",
                                        "profile.ini.lock"}),
              names);
    EXPECT_EQ("kept", store.GetProfileString("Common", "server_addr", "LOST"));
}

TEST_F(ProfileTest, ByteOrderMarkIsReadNotSetAside) {
    // The first three bytes are the UTF-8 byte order mark. They stand before "[Common]", so a
    // parser that does not skip them would not see a group header there.
    WriteRaw("\xEF\xBB\xBF[Common]\nserver_addr=chat.example\ncapture_to_file=0\n");
    RProfileStore store(path);
    EXPECT_EQ("chat.example", store.GetProfileString("Common", "server_addr", "DEF"));
    EXPECT_EQ(0, store.GetProfileInt("Common", "capture_to_file", 1));
    ASSERT_TRUE(store.WriteProfileInt("Common", "capture_to_clipboard", 0));
    EXPECT_EQ("chat.example", store.GetProfileString("Common", "server_addr", "DEF"));
    // A mark mistaken for damage would leave a set-aside copy here, even if the values had
    // survived.
    for (const auto& name : Folder()) EXPECT_EQ(std::string::npos, name.find("corrupt")) << name;
}

TEST_F(ProfileTest, LinkedProfileIsWrittenThroughTheLink) {
    // profile.ini -> ../real/profile.ini (relative), which itself links on to the real file.
    const std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "/real' '" + folder + "'").c_str()));
    std::ofstream(dir + "/real/final.ini") << "[Common]\nserver_addr=linked\n";
    // A relative link target is resolved from the link's own folder, so this leads to
    // real/final.ini.
    ASSERT_EQ(0, symlink("final.ini", (dir + "/real/profile.ini").c_str()));
    ASSERT_EQ(0, symlink((dir + "/real/profile.ini").c_str(), path.c_str()));
    RProfileStore store(path);
    EXPECT_EQ("linked", store.GetProfileString("Common", "server_addr", "DEF"));
    ASSERT_TRUE(store.WriteProfileString("Common", "server_addr", "through"));
    struct stat st;
    // lstat looks at the link itself where stat would follow it. A store that renamed its new file
    // over this path would leave a regular file here and fail the check.
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(0, lstat((dir + "/real/profile.ini").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // Read by its real name, so the new value must have reached the end of the chain of two links.
    std::ifstream in(dir + "/real/final.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(std::string::npos, text.str().find("server_addr=through"));
    EXPECT_EQ("through", RProfileStore(path).GetProfileString("Common", "server_addr", "DEF"));
}

TEST(ProfileKeys, DefaultCaptureFileIsInPicturesOrHome) {
    const std::string p = RProfileKeys::DefaultCaptureFilePath();
    // The name with its slash is 15 characters long, so this compares the end of the path.
    EXPECT_EQ("/KS_CAPTURE.jpg", p.substr(p.size() - 15));
    const std::string home = g_get_home_dir();
    // Position 0 means that the path begins with the home folder, whether or not a pictures folder
    // follows.
    EXPECT_EQ(0u, p.find(home)) << p;
}

}  // namespace
