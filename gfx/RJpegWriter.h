// Saves pictures as baseline JPEG files through the JPEG library (libjpeg 6b interface, with
// libjpeg-turbo's extended colour spaces). A bitmap's rows and a DIB block's rows are handed to
// the library where they lie, a band of rows at a time: 32-bit and 24-bit rows are read by the
// library as they are, rows of 16 bits or fewer are widened to red, green, blue one band at a
// time. No copy of the whole picture is made. The writer keeps no state between calls; one is
// made on the stack for each save.
#pragma once

#include <cstdio>  // jpeglib.h needs FILE and size_t declared first.

#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "RBitmap.h"
#include "RDib.h"

class IJpegErrorReporter;

class RJpegWriter {
public:
    // The JPEG library's own error and warning texts go to reporter, which must outlive the
    // writer; without one they are shown in a message box (RJpegMessageBox).
    explicit RJpegWriter(IJpegErrorReporter* reporter = nullptr);
    RJpegWriter(const RJpegWriter&) = delete;
    RJpegWriter& operator=(const RJpegWriter&) = delete;

    // Writes bitmap as a JPEG file of quality 100 at path, byte for byte what WriteJpeg writes
    // for BitmapToDib(bitmap) but without making that block. True when the whole file is in
    // place. On failure nothing new is left at path (the earlier file stays whole) and reason,
    // when given, is set to the errno value that says why: EINVAL for a null, empty or too
    // large bitmap, else what the file system answered (ENOENT for a missing folder, ENOTDIR,
    // EACCES, EROFS, EISDIR for a folder in the file's place, ENOSPC for a full disk, ...).
    // reason is 0 after success. The JPEG library's own messages go to the reporter as well.
    bool SaveBitmap(const RBitmap* bitmap, const std::string& path, int* reason = nullptr) const;

    // Converts bitmap into a new DIB block: the header with biSize 40, the bitmap's width and
    // height, biPlanes 1, its bit count, compression and the image size filled in; the colour
    // table for 8 bits or fewer (the bitmap's own table); the rows bottom-up, 4-byte aligned,
    // fill bytes zero. The screen's default palette is always the one in use, so no palette
    // is taken. nullptr for a null or empty bitmap, for a compression other than kBiRgb
    // (kBiBitfields included) and when the memory is not there.
    std::unique_ptr<RDib> BitmapToDib(const RBitmap* bitmap, std::uint32_t compression) const;

    // Writes dib as a baseline JPEG file of the given quality at path. error, when given, is
    // set to "" first and to a text on failure: "Invalid input data" for a quality outside
    // 0-100, no block, an empty path or a block whose header does not match its size (width
    // 1-65500, height 0-65500, all rows inside the block); "Invalid bitmap bit count" for a
    // bit count other than 1, 4, 8, 16, 24 and 32; "Cannot open " and the path when the file
    // cannot be created or put in place; the library's own message for a library error,
    // which is also reported to the reporter. Nothing is written for a bad argument, and a
    // failed write leaves the earlier file at path untouched and no partial file behind.
    // True when the whole file was written. Without error only false is returned.
    bool WriteJpeg(const RDib* dib, int quality, const std::string& path, std::string* error) const;

    // Fills rows (biHeight rows of at least samplesPerRow bytes each, row 0 the top of the
    // picture) with the pixels of dib as red, green, blue samples. samplesPerRow must be
    // positive and at least biWidth x 3. False with error set to "Invalid input data" for no
    // block, a samplesPerRow too small, or a header that does not match the block's size
    // (see WriteJpeg), and to "Invalid bitmap bit count" for an unsupported bit count; then
    // no sample is written. A height of 0 or less converts nothing and is true. Without
    // error only false is returned.
    bool DibToRows(const RDib* dib, int samplesPerRow, JSAMPARRAY rows, std::string* error) const;

    // The red, green and blue values of a 16-bit pixel in 5-5-5 layout (bit 15 ignored),
    // each 5-bit value k widened to 0 for 0, 8 x (k + 1) for 1-30 and 255 for 31.
    static std::array<std::uint8_t, 3> ExpandRgb555(std::uint16_t pixel);

private:
    IJpegErrorReporter* reporter;
};
