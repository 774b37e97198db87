// "将截图另存为...": the default extension and the all-or-nothing copy.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

#include "CCaptureSaveAs.h"
#include "TempDir.h"
#include "TestFiles.h"

namespace {

// The table runs through WithDefaultExtension one path at a time. An extension that is already
// there stays as typed, in any case and of any kind, and an empty name stays empty instead of
// turning into ".jpg".
TEST(CaptureSaveAs, DefaultExtensionOnlyForNamesWithout) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"/home/u/shot", "/home/u/shot.jpg"},       {"/home/u/shot.jpg", "/home/u/shot.jpg"},
        {"/home/u/shot.JPEG", "/home/u/shot.JPEG"}, {"/home/u/shot.png", "/home/u/shot.png"},
        {"/home/u.d/shot", "/home/u.d/shot.jpg"},  // a dot in a folder name is no extension
        {"/home/u/.hidden", "/home/u/.hidden.jpg"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, CCaptureSaveAs::WithDefaultExtension(c.in)) << c.in;
}

class CaptureCopyTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = temp / name;
        WriteText(path, bytes);
        return path;
    }
    static std::string Read(const std::string& path) { return ReadText(path); }
    TempDir temp;
    // Initialised from temp, so it has to stay declared after it: members are constructed in
    // declaration order.
    const std::string dir = temp.Path();
};

TEST_F(CaptureCopyTest, NewAndExistingTargetsGetTheWholeFile) {
    // The length is passed because the text holds zero bytes: FF D8 00, "jpeg" and 00 make 8.
    // Without it the string would end at the first zero, after two bytes.
    std::string bytes("\xFF\xD8\x00jpeg\x00", 8);
    bytes += std::string(300000, 'x');
    const std::string source = Write("KS_CAPTURE.jpg", bytes);
    EXPECT_TRUE(CCaptureSaveAs::Copy(source, dir + "/new.jpg"));
    EXPECT_EQ(bytes, Read(dir + "/new.jpg"));
    const std::string old = Write("old.jpg", "earlier picture, longer than nothing");
    EXPECT_TRUE(CCaptureSaveAs::Copy(source, old));
    EXPECT_EQ(bytes, Read(old));
    EXPECT_TRUE(CCaptureSaveAs::Copy(source, source));  // onto itself: still whole
    EXPECT_EQ(bytes, Read(source));
}

// Each failing copy is followed by a read of the target, so a copy that emptied it before opening
// the source would show up here.
TEST_F(CaptureCopyTest, FailuresLeaveTheTargetAlone) {
    const std::string target = Write("keep.jpg", "keep me");
    EXPECT_FALSE(CCaptureSaveAs::Copy(dir + "/missing.jpg", target));
    EXPECT_EQ("keep me", Read(target));
    EXPECT_FALSE(CCaptureSaveAs::Copy(dir, target));  // a folder is no capture file
    EXPECT_EQ("keep me", Read(target));
    const std::string source = Write("src.jpg", "picture");
    // The source is good this time, so only the target can make the copy fail: first a folder that
    // does not exist, then an empty name.
    EXPECT_FALSE(CCaptureSaveAs::Copy(source, dir + "/no/such/folder/x.jpg"));
    EXPECT_FALSE(CCaptureSaveAs::Copy(source, ""));
}

}  // namespace
