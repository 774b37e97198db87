// The 40-byte header at the start of a DIB block, in the block's own little-endian layout.
#pragma once

#include <cstddef>
#include <cstdint>

// Compression values of biCompression.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

// Size in bytes of the header as stored in a DIB block.
constexpr std::size_t kDibHeaderSize = 40;

// The header's fields, in the order and with the widths they have in the block:
// biSize at byte 0, biWidth 4, biHeight 8, biPlanes 12, biBitCount 14, biCompression 16,
// biSizeImage 20, biXPelsPerMeter 24, biYPelsPerMeter 28, biClrUsed 32, biClrImportant 36.
struct RDibHeader {
    std::uint32_t biSize = kDibHeaderSize;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // Positive: the rows are stored bottom-up.
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = kBiRgb;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    // Reads the fields from the first kDibHeaderSize bytes at bytes; false (and nothing read)
    // when size is smaller than that.
    bool Read(const std::uint8_t* bytes, std::size_t size);

    // Stores the fields into the kDibHeaderSize bytes at bytes.
    void Write(std::uint8_t* bytes) const;
};
