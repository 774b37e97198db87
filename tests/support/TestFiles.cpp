/*
 * Reads and replaces whole files in binary mode, so that bytes pass unchanged, and runs shell
 * commands while collecting their output.
 */
#include "TestFiles.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

bool ReadFile(const std::string& path, Bytes* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool Exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling link still counts.
    return lstat(path.c_str(), &st) == 0;
}

int RunCommand(const std::string& command, Bytes* out) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char buffer[65536];
    std::size_t n;
    // Reads to the end even when out is null, so that a command with much output is not blocked on
    // a full pipe. Output is appended to what out already holds.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        if (out) out->insert(out->end(), buffer, buffer + n);
    }
    const int status = pclose(pipe);
    // A shell ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
