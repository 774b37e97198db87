// Reads a JPEG file back with the JPEG library, for tests.
#pragma once

#include <string>
#include <vector>

struct DecodedJpeg {
    int width = 0;  // 0 when the file is no JPEG file or cannot be read.
    int height = 0;
    std::vector<unsigned char> rgb;  // Rows top-down, red, green, blue.
};

// The picture in the JPEG file at path.
DecodedJpeg DecodeJpeg(const std::string& path);
