/*
 * Builds and reads the picture files and DIB blocks that the gfx tests compare. MakeDib assembles
 * a block from its parts, BmpFile puts a file header before one so that outside programs can open
 * it, and ParsePpm reads back the RGB bytes such a program returns.
 */
#include "GfxTestUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

// Tries the candidates in order and returns the first whose import of PIL exits with 0; a missing
// interpreter fails the same way as a missing module.
std::string PythonWithPil() {
    for (const char* python : {"/usr/bin/python3", "python3"}) {
        if (RunCommand(std::string(python) + " -c 'import PIL.Image' 2>/dev/null") == 0)
            return python;
    }
    return "";
}

bool ParsePpm(const Bytes& file, Ppm* out) {
    // Header: "P6" whitespace width whitespace height whitespace maxval, one whitespace byte.
    std::size_t pos = 0;
    // Leaves pos on the whitespace that ends the token, which matters after the last one.
    auto token = [&](std::string* t) {
        while (pos < file.size() && std::isspace(file[pos])) ++pos;
        t->clear();
        while (pos < file.size() && !std::isspace(file[pos])) t->push_back(char(file[pos++]));
        return !t->empty();
    };
    std::string magic, w, h, maxval;
    if (!token(&magic) || magic != "P6" || !token(&w) || !token(&h) || !token(&maxval))
        return false;
    // Other maxvals are refused because the size below counts one byte for each channel.
    if (maxval != "255") return false;
    // Exactly one byte is skipped: a first pixel value of 10 or 32 would pass for whitespace and
    // be lost if a loop ran here.
    ++pos;
    out->width = std::atoi(w.c_str());
    out->height = std::atoi(h.c_str());
    const std::size_t need = std::size_t(out->width) * std::size_t(out->height) * 3;
    if (file.size() - pos < need) return false;
    out->rgb.assign(file.begin() + std::ptrdiff_t(pos), file.begin() + std::ptrdiff_t(pos + need));
    return true;
}

Bytes MakePpm(const Ppm& ppm) {
    const std::string head =
        "P6\n" + std::to_string(ppm.width) + " " + std::to_string(ppm.height) + "\n255\n";
    Bytes out(head.begin(), head.end());
    out.insert(out.end(), ppm.rgb.begin(), ppm.rgb.end());
    return out;
}

std::unique_ptr<RDib> MakeDib(int width, int height, int bitCount, const Bytes& table,
                              const Bytes& bits) {
    // The block is header, colour table, then pixels, with no gaps; the caller supplies rows
    // already padded.
    std::unique_ptr<RDib> dib = RDib::Allocate(kDibHeaderSize + table.size() + bits.size());
    RDibHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = std::uint16_t(bitCount);
    header.biSizeImage = std::uint32_t(bits.size());
    header.Write(dib->Data());
    std::copy(table.begin(), table.end(), dib->Data() + kDibHeaderSize);
    std::copy(bits.begin(), bits.end(), dib->Data() + kDibHeaderSize + table.size());
    return dib;
}

Bytes BmpFile(const RDib& dib) {
    RDibHeader header;
    dib.ReadHeader(&header);
    // The pixel offset counts from the start of the file: for 8 bits, 14 + 40 + 4 * 256 = 1078.
    // Both numbers are stored low byte first.
    const std::uint32_t offset =
        14 + header.biSize + 4 * RDib::ColourTableEntries(header.biBitCount);
    const std::uint32_t size = 14 + std::uint32_t(dib.Size());
    Bytes out(14 + dib.Size());
    const std::uint8_t head[14] = {'B',
                                   'M',
                                   std::uint8_t(size),
                                   std::uint8_t(size >> 8),
                                   std::uint8_t(size >> 16),
                                   std::uint8_t(size >> 24),
                                   0,
                                   0,
                                   0,
                                   0,
                                   std::uint8_t(offset),
                                   std::uint8_t(offset >> 8),
                                   std::uint8_t(offset >> 16),
                                   std::uint8_t(offset >> 24)};
    std::memcpy(out.data(), head, 14);
    std::memcpy(out.data() + 14, dib.Data(), dib.Size());
    return out;
}
