/*
 * Checks the path from a bitmap to a JPEG file on disk. Picture fills an RBitmap and the matching
 * RGB samples, BitmapToDib turns the bitmap into a block, WriteJpeg encodes a block to a path, and
 * SaveBitmap starts from the bitmap and gives an errno reason. Good output is compared with what
 * the djpeg and cjpeg tools produce. Where a write into the test folder fails, the bytes of
 * kEarlier put there beforehand must survive and the folder listing must stay the same.
 */
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "GfxTestUtil.h"
#include "RBitmap.h"
#include "RJpegWriter.h"
#include "RStrings.h"

namespace {

// A 32-bit picture: smooth gradients, or (noisy) a pseudo-random colour in every pixel.
RBitmap Picture(int width, int height, bool noisy, Ppm* rgb) {
    RBitmap bitmap(width, height, 32);
    rgb->width = width, rgb->height = height, rgb->rgb.clear();
    // The fixed seed gives the same noise on each run. Samples come from the upper 24 bits, as the
    // lowest bits of such a generator repeat after short periods. The multiplication wraps modulo
    // 2^32, which is well defined for an unsigned type.
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(bitmap.Row(y));
        for (int x = 0; x < width; ++x) {
            std::uint8_t r, g, b;
            if (noisy) {
                seed = seed * 1103515245u + 12345u;
                r = std::uint8_t(seed >> 24), g = std::uint8_t(seed >> 16),
                b = std::uint8_t(seed >> 8);
            } else {
                r = std::uint8_t(40 + 150 * x / width), g = std::uint8_t(200 - 120 * y / height),
                b = std::uint8_t(90 + 60 * (x + y) / (width + height));
            }
            row[x] = 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
            rgb->rgb.insert(rgb->rgb.end(), {r, g, b});
        }
    }
    return bitmap;
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// A tmpfs mounted on a folder for the length of a test; Ok() is false where mounting is not
// allowed.
class TmpfsMount {
public:
    // Declare the mount after the TempDir it covers: it is then destroyed first, and the folder is
    // no longer a mount point when the TempDir goes.
    TmpfsMount(const std::string& where, const char* options) : where(where) {
        mounted = mount("tmpfs", where.c_str(), "tmpfs", 0, options) == 0;
    }
    ~TmpfsMount() {
        if (mounted) umount(where.c_str());
    }
    bool Ok() const { return mounted; }
    // MS_REMOUNT changes the existing mount in place, so files already written stay. A second
    // plain mount would cover them with an empty file system.
    bool Remount(unsigned long flags, const char* options) {
        return mount("tmpfs", where.c_str(), "tmpfs", MS_REMOUNT | flags, options) == 0;
    }

private:
    std::string where;
    bool mounted = false;
};

// These bytes cannot begin a JPEG file, so a replaced target and an untouched one are told apart.
const Bytes kEarlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};

}  // namespace

// The file is what djpeg decodes to the picture, and byte for byte what cjpeg writes at the
// same settings: the library's defaults, quality 100, baseline.
TEST(RJpegWriterTest, OutputMatchesIndependentTools) {
    TempDir dir;
    struct Case {
        int width, height;
        bool noisy;
    };
    // 37x23 leaves partly filled blocks at the right and bottom edges, 64x48 divides evenly into
    // the 16x16 units of 2x2 subsampling, and 1x1 is the smallest picture possible.
    for (const Case& c : {Case{37, 23, false}, Case{64, 48, true}, Case{1, 1, true}}) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << (c.noisy ? " noisy" : " smooth"));
        Ppm picture;
        RBitmap bitmap = Picture(c.width, c.height, c.noisy, &picture);
        const std::string jpg = dir / "capture.jpg";
        WriteFile(jpg, kEarlier);
        RecordingReporter reporter;
        ASSERT_TRUE(RJpegWriter(&reporter).SaveBitmap(&bitmap, jpg));
        EXPECT_TRUE(reporter.messages.empty());
        // A leftover working file would show up here. The files for the tools are created after
        // this check and removed at the end of the round, so the next round can expect the same
        // listing.
        EXPECT_EQ(dir.List(), std::vector<std::string>{"capture.jpg"});

        Bytes decoded;
        ASSERT_EQ(RunCommand("djpeg -pnm " + Quote(jpg), &decoded), 0);
        Ppm back;
        ASSERT_TRUE(ParsePpm(decoded, &back));
        EXPECT_EQ(back.width, c.width);
        EXPECT_EQ(back.height, c.height);
        // Noise is left out: its colours change from pixel to pixel and the chroma subsampling
        // averages them, so no small bound would hold.
        if (!c.noisy) {
            // Quality 100 with the default 2x2 chroma subsampling keeps smooth content within
            // a few levels.
            int worst = 0;
            for (std::size_t i = 0; i < picture.rgb.size() && i < back.rgb.size(); ++i)
                worst = std::max(worst, std::abs(int(picture.rgb[i]) - int(back.rgb[i])));
            EXPECT_LE(worst, 4);
        }

        const std::string ppm = dir / "in.ppm", ref = dir / "ref.jpg";
        WriteFile(ppm, MakePpm(picture));
        ASSERT_EQ(
            RunCommand("cjpeg -quality 100 -baseline -outfile " + Quote(ref) + " " + Quote(ppm)),
            0);
        Bytes ours, theirs;
        ASSERT_TRUE(ReadFile(jpg, &ours));
        ASSERT_TRUE(ReadFile(ref, &theirs));
        // Compared as a bool, so that a mismatch reports the two sizes and not the byte contents.
        EXPECT_TRUE(ours == theirs)
            << "differs from cjpeg: " << ours.size() << " against " << theirs.size() << " bytes";
        unlink(ppm.c_str());
        unlink(ref.c_str());
    }
}

// Every way a write can fail: the right text, nothing left behind, the earlier file intact.
TEST(RJpegWriterTest, FailuresLeaveTheEarlierFile) {
    const std::string invalid = RStrings::Get(IDS_JPEG_INVALID_INPUT);
    const std::string cannotOpen = RStrings::Get(IDS_JPEG_CANNOT_OPEN);
    // The trailing space matters, as the expected texts below append the path directly.
    ASSERT_EQ(cannotOpen, "Cannot open ");
    TempDir dir;
    const std::string earlier = dir / "capture.jpg";
    Ppm unused;
    RBitmap bitmap = Picture(8, 8, false, &unused);
    std::unique_ptr<RDib> good = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
    // The blocks are sized so that the named field is the reason for the refusal. A row of 8
    // pixels at 32 bits takes 32 bytes, so 256 bytes hold 8 rows, not 9 or 100000. The 70000-wide
    // block is complete, 70000 being a multiple of 4, and fails on its width, which is above
    // 65500.
    std::unique_ptr<RDib> badBits = MakeDib(2, 2, 2, Bytes(16), Bytes(8));
    std::unique_ptr<RDib> tallLie = MakeDib(8, 100000, 32, {}, Bytes(256));
    std::unique_ptr<RDib> shortBlock = MakeDib(8, 9, 32, {}, Bytes(8 * 8 * 4));
    std::unique_ptr<RDib> negativeWidth = MakeDib(-8, 8, 32, {}, Bytes(256));
    std::unique_ptr<RDib> wide = MakeDib(70000, 1, 8, Bytes(1024), Bytes(70000));
    std::unique_ptr<RDib> negativeHeight = MakeDib(8, -8, 32, {}, Bytes(256));

    struct Case {
        const char* name;
        const RDib* dib;
        int quality;
        std::string path;
        std::string expected;
    };
    const Case cases[] = {
        {"quality 101", good.get(), 101, earlier, invalid},
        {"quality -1", good.get(), -1, earlier, invalid},
        {"no block", nullptr, 100, earlier, invalid},
        {"empty path", good.get(), 100, "", invalid},
        {"missing folder", good.get(), 100, dir / "missing/capture.jpg",
         cannotOpen + dir / "missing/capture.jpg"},
        {"parent is a file", good.get(), 100, earlier + "/capture.jpg",
         cannotOpen + earlier + "/capture.jpg"},
        {"path is a folder", good.get(), 100, dir.Path(), cannotOpen + dir.Path()},
        {"bit count 2", badBits.get(), 100, earlier, RStrings::Get(IDS_JPEG_INVALID_BIT_COUNT)},
        {"height beyond the block", tallLie.get(), 100, earlier, invalid},
        {"one row short", shortBlock.get(), 100, earlier, invalid},
        {"negative width", negativeWidth.get(), 100, earlier, invalid},
        {"negative height", negativeHeight.get(), 100, earlier, invalid},
        {"width beyond the JPEG limit", wide.get(), 100, earlier, invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(earlier, kEarlier);
        RecordingReporter reporter;
        std::string error = "stale";
        EXPECT_FALSE(RJpegWriter(&reporter).WriteJpeg(c.dib, c.quality, c.path, &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_FALSE(RJpegWriter(&reporter).WriteJpeg(c.dib, c.quality, c.path, nullptr));
        // Rejected input and paths that cannot be opened are told through the result and the error
        // text alone. The reporter gets library errors, as in the FullDisk test.
        EXPECT_TRUE(reporter.messages.empty());
        Bytes now;
        ASSERT_TRUE(ReadFile(earlier, &now));
        EXPECT_EQ(now, kEarlier);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"capture.jpg"});
    }
}

// SaveBitmap is true only with the file in place, and otherwise says why in errno terms.
TEST(RJpegWriterTest, SaveBitmapSaysWhyItFailed) {
    TempDir dir;
    const std::string earlier = dir / "capture.jpg";
    Ppm unused;
    RBitmap bitmap = Picture(8, 8, false, &unused);
    RBitmap empty;
    struct Case {
        const char* name;
        const RBitmap* bitmap;
        std::string path;
        int reason;
    };
    // /dev/full can be opened but answers writes with ENOSPC, so a full disk is covered here
    // without mounting anything. Input that is refused before any file is involved gives EINVAL.
    const Case cases[] = {
        {"written", &bitmap, earlier, 0},
        {"missing folder", &bitmap, dir / "missing/capture.jpg", ENOENT},
        {"parent is a file", &bitmap, earlier + "/capture.jpg", ENOTDIR},
        {"path is a folder", &bitmap, dir.Path(), EISDIR},
        {"full disk", &bitmap, "/dev/full", ENOSPC},
        {"no bitmap", nullptr, earlier, EINVAL},
        {"empty bitmap", &empty, earlier, EINVAL},
        {"empty path", &bitmap, "", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(earlier, kEarlier);
        RecordingReporter reporter;
        // Starts at a value that no case expects, so the 0 of the successful case has to come from
        // the call.
        int reason = -1;
        EXPECT_EQ(RJpegWriter(&reporter).SaveBitmap(c.bitmap, c.path, &reason), c.reason == 0);
        EXPECT_EQ(reason, c.reason);
        Bytes now;
        ASSERT_TRUE(ReadFile(earlier, &now));
        if (c.reason) {
            EXPECT_EQ(now, kEarlier);
        }
        EXPECT_EQ(dir.List(), std::vector<std::string>{"capture.jpg"});
    }
}

// A folder that cannot be written, even by root: a read-only file system.
TEST(RJpegWriterTest, ReadOnlyFolder) {
    TempDir dir;
    TmpfsMount mount(dir.Path(), "size=1m");
    if (!mount.Ok())
        GTEST_SKIP() << "cannot mount a tmpfs here, so no folder is read-only for root";
    const std::string path = dir / "capture.jpg";
    // Must be written before the remount, which would refuse this write too. Removing write
    // permission from the folder would not do instead, as root is not held back by permission
    // bits.
    WriteFile(path, kEarlier);
    ASSERT_TRUE(mount.Remount(MS_RDONLY, "size=1m"));
    Ppm unused;
    RBitmap bitmap = Picture(8, 8, false, &unused);
    std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
    RecordingReporter reporter;
    std::string error;
    EXPECT_FALSE(RJpegWriter(&reporter).WriteJpeg(dib.get(), 100, path, &error));
    EXPECT_EQ(error, "Cannot open " + path);
    int reason = 0;
    EXPECT_FALSE(RJpegWriter(&reporter).SaveBitmap(&bitmap, path, &reason));
    EXPECT_EQ(reason, EROFS);
    Bytes now;
    ASSERT_TRUE(ReadFile(path, &now));
    EXPECT_EQ(now, kEarlier);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"capture.jpg"});
}

// A full disk is a library error: its own text goes to the reporter and into the error text.
TEST(RJpegWriterTest, FullDisk) {
    const std::string diskFull = "Output file write error --- out of disk space?";
    Ppm unused;
    // Noise at quality 100 compresses poorly, which makes the output too large for the 64 KiB
    // mount used below.
    RBitmap bitmap = Picture(256, 256, true, &unused);
    std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
    {
        RecordingReporter reporter;
        std::string error;
        EXPECT_FALSE(RJpegWriter(&reporter).WriteJpeg(dib.get(), 100, "/dev/full", &error));
        EXPECT_EQ(error, diskFull);
        EXPECT_EQ(reporter.messages, std::vector<std::string>{diskFull});
    }
    {
        // The message box of a writer without a reporter falls back to standard error when
        // there is no display, as here.
        testing::internal::CaptureStderr();
        std::string error;
        EXPECT_FALSE(RJpegWriter().WriteJpeg(dib.get(), 100, "/dev/full", &error));
        // Fetching the text also ends the capture. The prefix and the newline belong to the
        // fallback output, while the error text stays the bare library message.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "JPEG Error: " + diskFull + "\n");
        EXPECT_EQ(error, diskFull);
    }
    TempDir dir;
    TmpfsMount mount(dir.Path(), "size=64k");
    if (!mount.Ok()) GTEST_SKIP() << "cannot mount a small tmpfs here; /dev/full was tested";
    const std::string path = dir / "capture.jpg";
    WriteFile(path, kEarlier);
    RecordingReporter reporter;
    std::string error;
    EXPECT_FALSE(RJpegWriter(&reporter).WriteJpeg(dib.get(), 100, path, &error));
    EXPECT_EQ(error, diskFull);
    EXPECT_EQ(reporter.messages, std::vector<std::string>{diskFull});
    int reason = 0;
    EXPECT_FALSE(RJpegWriter(&reporter).SaveBitmap(&bitmap, path, &reason));
    EXPECT_EQ(reason, ENOSPC);
    Bytes now;
    ASSERT_TRUE(ReadFile(path, &now));
    // The space runs out while the new picture is being written, so these bytes survive only if
    // the new data does not go straight over the old file.
    EXPECT_EQ(now, kEarlier);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"capture.jpg"});
}

// The file replaced keeps its place and permissions: a link still leads to it.
TEST(RJpegWriterTest, ReplacesThroughALink) {
    TempDir dir;
    const std::string real = dir / "real.jpg", link = dir / "capture.jpg";
    WriteFile(real, kEarlier);
    // chmod is not affected by the umask, and 0640 differs from the usual mode of a new file, so a
    // replacement that did not carry the mode over would be noticed.
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.jpg", link.c_str()), 0);
    Ppm unused;
    RBitmap bitmap = Picture(8, 8, false, &unused);
    std::unique_ptr<RDib> dib = RJpegWriter().BitmapToDib(&bitmap, kBiRgb);
    std::string error;
    ASSERT_TRUE(RJpegWriter().WriteJpeg(dib.get(), 100, link, &error)) << error;
    EXPECT_EQ(error, "");
    struct stat st;
    // lstat looks at the link itself, and the stat below at the file behind it. A rename over the
    // link's own path would make capture.jpg a regular file and leave the old bytes in real.jpg.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    Bytes now;
    ASSERT_TRUE(ReadFile(real, &now));
    // FF D8 is the marker that starts a JPEG file, so the new picture has landed in the file the
    // link leads to.
    EXPECT_EQ(Bytes(now.begin(), now.begin() + 2), (Bytes{0xFF, 0xD8}));
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"capture.jpg", "real.jpg"}));
}
