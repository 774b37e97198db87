// Times RJpegWriter::SaveBitmap on screen-sized pictures against cjpeg -quality 100 -baseline
// on the same pixels as a PPM, and measures the memory SaveBitmap takes beyond the picture.
//
// Fairness: cjpeg's time is the wall time of the whole process, so it includes starting the
// process and reading the PPM; SaveBitmap's time includes making the DIB block and the sample
// rows. The start-up part of cjpeg's time is measured separately on a 1x1 PPM, and a second
// ratio against cjpeg with that part taken off is printed too (the stricter comparison).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "RBitmap.h"
#include "RJpegWriter.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Photographic: smooth shading with fine noise. Flat: a desktop of windows, bars and lines of
// "text" in a few solid colours.
void Paint(cairo_surface_t* surface, bool photo) {
    const int w = cairo_image_surface_get_width(surface),
              h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    std::uint32_t seed = 1;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            int r, g, b;
            if (photo) {
                seed = seed * 1664525u + 1013904223u;
                const int noise = int(seed >> 27) - 16;
                r = int(128 + 90 * std::sin(x * 0.004 + y * 0.002)) + noise;
                g = int(120 + 80 * std::sin(x * 0.003 - y * 0.005 + 1.0)) + noise / 2;
                b = int(110 + 70 * std::cos((x + y) * 0.0025)) - noise;
            } else {
                const int cellX = x / 240, cellY = y / 180;
                const bool window = (x % 240) > 12 && (y % 180) > 30;
                const bool title = (y % 180) <= 30 && (y % 180) > 8;
                const bool text =
                    window && (y % 14) < 9 && (x % 9) < 6 && ((x / 9 + y / 14 + cellX) % 7) != 0;
                if (text)
                    r = g = b = 30;
                else if (title)
                    r = 40, g = 90 + 20 * (cellX % 3), b = 180;
                else if (window)
                    r = g = b = 240 - 10 * ((cellX + cellY) % 2);
                else
                    r = 0, g = 100, b = 120;
            }
            row[x] = 0xFF000000u | std::uint32_t(std::clamp(r, 0, 255)) << 16 |
                     std::uint32_t(std::clamp(g, 0, 255)) << 8 |
                     std::uint32_t(std::clamp(b, 0, 255));
        }
    }
    cairo_surface_mark_dirty(surface);
}

void WritePpm(cairo_surface_t* surface, const std::string& path) {
    const int w = cairo_image_surface_get_width(surface),
              h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    std::vector<char> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        const auto* src =
            reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w; ++x) {
            row[std::size_t(x) * 3] = char(src[x] >> 16);
            row[std::size_t(x) * 3 + 1] = char(src[x] >> 8);
            row[std::size_t(x) * 3 + 2] = char(src[x]);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
}

double RunCjpeg(const std::string& cjpeg, const std::string& ppm, const std::string& jpg) {
    std::vector<std::string> args = {cjpeg, "-quality", "100", "-baseline", "-outfile", jpg, ppm};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid;
    if (posix_spawn(&pid, cjpeg.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return NAN;
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : NAN;
}

// Writes out what is waiting to be written and gives the machine a moment to finish
// releasing replaced files.
void Settle() {
    sync();
    usleep(20000);
}

long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n + 1);
    return -1;
}

// Peak memory of one SaveBitmap beyond what the process holds before it, in bytes; -1 when
// the kernel cannot reset the peak.
long ExtraPeak(const RJpegWriter& writer, const RBitmap& bitmap, const std::string& path) {
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
        if (!reset.flush()) return -1;
    }
    const long before = StatusKb("VmRSS:");
    writer.SaveBitmap(&bitmap, path);
    const long peak = StatusKb("VmHWM:");
    return before < 0 || peak < 0 ? -1 : (peak - before) * 1024;
}

// One case in a fresh child process, whose allocator has not seen a large block yet, as in a
// program's first capture: the extra peak memory in bytes and the time of that first save.
bool FirstSave(int width, int height, bool photo, const std::string& path, long* extra,
               double* ms) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        Paint(surface, photo);
        RBitmap bitmap = RBitmap::FromSurface(surface);
        cairo_surface_destroy(surface);
        const RJpegWriter writer;
        // The library's code and tables are loaded before anything is measured, and the path is
        // replaced once, as a running program has done its first save and started threads.
        cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
        RBitmap warm = RBitmap::FromSurface(small);
        cairo_surface_destroy(small);
        writer.SaveBitmap(&warm, path);
        writer.SaveBitmap(&warm, path);
        usleep(20000);
        const auto start = Clock::now();
        const long peak = ExtraPeak(writer, bitmap, path);
        const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const bool ok = write(fds[1], &peak, sizeof peak) == sizeof peak &&
                        write(fds[1], &took, sizeof took) == sizeof took;
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    const bool ok = pid > 0 && read(fds[0], extra, sizeof *extra) == sizeof *extra &&
                    read(fds[0], ms, sizeof *ms) == sizeof *ms;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cjpeg = argc > 1 ? argv[1] : "cjpeg";
    const int runs = 10;
    char pattern[] = "/tmp/ks_bench_jpeg_XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;

    struct Case {
        int width, height;
        bool photo;
        long extra = -1;
        double first = NAN;
    };
    Case cases[] = {
        {1920, 1080, true}, {1920, 1080, false}, {3840, 2160, true}, {3840, 2160, false}};
    for (Case& c : cases)
        FirstSave(c.width, c.height, c.photo, dir + "/first.jpg", &c.extra, &c.first);
    unlink((dir + "/first.jpg").c_str());

    // cjpeg's own start-up: a 1x1 picture.
    cairo_surface_t* dot = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    WritePpm(dot, dir + "/dot.ppm");
    cairo_surface_destroy(dot);
    std::vector<double> startTimes;
    for (int i = 0; i < runs; ++i)
        startTimes.push_back(RunCjpeg(cjpeg, dir + "/dot.ppm", dir + "/dot.jpg"));
    const double startup = Median(startTimes);
    std::printf(
        "SaveBitmap against cjpeg -quality 100 -baseline, medians of %d interleaved runs.\n"
        "cjpeg's time is its whole process: start-up (%.2f ms, measured on a 1x1 picture),\n"
        "reading the PPM and compressing; \"-start\" compares against it without the start-up.\n"
        "\"first\" is a first save in a fresh process; the other saves reuse memory as repeated\n"
        "captures do. Extra memory is the peak of a first save beyond the picture itself\n"
        "(goal: at most 1 MiB).\n",
        runs, startup);
    std::printf("%-18s %9s %9s %9s %7s %7s %11s %11s\n", "case", "first ms", "ours ms", "cjpeg ms",
                "ratio", "-start", "extra KiB", "goal KiB");

    double worst = 0, worstAdjusted = 0;
    double worstOver = -1e30;
    bool measured = true;
    const RJpegWriter writer;
    for (const Case& c : cases) {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, c.width, c.height);
        Paint(surface, c.photo);
        const std::string ppm = dir + "/in.ppm", ours = dir + "/ours.jpg",
                          theirs = dir + "/cjpeg.jpg";
        WritePpm(surface, ppm);
        RBitmap bitmap = RBitmap::FromSurface(surface);
        cairo_surface_destroy(surface);  // The bitmap keeps it.

        std::vector<double> ourTimes, theirTimes;
        for (int i = 0; i < runs; ++i) {
            // Interleaved, so that both see the same state of the machine, and each starting
            // with the file system idle: the data of the run before is on the disk and the file
            // it replaced is gone, so that neither waits for the other's writing.
            Settle();
            const auto start = Clock::now();
            writer.SaveBitmap(&bitmap, ours);
            ourTimes.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            Settle();
            theirTimes.push_back(RunCjpeg(cjpeg, ppm, theirs));
        }
        const double a = Median(ourTimes), b = Median(theirTimes);
        const double ratio = a / b, adjusted = a / (b - startup);
        worst = std::max(worst, ratio);
        worstAdjusted = std::max(worstAdjusted, adjusted);
        const double budget = 1024.0 * 1024.0;
        if (c.extra < 0) measured = false;
        worstOver = std::max(worstOver, double(c.extra) - budget);
        char name[64];
        std::snprintf(name, sizeof name, "%dx%d %s", c.width, c.height, c.photo ? "photo" : "flat");
        std::printf("%-18s %9.2f %9.2f %9.2f %7.3f %7.3f %11ld %11.0f\n", name, c.first, a, b,
                    ratio, adjusted, c.extra / 1024, budget / 1024);
        unlink(ppm.c_str());
        unlink(ours.c_str());
        unlink(theirs.c_str());
    }
    unlink((dir + "/dot.ppm").c_str());
    unlink((dir + "/dot.jpg").c_str());
    rmdir(dir.c_str());
    if (measured) {
        std::printf(
            "extra memory beyond the picture: %.0f KiB under the 1 MiB goal at the worst (the "
            "JPEG\n"
            "library's own working buffers and the output buffer)\n",
            -worstOver / 1024);
    } else {
        std::printf("extra memory: not measured (the kernel cannot reset the peak here)\n");
    }
    std::printf("worst ratio: %.3f (against cjpeg without its start-up: %.3f); goal at most 0.9\n",
                worst, worstAdjusted);
    return 0;
}
