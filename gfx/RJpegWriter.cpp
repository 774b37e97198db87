#include "RJpegWriter.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <csetjmp>
#include <cstring>

#include "IJpegErrorReporter.h"
#include "RJpegMessageBox.h"
#include "RReplacingFile.h"
#include "RStrings.h"

namespace {

constexpr bool kBigEndianHost =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    true;
#else
    false;
#endif

// The library's standard error manager with the way back out of the library and the place
// its messages go.
struct JpegErrorManager {
    jpeg_error_mgr pub;  // First member: the library sees this part only.
    std::jmp_buf jump;
    IJpegErrorReporter* reporter;
    char lastMessage[JMSG_LENGTH_MAX];
};

// Formats the library's current message, keeps it and reports it. The standard manager calls
// this for errors and for the warnings its rules let through.
void OutputMessage(j_common_ptr cinfo) {
    auto* mgr = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, mgr->lastMessage);
    try {
        mgr->reporter->ReportJpegError(mgr->lastMessage);
    } catch (...) {
        // Nothing may leave into the library.
    }
}

// The library's error exit, which must not return into it: reports the message and jumps
// back to Compress. No object with a destructor lives between here and the jump's target.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

struct CompressJob {
    const RJpegWriter* writer;
    const RDib* dib;
    JDIMENSION width;
    JDIMENSION height;
    int quality;
    std::FILE* file;
    std::string* error;
};

// One compression from the DIB block into the file; cinfo->err must already point to mgr.
// False when the library raised an error: it has then been reported and the record released.
// This function holds only plain data, because the library's error exit jumps back into it.
bool Compress(jpeg_compress_struct* cinfo, JpegErrorManager* mgr, const CompressJob* job) {
    if (setjmp(mgr->jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    jpeg_stdio_dest(cinfo, job->file);
    cinfo->image_width = job->width;
    cinfo->image_height = job->height;
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    JSAMPARRAY rows = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo),
                                                  JPOOL_IMAGE, job->width * 3, job->height);
    if (job->writer->DibToRows(job->dib, int(job->width * 3), rows, job->error))
        jpeg_write_scanlines(cinfo, rows, job->height);
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

constexpr std::array<std::uint8_t, 32> kExpand5 = [] {
    std::array<std::uint8_t, 32> t{};
    for (int k = 1; k <= 30; ++k) t[std::size_t(k)] = std::uint8_t(8 * (k + 1));
    t[31] = 255;
    return t;
}();

// Writes the colour table entry of each index of a row as red, green, blue.
// bitsPerIndex is 1, 4 or 8; the indexes are taken from the most significant bits first.
void IndexedRow(const std::uint8_t* src, const std::uint8_t* table, unsigned bitsPerIndex,
                std::size_t width, std::uint8_t* dst) {
    const unsigned perByte = 8 / bitsPerIndex;
    const unsigned mask = (1u << bitsPerIndex) - 1;
    for (std::size_t x = 0; x < width; ++x) {
        const unsigned shift = 8 - bitsPerIndex * (unsigned(x % perByte) + 1);
        const unsigned index = (src[x / perByte] >> shift) & mask;
        const std::uint8_t* entry = table + 4 * index;
        dst[0] = entry[2];
        dst[1] = entry[1];
        dst[2] = entry[0];
        dst += 3;
    }
}

// Blue, green, red, unused bytes to red, green, blue, one pixel at a time.
void Bgrx32ToRgbScalar(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
                       std::size_t width) {
    for (std::size_t x = 0; x < width; ++x) {
        dst[3 * x] = src[4 * x + 2];
        dst[3 * x + 1] = src[4 * x + 1];
        dst[3 * x + 2] = src[4 * x];
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The same, four pixels a step with one byte shuffle; each step stores 16 bytes of which 12
// are pixels, so the last few pixels of a row go the scalar way to stay inside the row.
__attribute__((target("ssse3"))) void Bgrx32ToRgbSsse3(const std::uint8_t* __restrict src,
                                                       std::uint8_t* __restrict dst,
                                                       std::size_t width) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    std::size_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x), _mm_shuffle_epi8(pixels, order));
    }
    Bgrx32ToRgbScalar(src + 4 * x, dst + 3 * x, width - x);
}
#endif

void Bgrx32ToRgb(const std::uint8_t* src, std::uint8_t* dst, std::size_t width) {
#if defined(__x86_64__) || defined(__i386__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        Bgrx32ToRgbSsse3(src, dst, width);
        return;
    }
#endif
    Bgrx32ToRgbScalar(src, dst, width);
}

// Blue, green, red bytes to red, green, blue.
void Bgr24ToRgb(const std::uint8_t* __restrict src, std::uint8_t* __restrict dst,
                std::size_t width) {
    for (std::size_t x = 0; x < width; ++x, src += 3, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    }
}

}  // namespace

RJpegWriter::RJpegWriter(IJpegErrorReporter* reporter) : reporter(reporter) {}

bool RJpegWriter::SaveBitmap(const RBitmap* bitmap, const std::string& path) const {
    std::unique_ptr<RDib> dib = BitmapToDib(bitmap, kBiRgb);
    if (!dib) return false;
    std::string error;
    WriteJpeg(dib.get(), 100, path, &error);
    return true;
}

std::unique_ptr<RDib> RJpegWriter::BitmapToDib(const RBitmap* bitmap,
                                               std::uint32_t compression) const {
    // Only uncompressed blocks are made (BI_BITFIELDS among the refused); nothing here could
    // produce the other encodings.
    if (compression != kBiRgb || bitmap == nullptr || bitmap->IsEmpty()) return nullptr;

    const unsigned bits = unsigned(bitmap->BitsPerPixel());
    const std::size_t width = std::size_t(bitmap->Width());
    const std::size_t height = std::size_t(bitmap->Height());
    const unsigned entries = RDib::ColourTableEntries(bits);
    const std::uint64_t rowBytes = RDib::RowBytes(width, bits);
    const std::uint64_t imageSize = rowBytes * height;
    const std::uint64_t total = kDibHeaderSize + 4 * std::uint64_t(entries) + imageSize;
    if (total > SIZE_MAX) return nullptr;
    std::unique_ptr<RDib> dib = RDib::Allocate(std::size_t(total));
    if (!dib) return nullptr;

    RDibHeader header;
    header.biSize = kDibHeaderSize;
    header.biWidth = bitmap->Width();
    header.biHeight = bitmap->Height();
    header.biPlanes = 1;
    header.biBitCount = std::uint16_t(bits);
    header.biCompression = compression;
    // 0 means "rows x height" to every reader, which is all a size beyond 32 bits can say.
    header.biSizeImage = imageSize <= UINT32_MAX ? std::uint32_t(imageSize) : 0;
    std::uint8_t* block = dib->Data();
    header.Write(block);

    std::uint8_t* table = block + kDibHeaderSize;
    const std::vector<std::uint8_t>& own = bitmap->ColourTable();
    const std::size_t tableBytes = 4 * std::size_t(entries);
    const std::size_t copied = own.size() < tableBytes ? own.size() : tableBytes;
    if (copied) std::memcpy(table, own.data(), copied);
    std::memset(table + copied, 0, tableBytes - copied);

    std::uint8_t* bitsStart = table + tableBytes;
    const std::size_t used = (width * bits + 7) / 8;
    for (std::size_t i = 0; i < height; ++i) {
        const std::uint8_t* src = bitmap->Row(int(height - 1 - i));
        std::uint8_t* dst = bitsStart + i * std::size_t(rowBytes);
        if (bits == 32 && kBigEndianHost) {
            // Host-order words 0xXXRRGGBB become the block's bytes blue, green, red, unused.
            for (std::size_t x = 0; x < width; ++x) {
                dst[4 * x] = src[4 * x + 3];
                dst[4 * x + 1] = src[4 * x + 2];
                dst[4 * x + 2] = src[4 * x + 1];
                dst[4 * x + 3] = src[4 * x];
            }
        } else {
            std::memcpy(dst, src, used);
        }
        std::memset(dst + used, 0, std::size_t(rowBytes) - used);
    }
    return dib;
}

bool RJpegWriter::WriteJpeg(const RDib* dib, int quality, const std::string& path,
                            std::string* error) const {
    if (quality < 0 || quality > 100 || dib == nullptr) {
        if (error) *error = RStrings::Get(IDS_JPEG_INVALID_INPUT);
        return false;
    }
    if (error == nullptr) return false;
    if (path.empty()) {
        *error = RStrings::Get(IDS_JPEG_INVALID_INPUT);
        return false;
    }
    error->clear();

    // The header is checked against the block before anything is created, so that a block
    // that cannot be converted leaves no file behind.
    RDib::Layout layout;
    switch (dib->Examine(&layout)) {
        case RDib::Check::Valid:
            break;
        case RDib::Check::InvalidBitCount:
            *error = RStrings::Get(IDS_JPEG_INVALID_BIT_COUNT);
            return false;
        case RDib::Check::InvalidData:
            *error = RStrings::Get(IDS_JPEG_INVALID_INPUT);
            return false;
    }

    RReplacingFile file;
    if (!file.Open(path)) {
        *error = RStrings::Get(IDS_JPEG_CANNOT_OPEN) + path;
        return false;
    }

    RJpegMessageBox messageBox;
    JpegErrorManager mgr;
    std::memset(&mgr, 0, sizeof mgr);
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&mgr.pub);
    mgr.pub.error_exit = ErrorExit;
    mgr.pub.output_message = OutputMessage;
    mgr.reporter = reporter ? reporter : &messageBox;

    const CompressJob job{this,
                          dib,
                          JDIMENSION(layout.header.biWidth),
                          JDIMENSION(layout.header.biHeight),
                          quality,
                          file.Stream(),
                          error};
    if (!Compress(&cinfo, &mgr, &job)) {
        file.Discard();
        if (error->empty()) *error = mgr.lastMessage;
        return false;
    }
    if (!error->empty()) {
        file.Discard();
        return false;
    }
    if (!file.Commit()) {
        *error = RStrings::Get(IDS_JPEG_CANNOT_OPEN) + path;
        return false;
    }
    return true;
}

bool RJpegWriter::DibToRows(const RDib* dib, int samplesPerRow, JSAMPARRAY rows,
                            std::string* error) const {
    if (dib == nullptr || samplesPerRow <= 0) {
        if (error) *error = RStrings::Get(IDS_JPEG_INVALID_INPUT);
        return false;
    }
    if (error == nullptr) return false;
    RDibHeader header;
    if (!dib->ReadHeader(&header)) {
        *error = RStrings::Get(IDS_JPEG_INVALID_INPUT);
        return false;
    }
    if (!RDib::IsSupportedBitCount(header.biBitCount)) {
        *error = RStrings::Get(IDS_JPEG_INVALID_BIT_COUNT);
        return false;
    }
    if (header.biHeight <= 0) return true;
    RDib::Layout layout;
    if (dib->Examine(&layout) != RDib::Check::Valid || rows == nullptr ||
        std::int64_t(samplesPerRow) < std::int64_t(header.biWidth) * 3) {
        *error = RStrings::Get(IDS_JPEG_INVALID_INPUT);
        return false;
    }

    const std::uint8_t* block = dib->Data();
    const std::uint8_t* table = block + layout.tableOffset;
    const std::uint8_t* bits = block + layout.bitsOffset;
    const std::size_t width = std::size_t(header.biWidth);
    const std::size_t height = layout.rows;
    for (std::size_t r = 0; r < height; ++r) {
        const std::uint8_t* src = bits + (height - 1 - r) * layout.rowBytes;
        std::uint8_t* dst = rows[r];
        switch (header.biBitCount) {
            case 1:
            case 4:
            case 8:
                IndexedRow(src, table, header.biBitCount, width, dst);
                break;
            case 16:
                for (std::size_t x = 0; x < width; ++x, dst += 3) {
                    const auto rgb = ExpandRgb555(std::uint16_t(src[2 * x] | src[2 * x + 1] << 8));
                    dst[0] = rgb[0];
                    dst[1] = rgb[1];
                    dst[2] = rgb[2];
                }
                break;
            case 24:
                Bgr24ToRgb(src, dst, width);
                break;
            case 32:
                Bgrx32ToRgb(src, dst, width);
                break;
        }
    }
    return true;
}

std::array<std::uint8_t, 3> RJpegWriter::ExpandRgb555(std::uint16_t pixel) {
    return {kExpand5[(pixel >> 10) & 31], kExpand5[(pixel >> 5) & 31], kExpand5[pixel & 31]};
}
