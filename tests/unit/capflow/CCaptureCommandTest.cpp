// The capture command after the overlay: settings, crop, clipboard, JPEG file, notice and
// "capture_end_notify", with a real profile file and the real JPEG writer; only the clipboard
// and the notice window are stood in for.
#include <glib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CCaptureCommand.h"
#include "ICaptureOutput.h"
#include "IJpegErrorReporter.h"
#include "RProfileKeys.h"
#include "RProfileStore.h"

namespace {

using RProfileKeys::kSection;

// The colour of pixel (x, y) of the test picture: sharp blocks, so a shifted crop shows.
uint32_t Pattern(int x, int y) {
    const uint32_t r = (x / 16) % 2 ? 230 : 20, g = (y / 16) % 2 ? 200 : 40,
                   b = ((x + y) / 32) % 2 ? 250 : 10;
    return (r << 16) | (g << 8) | b;
}

struct Surface {
    explicit Surface(int w, int h) : s(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {
        unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(s));
            for (int x = 0; x < w; ++x) row[x] = Pattern(x, y);
        }
        cairo_surface_mark_dirty(s);
    }
    ~Surface() { cairo_surface_destroy(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    cairo_surface_t* s;
};

uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
    const unsigned char* row =
        cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

struct Decoded {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// Decodes a JPEG file with libjpeg; width 0 when it is not one.
Decoded DecodeJpeg(const std::string& path) {
    Decoded out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    unsigned char magic[2] = {0, 0};
    if (std::fread(magic, 1, 2, f) != 2 || magic[0] != 0xFF || magic[1] != 0xD8) {
        std::fclose(f);
        return out;
    }
    std::rewind(f);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &out.rgb[static_cast<size_t>(cinfo.output_scanline) * out.width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

// What reached the stand-in clipboard and notice, in order.
class RecordingOutput : public ICaptureOutput {
public:
    bool PutOnClipboard(cairo_surface_t* picture) override {
        events.push_back("clipboard");
        clipW = cairo_image_surface_get_width(picture);
        clipH = cairo_image_surface_get_height(picture);
        clip.clear();
        for (int y = 0; y < clipH; ++y)
            for (int x = 0; x < clipW; ++x) clip.push_back(PixelOf(picture, x, y));
        return true;
    }
    bool ShowNotice(const std::string& text, const std::function<void()>& shown) override {
        events.push_back("notice");
        notices.push_back(text);
        if (shown) shown();
        // Once the notice is on the screen the file is complete.
        if (!watchedFile.empty()) fileWhenShown = DecodeJpeg(watchedFile).width;
        return answer;
    }
    std::string watchedFile;
    int fileWhenShown = -1;
    std::vector<std::string> events;
    std::vector<std::string> notices;
    std::vector<uint32_t> clip;
    int clipW = 0, clipH = 0;
    bool answer = false;
};

class NoReporter : public IJpegErrorReporter {
public:
    void ReportJpegError(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CaptureCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/capflow-XXXXXX";
        dir = mkdtemp(tmpl);
        profilePath = dir + "/profile.ini";
        capturePath = dir + "/shot.jpg";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    void Settings(int toFile, int toClipboard, int endNotify, const std::string& path = "") {
        RProfileStore p(profilePath);
        p.WriteProfileString(kSection, RProfileKeys::kCaptureFilePath,
                             path.empty() ? capturePath : path);
        p.WriteProfileInt(kSection, RProfileKeys::kCaptureToFile, toFile);
        p.WriteProfileInt(kSection, RProfileKeys::kCaptureToClipboard, toClipboard);
        if (endNotify >= 0) p.WriteProfileInt(kSection, RProfileKeys::kCaptureEndNotify, endNotify);
    }

    bool Run(const RRect& rect) {
        RProfileStore profile(profilePath);
        CCaptureCommand command(profile, output, &reporter);
        return command.Deliver(screen.s, rect);
    }

    int EndNotify() const {
        return RProfileStore(profilePath)
            .GetProfileInt(kSection, RProfileKeys::kCaptureEndNotify, -1);
    }

    std::string dir, profilePath, capturePath;
    Surface screen{200, 120};
    RecordingOutput output;
    NoReporter reporter;
};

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
    const RRect rect{13, 21, 77, 66};
    ASSERT_TRUE(Run(rect));
    EXPECT_EQ(64, output.fileWhenShown);
    EXPECT_EQ((std::vector<std::string>{"clipboard", "notice"}), output.events);
    ASSERT_EQ(64, output.clipW);
    ASSERT_EQ(45, output.clipH);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(Pattern(13 + x, 21 + y), output.clip[y * 64 + x]) << x << "," << y;

    const Decoded jpeg = DecodeJpeg(capturePath);
    ASSERT_EQ(64, jpeg.width);
    ASSERT_EQ(45, jpeg.height);
    // Quality 100 still subsamples colour, so edges between blocks blur; inside a block (no
    // other colour within 3 pixels) the decoded picture must match.
    int worst = 0, checked = 0;
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = Pattern(13 + x, 21 + y);
            bool uniform = true;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    uniform = uniform && Pattern(13 + x + dx, 21 + y + dy) == p;
            if (!uniform) continue;
            ++checked;
            const unsigned char* d = &jpeg.rgb[(y * 64 + x) * 3];
            const int e[] = {int(p >> 16 & 255) - d[0], int(p >> 8 & 255) - d[1],
                             int(p & 255) - d[2]};
            for (int v : e) worst = std::max(worst, std::abs(v));
        }
    EXPECT_GT(checked, 300);
    EXPECT_LE(worst, 4);
    EXPECT_TRUE(reporter.messages.empty());

    CCaptureSettings s;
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
        Settings(1, 0, 1);
        output.answer = c.answer;
        ASSERT_TRUE(Run({0, 0, 5, 5}));
        EXPECT_EQ(c.written, EndNotify());
    }
    // Off: no notice and no write.
    output.notices.clear();
    Settings(1, 0, 0);
    const std::string before = ReadAll(profilePath);
    ASSERT_TRUE(Run({0, 0, 5, 5}));
    EXPECT_TRUE(output.notices.empty());
    EXPECT_EQ(before, ReadAll(profilePath));
}

TEST_F(CaptureCommandTest, BothOffDoesNothingAtAll) {
    Settings(0, 0, 1);
    const std::string before = ReadAll(profilePath);
    EXPECT_FALSE(Run({10, 10, 50, 50}));
    EXPECT_TRUE(output.events.empty());
    EXPECT_FALSE(g_file_test(capturePath.c_str(), G_FILE_TEST_EXISTS));
    EXPECT_EQ(before, ReadAll(profilePath));
}

TEST_F(CaptureCommandTest, OnlyTheChosenDeliveryHappens) {
    Settings(0, 1, 1);
    ASSERT_TRUE(Run({1, 1, 2, 2}));
    EXPECT_EQ((std::vector<std::string>{"clipboard", "notice"}), output.events);
    EXPECT_EQ(1, output.clipW);
    EXPECT_FALSE(g_file_test(capturePath.c_str(), G_FILE_TEST_EXISTS));

    output.events.clear();
    Settings(1, 0, 1);
    ASSERT_TRUE(Run({1, 1, 2, 2}));  // a 1 x 1 selection
    EXPECT_EQ((std::vector<std::string>{"notice"}), output.events);
    const Decoded jpeg = DecodeJpeg(capturePath);
    EXPECT_EQ(1, jpeg.width);
    EXPECT_EQ(1, jpeg.height);
}

TEST_F(CaptureCommandTest, AnyExtensionGetsJpegData) {
    const std::string png = dir + "/shot.png";
    Settings(1, 0, 0, png);
    ASSERT_TRUE(Run({0, 0, 30, 20}));
    EXPECT_EQ(30, DecodeJpeg(png).width);
}

TEST_F(CaptureCommandTest, MissingFolderStillNamedInTheNoticeAndNoFile) {
    const std::string missing = dir + "/no/such/folder/shot.jpg";
    Settings(1, 1, 1, missing);
    ASSERT_TRUE(Run({0, 0, 30, 20}));
    EXPECT_FALSE(g_file_test(missing.c_str(), G_FILE_TEST_EXISTS));
    ASSERT_EQ(1u, output.notices.size());
    EXPECT_NE(std::string::npos, output.notices[0].find("[ " + missing + " ]"));
    EXPECT_TRUE(reporter.messages.empty());  // no library error: the file just cannot be made
}

TEST_F(CaptureCommandTest, RectIsCutToTheScreen) {
    Settings(0, 1, 0);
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
    auto* screen = new Surface(40, 30);
    cairo_surface_t* crop = CCaptureCommand::Crop(screen->s, {5, 6, 25, 16});
    ASSERT_NE(nullptr, crop);
    EXPECT_EQ(cairo_image_surface_get_data(screen->s) +
                  6 * cairo_image_surface_get_stride(screen->s) + 20,
              cairo_image_surface_get_data(crop));
    delete screen;  // the crop still holds the snapshot
    EXPECT_EQ(Pattern(5, 6), PixelOf(crop, 0, 0));
    EXPECT_EQ(Pattern(24, 15), PixelOf(crop, 19, 9));
    cairo_surface_destroy(crop);
    EXPECT_EQ(nullptr, CCaptureCommand::Crop(nullptr, {0, 0, 1, 1}));
}

}  // namespace
