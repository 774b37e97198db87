#include "RJpegWriter.h"

#include <jerror.h>

#include <cerrno>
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

// Rows handed to the library in one call: one row of 8 x 8 blocks at the default 2x2 chroma
// subsampling, which is what the library compresses at a time.
constexpr JDIMENSION kBandRows = 16;

// Bytes the destination collects before each write to the file.
constexpr std::size_t kOutputBuffer = 64 * 1024;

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

// The compressed data's way into the file: the library's stdio destination with a larger
// buffer, which also keeps the errno of a failed write. A failed write is the library's
// JERR_FILE_WRITE, as with the stdio destination.
struct FileDestination {
    jpeg_destination_mgr pub;  // First member: the library sees this part only.
    std::FILE* file;
    JOCTET* buffer;
    int writeError;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, kOutputBuffer));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kOutputBuffer;
}

void WriteOut(j_compress_ptr cinfo, std::size_t count) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    if (count && std::fwrite(dest->buffer, 1, count, dest->file) != count) {
        dest->writeError = errno ? errno : EIO;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    WriteOut(cinfo, kOutputBuffer);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kOutputBuffer;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    WriteOut(cinfo, kOutputBuffer - dest->pub.free_in_buffer);
    if (std::fflush(dest->file) != 0 || std::ferror(dest->file)) {
        dest->writeError = errno ? errno : EIO;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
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

// One stored row of width pixels at bits per pixel (1, 4, 8, 16, 24, or 32 as bytes blue,
// green, red, unused) as red, green, blue samples.
void RowToRgb(const std::uint8_t* src, unsigned bits, const std::uint8_t* table, std::size_t width,
              std::uint8_t* dst) {
    switch (bits) {
        case 1:
        case 4:
        case 8:
            IndexedRow(src, table, bits, width, dst);
            break;
        case 16:
            for (std::size_t x = 0; x < width; ++x, dst += 3) {
                const auto rgb =
                    RJpegWriter::ExpandRgb555(std::uint16_t(src[2 * x] | src[2 * x + 1] << 8));
                dst[0] = rgb[0];
                dst[1] = rgb[1];
                dst[2] = rgb[2];
            }
            break;
        case 24:
        case 32: {
            const std::size_t step = bits / 8;
            for (std::size_t x = 0; x < width; ++x, src += step, dst += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
            break;
        }
    }
}

// Where the rows of one picture lie and how the library is to read them.
struct RowSource {
    const std::uint8_t* top;  // The top row of the picture.
    std::ptrdiff_t step;      // Bytes from one row to the row below it.
    JDIMENSION width;
    JDIMENSION height;
    unsigned bits;
    const std::uint8_t* table;  // The colour table of 1, 4 and 8 bits.
    J_COLOR_SPACE space;        // The space the library reads the rows in as they lie, or
                                // JCS_UNKNOWN when they are widened to JCS_RGB first.
    int components;             // Bytes a pixel as the library reads it.
};

// How the library reads stored rows of a bit count whose 32-bit pixels are the bytes blue,
// green, red, unused (bgrx) or host-order words 0xXXRRGGBB (not bgrx).
void ChooseSpace(RowSource* source, bool bgrx) {
    source->space = JCS_UNKNOWN;
    source->components = 3;
    if (source->bits == 32) {
        source->space = bgrx || !kBigEndianHost ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        source->components = 4;
    } else if (source->bits == 24) {
        source->space = JCS_EXT_BGR;
    }
}

struct CompressJob {
    RowSource source;
    int quality;
    FileDestination* dest;
};

// One compression from the rows into the file; cinfo->err must already point to mgr.
// False when the library raised an error: it has then been reported and the record released.
// This function holds only plain data, because the library's error exit jumps back into it.
bool Compress(jpeg_compress_struct* cinfo, JpegErrorManager* mgr, const CompressJob* job) {
    if (setjmp(mgr->jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    job->dest->pub.init_destination = InitDestination;
    job->dest->pub.empty_output_buffer = EmptyOutputBuffer;
    job->dest->pub.term_destination = TermDestination;
    cinfo->dest = &job->dest->pub;
    const RowSource& src = job->source;
    const bool widen = src.space == JCS_UNKNOWN;
    cinfo->image_width = src.width;
    cinfo->image_height = src.height;
    cinfo->input_components = src.components;
    cinfo->in_color_space = widen ? JCS_RGB : src.space;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, job->quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    const auto common = reinterpret_cast<j_common_ptr>(cinfo);
    auto band = static_cast<JSAMPARRAY>(
        (*cinfo->mem->alloc_small)(common, JPOOL_IMAGE, kBandRows * sizeof(JSAMPROW)));
    JSAMPARRAY widened =
        widen ? (*cinfo->mem->alloc_sarray)(common, JPOOL_IMAGE, src.width * 3, kBandRows)
              : nullptr;
    for (JDIMENSION y = 0; y < src.height;) {
        const JDIMENSION count = src.height - y < kBandRows ? src.height - y : kBandRows;
        for (JDIMENSION i = 0; i < count; ++i) {
            const std::uint8_t* row = src.top + std::ptrdiff_t(y + i) * src.step;
            if (widen) {
                RowToRgb(row, src.bits, src.table, src.width, widened[i]);
                band[i] = widened[i];
            } else {
                // The library only reads its input rows.
                band[i] = const_cast<JSAMPROW>(row);
            }
        }
        y += jpeg_write_scanlines(cinfo, band, count);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

// Compresses source into a new file that replaces path; see RJpegWriter::WriteJpeg for error
// and RJpegWriter::SaveBitmap for reason.
bool WriteRows(const RowSource& source, int quality, const std::string& path,
               IJpegErrorReporter* reporter, std::string* error, int* reason) {
    RReplacingFile file;
    if (!file.Open(path)) {
        *error = RStrings::Get(IDS_JPEG_CANNOT_OPEN) + path;
        *reason = file.LastError();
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
    FileDestination dest;
    std::memset(&dest, 0, sizeof dest);
    dest.file = file.Stream();

    const CompressJob job{source, quality, &dest};
    if (!Compress(&cinfo, &mgr, &job)) {
        file.Discard();
        *error = mgr.lastMessage;
        *reason = dest.writeError ? dest.writeError : EIO;
        return false;
    }
    if (!file.Commit()) {
        *error = RStrings::Get(IDS_JPEG_CANNOT_OPEN) + path;
        *reason = file.LastError();
        return false;
    }
    return true;
}

}  // namespace

RJpegWriter::RJpegWriter(IJpegErrorReporter* reporter) : reporter(reporter) {}

bool RJpegWriter::SaveBitmap(const RBitmap* bitmap, const std::string& path, int* reason) const {
    int why = EINVAL;
    std::string error;
    bool ok = false;
    if (bitmap && !bitmap->IsEmpty() && bitmap->Width() <= RDib::kMaxDimension &&
        bitmap->Height() <= RDib::kMaxDimension && !path.empty()) {
        RowSource source{};
        source.top = bitmap->Row(0);
        source.step = std::ptrdiff_t(bitmap->Stride());
        source.width = JDIMENSION(bitmap->Width());
        source.height = JDIMENSION(bitmap->Height());
        source.bits = unsigned(bitmap->BitsPerPixel());
        source.table = bitmap->ColourTable().data();
        ChooseSpace(&source, false);
        ok = WriteRows(source, 100, path, reporter, &error, &why);
    }
    if (reason) *reason = ok ? 0 : why;
    return ok;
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

    RowSource source{};
    source.width = JDIMENSION(layout.header.biWidth);
    source.height = JDIMENSION(layout.rows);
    source.bits = layout.header.biBitCount;
    source.table = dib->Data() + layout.tableOffset;
    // Bottom-up rows: the picture's top row is the last one stored.
    const std::uint8_t* bits = dib->Data() + layout.bitsOffset;
    source.top = layout.rows ? bits + (layout.rows - 1) * layout.rowBytes : bits;
    source.step = -std::ptrdiff_t(layout.rowBytes);
    ChooseSpace(&source, true);
    int reason = 0;
    return WriteRows(source, quality, path, reporter, error, &reason);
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
    for (std::size_t r = 0; r < height; ++r)
        RowToRgb(bits + (height - 1 - r) * layout.rowBytes, header.biBitCount, table, width,
                 rows[r]);
    return true;
}

std::array<std::uint8_t, 3> RJpegWriter::ExpandRgb555(std::uint16_t pixel) {
    return {kExpand5[(pixel >> 10) & 31], kExpand5[(pixel >> 5) & 31], kExpand5[pixel & 31]};
}
