// Helpers of the gfx tests: PPM files, DIB blocks, a reporter that keeps the library's messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IJpegErrorReporter.h"
#include "RDib.h"
#include "TempDir.h"
#include "TestFiles.h"

// A Python interpreter that has PIL, or "" when there is none.
std::string PythonWithPil();

// A binary PPM (P6, maxval 255).
struct Ppm {
    int width = 0;
    int height = 0;
    Bytes rgb;
};
bool ParsePpm(const Bytes& file, Ppm* out);
Bytes MakePpm(const Ppm& ppm);

// A DIB block made from its parts: the header (biSize 40) with the given fields, the colour
// table bytes and the pixel bytes exactly as they lie in the block (bottom row first).
std::unique_ptr<RDib> MakeDib(int width, int height, int bitCount, const Bytes& table,
                              const Bytes& bits);

// The block with the 14-byte BMP file header in front.
Bytes BmpFile(const RDib& dib);

// Keeps every library message it is given.
class RecordingReporter : public IJpegErrorReporter {
public:
    void ReportJpegError(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};
