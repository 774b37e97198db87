// A DIB block: one block of memory holding a device-independent bitmap, laid out as a
// 40-byte RDibHeader, a colour table of 4-byte entries (blue, green, red, reserved) and the
// pixel rows bottom-up, each row starting on a 4-byte boundary. Prefixing the 14-byte BMP
// file header to the block gives a .bmp file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "RDibHeader.h"

class RDib {
public:
    // The outcome of checking a block against its own header.
    enum class Check { Valid, InvalidData, InvalidBitCount };

    // Where the parts of a checked block are.
    struct Layout {
        RDibHeader header;
        std::size_t tableOffset = 0;  // biSize.
        std::size_t bitsOffset = 0;   // biSize + 4 x colour table entries.
        std::size_t rowBytes = 0;     // Length of one stored row with its fill bytes.
        std::size_t rows = 0;         // biHeight, or 0 when the header holds no rows.
    };

    // A block of size bytes with undefined content, or nullptr when the memory is not there.
    static std::unique_ptr<RDib> Allocate(std::size_t size);

    // A block holding a copy of size bytes from data, or nullptr when the memory is not there.
    static std::unique_ptr<RDib> FromBytes(const void* data, std::size_t size);

    RDib(const RDib&) = delete;
    RDib& operator=(const RDib&) = delete;

    std::uint8_t* Data() { return bytes.get(); }
    const std::uint8_t* Data() const { return bytes.get(); }
    std::size_t Size() const { return size; }

    // Reads the header at the start of the block; false when the block is shorter than one.
    bool ReadHeader(RDibHeader* header) const;

    // Checks the header against what the block really holds. Valid when the block holds a
    // header, the bit count is 1, 4, 8, 16, 24 or 32, the width is 1 to kMaxDimension, the
    // height 0 to kMaxDimension, and the colour table and all rows lie inside the block.
    // InvalidBitCount when the header is readable but its bit count is none of those;
    // InvalidData otherwise. All sizes are computed in 64 bits. Fills layout when Valid.
    Check Examine(Layout* layout) const;

    // The largest width and height the JPEG library accepts.
    static constexpr std::int64_t kMaxDimension = 65500;

    // Bytes of one stored row: ((width x bitCount + 31) with the low five bits cleared) / 8.
    static std::uint64_t RowBytes(std::uint64_t width, unsigned bitCount);

    // Entries of the colour table for a bit count: 2 to the power of bitCount when that is
    // at most 256, else 0.
    static unsigned ColourTableEntries(unsigned bitCount);

    // True for the bit counts a DIB block may have: 1, 4, 8, 16, 24 and 32.
    static bool IsSupportedBitCount(unsigned bitCount);

private:
    RDib(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size);

    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size;
};
