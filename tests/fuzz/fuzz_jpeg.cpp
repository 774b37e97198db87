// Feeds arbitrary blocks to RJpegWriter::DibToRows and RJpegWriter::WriteJpeg. The first input
// byte picks the quality and how short the sample rows are; the rest is the DIB block, held in
// memory of exactly its size so that any read past it is caught.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "IJpegErrorReporter.h"
#include "RDib.h"
#include "RJpegWriter.h"

namespace {

class SilentReporter : public IJpegErrorReporter {
public:
    void ReportJpegError(const std::string&) override {}
};

std::string g_output;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Memory-backed where there is such a folder: the target writes a file for every input.
    char pattern[] = "/dev/shm/ks_fuzz_jpeg_XXXXXX";
    char fallback[] = "/tmp/ks_fuzz_jpeg_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) dir = mkdtemp(fallback);
    if (dir == nullptr) std::abort();
    g_output = std::string(dir) + "/out.jpg";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0];
    std::unique_ptr<RDib> dib = RDib::FromBytes(data + 1, size - 1);
    if (!dib) return 0;
    SilentReporter reporter;
    RJpegWriter writer(&reporter);
    std::string error;

    RDibHeader header;
    if (dib->ReadHeader(&header) && header.biWidth > 0 && header.biWidth < (1 << 20)) {
        const std::int64_t samples = std::int64_t(header.biWidth) * 3 - (mode & 3);
        const std::int64_t height = header.biHeight > 0 ? header.biHeight : 0;
        // All rows in one block, the last one ending at the block's end: a row written past
        // its end in any row shows in the last.
        const std::int64_t count = samples * height <= (std::int64_t(1) << 22) ? height : 1;
        if (samples > 0 && count > 0) {
            std::vector<std::uint8_t> storage(std::size_t(samples * count));
            std::vector<JSAMPROW> rows;
            for (std::int64_t y = 0; y < count; ++y)
                rows.push_back(&storage[std::size_t(y * samples)]);
            // With a header that claims more rows than any block here holds, there is one row
            // only, so that a conversion going ahead anyway writes outside it.
            writer.DibToRows(dib.get(), int(samples), rows.data(), &error);
        }
    }

    const int quality = int(mode >> 2) * 2 - 10;  // -10 ... 116: valid and invalid values.
    writer.WriteJpeg(dib.get(), quality, g_output, &error);
    return 0;
}
