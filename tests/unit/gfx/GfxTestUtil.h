// Helpers shared by the gfx tests: temporary folders, files, outside programs, DIB blocks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IJpegErrorReporter.h"
#include "RDib.h"

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> List() const;

private:
    std::string path;
};

bool ReadFile(const std::string& path, Bytes* out);
void WriteFile(const std::string& path, const Bytes& bytes);
bool Exists(const std::string& path);

// Runs a shell command; returns its exit status and its standard output in out.
int RunCommand(const std::string& command, Bytes* out = nullptr);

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
