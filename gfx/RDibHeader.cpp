/*
 * Converts the header between its fields and the block's bytes one byte at a time, so neither the
 * host's byte order nor the alignment of the pointer matters; Read and Write spell out the same
 * offsets and must change together.
 */
#include "RDibHeader.h"

namespace {

std::uint32_t Get32(const std::uint8_t* p) {
    // Each byte is widened before its shift, so a top byte of 0x80 or more cannot overflow a
    // signed int. The bytes 28 00 00 00 (hex) give 40.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

std::uint16_t Get16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }

void Put32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

}  // namespace

// Judges the length alone: field values are taken as they come, and checking them is left to
// RDib::Examine.
bool RDibHeader::Read(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < kDibHeaderSize) return false;
    biSize = Get32(bytes);
    biWidth = std::int32_t(Get32(bytes + 4));
    biHeight = std::int32_t(Get32(bytes + 8));
    biPlanes = Get16(bytes + 12);
    biBitCount = Get16(bytes + 14);
    biCompression = Get32(bytes + 16);
    biSizeImage = Get32(bytes + 20);
    biXPelsPerMeter = std::int32_t(Get32(bytes + 24));
    biYPelsPerMeter = std::int32_t(Get32(bytes + 28));
    biClrUsed = Get32(bytes + 32);
    biClrImportant = Get32(bytes + 36);
    return true;
}

void RDibHeader::Write(std::uint8_t* bytes) const {
    Put32(bytes, biSize);
    Put32(bytes + 4, std::uint32_t(biWidth));
    Put32(bytes + 8, std::uint32_t(biHeight));
    Put16(bytes + 12, biPlanes);
    Put16(bytes + 14, biBitCount);
    Put32(bytes + 16, biCompression);
    Put32(bytes + 20, biSizeImage);
    Put32(bytes + 24, std::uint32_t(biXPelsPerMeter));
    Put32(bytes + 28, std::uint32_t(biYPelsPerMeter));
    Put32(bytes + 32, biClrUsed);
    Put32(bytes + 36, biClrImportant);
}
