// Whole files and outside programs, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The whole content of the file at path; false when it cannot be read.
bool ReadFile(const std::string& path, Bytes* out);
// The whole content as text; "" when it cannot be read.
std::string ReadText(const std::string& path);
// Replaces the file at path with bytes (or text).
void WriteFile(const std::string& path, const Bytes& bytes);
void WriteText(const std::string& path, const std::string& text);
// Whether anything (a link included) is at path.
bool Exists(const std::string& path);

// Runs a shell command; returns its exit status and its standard output in out.
int RunCommand(const std::string& command, Bytes* out = nullptr);
