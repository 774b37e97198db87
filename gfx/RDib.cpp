/*
 * Builds DIB blocks and works out where the parts of a block lie, trusting its header only as far
 * as the block's length bears it out. FromBytes goes through Allocate, and both report lack of
 * memory as nullptr instead of throwing. Examine takes the header from ReadHeader and derives its
 * offsets with RowBytes and ColourTableEntries.
 */
#include "RDib.h"

#include <cstring>
#include <new>

RDib::RDib(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size)
    : bytes(std::move(bytes)), size(size) {}

// A size of 0 still gets one byte of storage, while Size() reports 0.
std::unique_ptr<RDib> RDib::Allocate(std::size_t size) {
    // Default-initialised on purpose: the block is filled by its maker, and leaving the pages
    // untouched until then costs no time.
    std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[size ? size : 1]);
    if (!bytes) return nullptr;
    std::unique_ptr<RDib> dib(new (std::nothrow) RDib(std::move(bytes), size));
    return dib;
}

std::unique_ptr<RDib> RDib::FromBytes(const void* data, std::size_t size) {
    std::unique_ptr<RDib> dib = Allocate(size);
    if (dib && size) std::memcpy(dib->Data(), data, size);
    return dib;
}

bool RDib::ReadHeader(RDibHeader* header) const { return header->Read(Data(), size); }

std::uint64_t RDib::RowBytes(std::uint64_t width, unsigned bitCount) {
    // Width 3 at 24 bits: 72 + 31 = 103, cleared to 96, gives 12 bytes a row.
    return ((width * bitCount + 31) & ~std::uint64_t(31)) / 8;
}

unsigned RDib::ColourTableEntries(unsigned bitCount) { return bitCount <= 8 ? 1u << bitCount : 0u; }

bool RDib::IsSupportedBitCount(unsigned bitCount) {
    switch (bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            return true;
        default:
            return false;
    }
}

RDib::Check RDib::Examine(Layout* layout) const {
    RDibHeader h;
    if (!ReadHeader(&h)) return Check::InvalidData;
    if (!IsSupportedBitCount(h.biBitCount)) return Check::InvalidBitCount;
    if (h.biWidth <= 0 || h.biWidth > kMaxDimension) return Check::InvalidData;
    // Height 0 passes and yields a layout without rows; a negative height, which marks top-down
    // rows, is refused.
    if (h.biHeight < 0 || h.biHeight > kMaxDimension) return Check::InvalidData;
    const std::uint64_t rowBytes = RowBytes(std::uint64_t(h.biWidth), h.biBitCount);
    // The table counts at full length whatever biClrUsed says: biSize 40 at 8 bits gives 40 + 4 x
    // 256 = 1064.
    const std::uint64_t bitsOffset =
        std::uint64_t(h.biSize) + 4 * std::uint64_t(ColourTableEntries(h.biBitCount));
    // Each term is below 2^34, so the sum cannot overflow.
    const std::uint64_t end = bitsOffset + rowBytes * std::uint64_t(h.biHeight);
    // Only a block that is too short fails; extra bytes after the last row are accepted.
    if (end > size) return Check::InvalidData;
    if (layout) {
        layout->header = h;
        layout->tableOffset = h.biSize;
        layout->bitsOffset = std::size_t(bitsOffset);
        layout->rowBytes = std::size_t(rowBytes);
        layout->rows = std::size_t(h.biHeight);
    }
    return Check::Valid;
}
