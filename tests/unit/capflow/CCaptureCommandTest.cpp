// The capture command after the overlay: settings, crop, clipboard, JPEG file, notice and
// "capture_end_notify", with a real profile file and the real JPEG writer; only the clipboard
// and the notice window are stood in for.
#include <glib.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CCaptureCommand.h"
#include "ICaptureOutput.h"
#include "IJpegErrorReporter.h"
#include "JpegDecode.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestPicture.h"

namespace {

using RProfileKeys::kSection;

using TestPicture::PixelOf;
// The colour expected at a screen position. A crop pixel (x, y) is compared with Pattern(left + x,
// top + y).
uint32_t Pattern(int x, int y) { return TestPicture::Blocks(x, y); }

// Owns one block picture. Copying is off because two owners would both destroy the same surface.
struct Surface {
    explicit Surface(int w, int h) : s(TestPicture::MakeBlocks(w, h)) {}
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    cairo_surface_t* s;
};

// What reached the stand-in clipboard and notice, in order.
class RecordingOutput : public ICaptureOutput {
public:
    // The event is recorded before the outcome is chosen, so a failing clipboard still counts as
    // tried, and clip then keeps the earlier picture. The pixels are copied row by row, pixel (x,
    // y) at clip[y * clipW + x], so a test can compare them after the surface is gone.
    bool PutOnClipboard(cairo_surface_t* picture) override {
        events.push_back("clipboard");
        if (!clipboardWorks) return false;
        clipW = cairo_image_surface_get_width(picture);
        clipH = cairo_image_surface_get_height(picture);
        clip.clear();
        for (int y = 0; y < clipH; ++y)
            for (int x = 0; x < clipW; ++x) clip.push_back(PixelOf(picture, x, y));
        return true;
    }
    // Calls compose itself, as the notice text is made on demand, and keeps what it returns for
    // the checks.
    bool ShowNotice(const std::function<CCaptureNotice()>& compose) override {
        events.push_back("notice");
        const CCaptureNotice notice = compose();
        notices.push_back(notice.strText);
        canSaveAs.push_back(notice.bCanSaveAs);
        // Once the notice is composed the file is complete.
        if (!watchedFile.empty()) fileWhenShown = DecodeJpeg(watchedFile).width;
        return answer;
    }
    std::string watchedFile;
    // Stays at -1 while no file is watched, and becomes 0 when the watched file could not be
    // decoded at the time of the notice.
    int fileWhenShown = -1;
    std::vector<std::string> events;
    std::vector<std::string> notices;
    std::vector<bool> canSaveAs;
    bool clipboardWorks = true;
    std::vector<uint32_t> clip;
    int clipW = 0, clipH = 0;
    // What ShowNotice returns. With true the command is expected to set kCaptureEndNotify to 0.
    bool answer = false;
};

// Collects the JPEG error texts, so that a test can check that a good save reports none.
class NoReporter : public IJpegErrorReporter {
public:
    void ReportJpegError(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

class CaptureCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temp.Path();
        profilePath = temp / "profile.ini";
        capturePath = temp / "shot.jpg";
    }

    // A negative endNotify leaves that key unwritten, and an empty path stands for capturePath.
    // The store is gone when this returns, and Run opens its own.
    void Settings(int toFile, int toClipboard, int endNotify, const std::string& path = "") {
        RProfileStore p(profilePath);
        p.WriteProfileString(kSection, RProfileKeys::kCaptureFilePath,
                             path.empty() ? capturePath : path);
        p.WriteProfileInt(kSection, RProfileKeys::kCaptureToFile, toFile);
        p.WriteProfileInt(kSection, RProfileKeys::kCaptureToClipboard, toClipboard);
        if (endNotify >= 0) p.WriteProfileInt(kSection, RProfileKeys::kCaptureEndNotify, endNotify);
    }

    // Opens the profile anew each time, so the command sees what Settings wrote last. The result
    // is false when there was nothing to deliver.
    bool Run(const RRect& rect) {
        RProfileStore profile(profilePath);
        CCaptureCommand command(profile, output, &reporter);
        return command.Deliver(screen.s, rect);
    }

    // Reads through a new store, where -1 means that the key is missing.
    int EndNotify() const {
        return RProfileStore(profilePath)
            .GetProfileInt(kSection, RProfileKeys::kCaptureEndNotify, -1);
    }

    TempDir temp;
    std::string dir, profilePath, capturePath;
    // The whole screen in these tests. Rects are given in its pixels, with right and bottom
    // exclusive.
    Surface screen{200, 120};
    RecordingOutput output;
    NoReporter reporter;
};

// The text is a heading, then the file part, then the clipboard part, and a part is present only
// when its setting is on.
TEST(CaptureNotice, ComposedFromTheSettingsInOrder) {
    const std::string head = "您的屏幕截图：\r\n\r\n";
    const std::string file =
        "已保存在文件[ /p/a b.jpg ]中，您可以将此图片作为附件发送给其他用户；\r\n\r\n";
    const std::string clip = "已保存在剪贴板上，您可以将其粘贴到其他软件中；";
    struct Case {
        bool toFile, toClipboard;
        std::string text;
    } cases[] = {
        {true, true, head + file + clip}, {true, false, head + file}, {false, true, head + clip}};
    for (const Case& c : cases) {
        CCaptureSettings s;
        s.strFilePath = "/p/a b.jpg";
        s.bToFile = c.toFile;
        s.bToClipboard = c.toClipboard;
        EXPECT_EQ(c.text, CCaptureCommand::ComposeNotice(s)) << c.toFile << c.toClipboard;
    }
}

// No profile file exists yet, so the values in s are all defaults.
TEST_F(CaptureCommandTest, SettingsDefaultToBothDeliveriesAndTheDefaultPath) {
    const CCaptureSettings s = CCaptureCommand::ReadSettings(RProfileStore(profilePath));
    EXPECT_EQ(RProfileKeys::DefaultCaptureFilePath(), s.strFilePath);
    EXPECT_TRUE(s.bToFile);
    EXPECT_TRUE(s.bToClipboard);
    Settings(0, 7, -1, "/x/y.png");
    const CCaptureSettings t = CCaptureCommand::ReadSettings(RProfileStore(profilePath));
    EXPECT_EQ("/x/y.png", t.strFilePath);
    EXPECT_FALSE(t.bToFile);
    EXPECT_TRUE(t.bToClipboard);  // any nonzero value
}

TEST_F(CaptureCommandTest, BothDeliveriesGiveTheExactCropTheJpegAndTheNotice) {
    Settings(1, 1, 1);
    output.watchedFile = capturePath;
    // 77 - 13 gives 64 columns and 66 - 21 gives 45 rows. The corner lies off the 16-pixel grid,
    // so the crop begins in the middle of a block.
    const RRect rect{13, 21, 77, 66};
    ASSERT_TRUE(Run(rect));
    // 64 is the width of the crop, so the file could already be decoded when the notice was
    // composed.
    EXPECT_EQ(64, output.fileWhenShown);
    EXPECT_EQ((std::vector<std::string>{"clipboard", "notice"}), output.events);
    ASSERT_EQ(64, output.clipW);
    ASSERT_EQ(45, output.clipH);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Pattern(13 + x, 21 + y), output.clip[y * 64 + x]) << x << "," << y;

    const DecodedJpeg jpeg = DecodeJpeg(capturePath);
    ASSERT_EQ(64, jpeg.width);
    ASSERT_EQ(45, jpeg.height);
    // Quality 100 still subsamples colour, so edges between blocks blur; inside a block (no
    // other colour within 3 pixels) the decoded picture must match.
    int worst = 0, checked = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = Pattern(13 + x, 21 + y);
            bool uniform = true;
            // The window reaches up to 3 pixels outside the crop, from (10, 18) on. Pattern can
            // answer there because it works in screen positions.
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    uniform = uniform && Pattern(13 + x + dx, 21 + y + dy) == p;
            if (!uniform) continue;
            ++checked;
            // Three bytes a pixel in rows of 64 without padding: pixel (2, 1) starts at (64 + 2) *
            // 3 = 198.
            const unsigned char* d = &jpeg.rgb[(y * 64 + x) * 3];
            const int e[] = {int(p >> 16 & 255) - d[0], int(p >> 8 & 255) - d[1],
                             int(p & 255) - d[2]};
            for (int v : e) worst = std::max(worst, std::abs(v));
        }
    // Without this the comparison would also pass if no pixel had been compared. The crop has 64 *
    // 45 = 2880 pixels, and more than 300 must lie well inside a block.
    EXPECT_GT(checked, 300);
    EXPECT_LE(worst, 4);
    EXPECT_TRUE(reporter.messages.empty());

    CCaptureSettings s;
    // Sets the path alone, so the comparison below rests on CCaptureSettings having both
    // deliveries on by default.
    s.strFilePath = capturePath;
    ASSERT_EQ(1u, output.notices.size());
    EXPECT_EQ(CCaptureCommand::ComposeNotice(s), output.notices[0]);
    EXPECT_EQ(1, EndNotify());
}

TEST_F(CaptureCommandTest, EndNotifyFollowsTheNoticeBox) {
    struct Case {
        bool answer;
        int written;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        // Sets the key to 1 before each case, since the notice is shown only while it is on.
        Settings(1, 0, 1);
        output.answer = c.answer;
        ASSERT_TRUE(Run({0, 0, 5, 5}));
        EXPECT_EQ(c.written, EndNotify());
    }
    // Off: no notice and no write.
    output.notices.clear();
    Settings(1, 0, 0);
    // Comparing the whole profile text shows a changed value under any key, not just the one for
    // the notice.
    const std::string before = ReadText(profilePath);
    ASSERT_TRUE(Run({0, 0, 5, 5}));
    EXPECT_TRUE(output.notices.empty());
    EXPECT_EQ(before, ReadText(profilePath));
}

TEST_F(CaptureCommandTest, BothOffDoesNothingAtAll) {
    // The notice is switched on here, so its absence comes from having nothing delivered.
    Settings(0, 0, 1);
    const std::string before = ReadText(profilePath);
    EXPECT_FALSE(Run({10, 10, 50, 50}));
    EXPECT_TRUE(output.events.empty());
    EXPECT_FALSE(g_file_test(capturePath.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_EQ(before, ReadText(profilePath));
}

TEST_F(CaptureCommandTest, OnlyTheChosenDeliveryHappens) {
    Settings(0, 1, 1);
    ASSERT_TRUE(Run({1, 1, 2, 2}));
    EXPECT_EQ((std::vector<std::string>{"clipboard", "notice"}), output.events);
    EXPECT_EQ(1, output.clipW);
    EXPECT_FALSE(g_file_test(capturePath.c_str(), G_FILE_TEST_EXISTS));

    // Cleared so that the list below holds the second capture alone and shows that the clipboard
    // was not tried.
    output.events.clear();
    Settings(1, 0, 1);
    ASSERT_TRUE(Run({1, 1, 2, 2}));  // a 1 x 1 selection
    EXPECT_EQ((std::vector<std::string>{"notice"}), output.events);
    const DecodedJpeg jpeg = DecodeJpeg(capturePath);
    EXPECT_EQ(1, jpeg.width);
    EXPECT_EQ(1, jpeg.height);
}

TEST_F(CaptureCommandTest, AnyExtensionGetsJpegData) {
    const std::string png = dir + "/shot.png";
    Settings(1, 0, 0, png);
    ASSERT_TRUE(Run({0, 0, 30, 20}));
    // DecodeJpeg gives width 0 for anything that is no JPEG file, so 30 proves the format as well
    // as the size.
    EXPECT_EQ(30, DecodeJpeg(png).width);
}

// A file that cannot be written is never reported as saved: the notice names it with the
// reason, the clipboard part stands, save-as is off, and an earlier file stays whole.
TEST_F(CaptureCommandTest, AFailedSaveIsReportedWithItsReason) {
    const std::string head = "您的屏幕截图：\r\n\r\n";
    const std::string clip = "已保存在剪贴板上，您可以将其粘贴到其他软件中；";
    // afile and afolder prepare two of the failures below: a file where the path needs a folder,
    // and a folder where it needs a file. /dev/full is a Linux device on which each write fails
    // for lack of space.
    WriteText(dir + "/afile", "earlier");
    ASSERT_EQ(0, mkdir((dir + "/afolder").c_str(), 0755));
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir + "/no/such/folder/shot.jpg", "文件所在的文件夹不存在"},
        {dir + "/afile/shot.jpg", "路径中有一项不是文件夹"},
        {dir + "/afolder", "该路径是一个文件夹"},
        {"/dev/full", "磁盘空间不足"},
    };
    for (const Case& c : cases) {
        // Adds the path to failure messages, as the checks are the same for each row.
        SCOPED_TRACE(c.path);
        output.notices.clear();
        output.canSaveAs.clear();
        reporter.messages.clear();
        Settings(1, 1, 1, c.path);
        // Deliver returns true although the save failed, so the failure shows in the notice and
        // not in the result.
        ASSERT_TRUE(Run({0, 0, 30, 20}));
        ASSERT_EQ(1u, output.notices.size());
        EXPECT_EQ(head + "未能保存文件[ " + c.path + " ]：" + c.reason + "。\r\n\r\n" + clip,
                  output.notices[0]);
        EXPECT_FALSE(output.canSaveAs[0]);
        EXPECT_EQ(30, output.clipW);
    }
    EXPECT_EQ("earlier", ReadText(dir + "/afile"));
    // List already leaves out "." and "..", so a name with a leading dot is a leftover of a failed
    // save.
    for (const std::string& name : temp.List()) EXPECT_NE('.', name[0]) << "partial file " << name;
    // The clipboard failing is not reported as done either.
    output.notices.clear();
    // The reverse case: the file can be written again and the clipboard refuses, so the notice
    // joins the usual file part with a failure line for the clipboard.
    output.clipboardWorks = false;
    Settings(1, 1, 1);
    ASSERT_TRUE(Run({0, 0, 30, 20}));
    CCaptureSettings s;
    s.strFilePath = capturePath;
    EXPECT_EQ(head + "已保存在文件[ " + capturePath +
                  " ]中，您可以将此图片作为附件发送给其他用户；\r\n\r\n未能复制到剪贴板。",
              output.notices[0]);
}

// Takes errno values. EDQUOT, an exhausted quota, gets the same text as the full device in the
// test above.
TEST(CaptureNotice, ReasonsInPlainWords) {
    EXPECT_EQ("没有在该位置写入的权限", CCaptureCommand::ReasonText(EACCES));
    EXPECT_EQ("该位置是只读的", CCaptureCommand::ReasonText(EROFS));
    EXPECT_EQ("磁盘空间不足", CCaptureCommand::ReasonText(EDQUOT));
    EXPECT_EQ("写入文件时出错", CCaptureCommand::ReasonText(EIO));
}

// Save-as is offered for this capture's file, or with file writing off for whatever file lies
// at the configured path.
TEST_F(CaptureCommandTest, SaveAsOnlyWithAFileToCopy) {
    Settings(1, 0, 1);
    ASSERT_TRUE(Run({0, 0, 5, 5}));
    Settings(0, 1, 1);
    ASSERT_TRUE(Run({0, 0, 5, 5}));  // the first capture's file is still there
    // With writing off and no file at the path nothing is left to copy, so the last of the three
    // entries below is false.
    std::remove(capturePath.c_str());
    ASSERT_TRUE(Run({0, 0, 5, 5}));
    EXPECT_EQ((std::vector<bool>{true, true, false}), output.canSaveAs);
}

TEST_F(CaptureCommandTest, RectIsCutToTheScreen) {
    Settings(0, 1, 0);
    // Right is cut from 260 to 200 and bottom from 300 to 120, which leaves 10 x 10 pixels from
    // (190, 110).
    ASSERT_TRUE(Run({190, 110, 260, 300}));
    EXPECT_EQ(10, output.clipW);
    EXPECT_EQ(10, output.clipH);
    EXPECT_EQ(Pattern(190, 110), output.clip[0]);
    // Nothing left of it: no picture, nothing delivered.
    output.events.clear();
    EXPECT_FALSE(Run({300, 300, 310, 310}));
    EXPECT_TRUE(output.events.empty());
}

TEST(CaptureCrop, SharesThePixelsAndKeepsTheSnapshotAlive) {
    // On the heap, so that the test can release the screen while the crop is still in use.
    auto* screen = new Surface(40, 30);
    cairo_surface_t* crop = CCaptureCommand::Crop(screen->s, {5, 6, 25, 16});
    ASSERT_NE(nullptr, crop);
    // Row 6, then column 5 at four bytes a pixel, hence 20. Equal addresses show that the crop
    // points into the screen's memory and is no copy.
    EXPECT_EQ(cairo_image_surface_get_data(screen->s) +
                  6 * cairo_image_surface_get_stride(screen->s) + 20,
              cairo_image_surface_get_data(crop));
    // Gives up the screen's own reference. If the crop held none, the reads below would touch
    // freed memory.
    delete screen;  // the crop still holds the snapshot
    EXPECT_EQ(Pattern(5, 6), PixelOf(crop, 0, 0));
    // The last pixel of the 20 x 10 crop: 5 + 19 = 24 and 6 + 9 = 15 on the screen.
    EXPECT_EQ(Pattern(24, 15), PixelOf(crop, 19, 9));
    cairo_surface_destroy(crop);
    EXPECT_EQ(nullptr, CCaptureCommand::Crop(nullptr, {0, 0, 1, 1}));
}

}  // namespace
