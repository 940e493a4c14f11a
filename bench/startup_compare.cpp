// Runs the floor and the program's start-up benchmark one after the other, alternating which goes
// first, several times each, and compares them: the time from just before the process is spawned
// to its first painted window (both clocks are the system's monotonic clock), and the peak
// resident memory each reports at its end. Prints the medians, both ratios and the aims.
//
// With a fourth argument, also the memory floor of a session (memory_floor), as many times, against
// the program's peak after its seven figures.
//
// With "fonts", the program's first paint under two fontconfig configurations instead, one with
// the faces it sets its texts in alone and one with many more font files, alternating, ten runs
// each: the many fonts may not slow it by more than a tenth.
//
// Usage: startup_compare FLOOR VORTENA [RUNS [MEMORY_FLOOR]]
//        startup_compare fonts VORTENA FEW_FONTS_CONF FEW_COUNT MANY_FONTS_CONF MANY_COUNT

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kStartupAim = 1.15;
constexpr double kMemoryAim = 1.25;
constexpr double kFontsAim = 1.10;
constexpr int kFontRuns = 10;
constexpr long long kImageBytes = 1920LL * 1080 * 4;  // one 1920x1080 RGBA image
constexpr int kTimeoutMs = 120000;

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

struct Run {
    bool ok = false;
    double startupMs = 0;
    double firstPaintRssKb = 0;
    double peakRssKb = 0;
    double anonKb = 0, fileKb = 0, shmemKb = 0;  // the resident set at the end, by kind
};

// Spawns the binary, reads its "key value" lines until it exits. A fontconfig configuration
// given replaces the one in the environment.
Run RunOnce(const std::string& path, const std::string& fontconfigFile = {}) {
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e) {
        if (fontconfigFile.empty() || std::string(*e).rfind("FONTCONFIG_FILE=", 0) != 0) {
            variables.emplace_back(*e);
        }
    }
    if (!fontconfigFile.empty()) {
        variables.push_back("FONTCONFIG_FILE=" + fontconfigFile);
    }
    std::vector<char*> envp;
    for (std::string& v : variables) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    Run run;
    int out[2];
    if (pipe(out) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const long long spawned = MonotonicNs();
    const int error = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (error != 0) {
        close(out[0]);
        std::fprintf(stderr, "cannot start %s\n", path.c_str());
        return run;
    }

    std::string text;
    char buffer[4096];
    const long long deadline = spawned + kTimeoutMs * 1000000LL;
    bool timedOut = false;
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        const long long left = (deadline - MonotonicNs()) / 1000000LL;
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) {
            timedOut = true;
            break;
        }
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (timedOut) {
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);

    std::map<std::string, double> values;
    std::istringstream lines(text);
    std::string key;
    double value = 0;
    while (lines >> key >> value) {
        values[key] = value;
    }
    const bool exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (timedOut || !exitedWell || !values.count("first-paint-ns") ||
        !values.count("peak-rss-kb")) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(),
                     timedOut ? "no result in time" : "failed or reported no result");
        return run;
    }
    run.ok = true;
    run.startupMs = (values["first-paint-ns"] - static_cast<double>(spawned)) / 1e6;
    run.firstPaintRssKb = values["first-paint-rss-kb"];
    run.peakRssKb = values["peak-rss-kb"];
    run.anonKb = values["rss-anon-kb"];
    run.fileKb = values["rss-file-kb"];
    run.shmemKb = values["rss-shmem-kb"];
    return run;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> startup, firstRss, peakRss, anon, file, shmem;
    void Add(const Run& r) {
        startup.push_back(r.startupMs);
        firstRss.push_back(r.firstPaintRssKb);
        peakRss.push_back(r.peakRssKb);
        anon.push_back(r.anonKb);
        file.push_back(r.fileKb);
        shmem.push_back(r.shmemKb);
    }
};

// The first paint with few fonts and with many, alternating which goes first.
int CompareFonts(const std::string& vortenaPath, const std::string& few,
                 const std::string& fewCount, const std::string& many,
                 const std::string& manyCount) {
    // Unmeasured runs bring each set's fonts and fontconfig's cache of them into the page cache.
    if (!RunOnce(vortenaPath, few).ok || !RunOnce(vortenaPath, many).ok) {
        return 1;
    }
    std::vector<double> fewMs, manyMs;
    for (int i = 0; i < kFontRuns; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isFew = (turn == 0) == (i % 2 == 0);
            const Run r = RunOnce(vortenaPath, isFew ? few : many);
            if (!r.ok) {
                return 1;
            }
            (isFew ? fewMs : manyMs).push_back(r.startupMs);
        }
    }
    const double fewMedian = Median(fewMs);
    const double manyMedian = Median(manyMs);
    const double ratio = manyMedian / fewMedian;
    std::printf(
        "first paint and installed fonts: %d runs of each, alternating, through FONTCONFIG_FILE\n",
        kFontRuns);
    std::printf("%-44s %10s %10s %8s  %s\n", "", "stand-ins", "many", "ratio", "aim");
    std::printf("%-44s %10s %10s\n", "font files", fewCount.c_str(), manyCount.c_str());
    std::printf("%-44s %10.1f %10.1f %8.3f  <= %.2f %s\n", "start-up to first paint, median (ms)",
                fewMedian, manyMedian, ratio, kFontsAim, ratio <= kFontsAim ? "met" : "MISSED");
    std::printf("%-44s %4.1f-%-5.1f %4.1f-%-5.1f\n", "start-up to first paint, min-max (ms)",
                *std::min_element(fewMs.begin(), fewMs.end()),
                *std::max_element(fewMs.begin(), fewMs.end()),
                *std::min_element(manyMs.begin(), manyMs.end()),
                *std::max_element(manyMs.begin(), manyMs.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[1]) == "fonts") {
        return CompareFonts(argv[2], argv[3], argv[4], argv[5], argv[6]);
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FLOOR VORTENA [RUNS [MEMORY_FLOOR]]\n", argv[0]);
        return 2;
    }
    const std::string floorPath = argv[1];
    const std::string vortenaPath = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 15;
    const std::string memoryFloorPath = argc > 4 ? argv[4] : "";

    // One unmeasured run each brings the libraries and fonts into the page cache.
    if (!RunOnce(floorPath).ok || !RunOnce(vortenaPath).ok) {
        return 1;
    }
    Series floor, vortena;
    for (int i = 0; i < runs; ++i) {
        const bool floorFirst = i % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool isFloor = (turn == 0) == floorFirst;
            const Run r = RunOnce(isFloor ? floorPath : vortenaPath);
            if (!r.ok) {
                return 1;
            }
            (isFloor ? floor : vortena).Add(r);
        }
    }

    const double floorStart = Median(floor.startup);
    const double vortenaStart = Median(vortena.startup);
    const double floorPeak = Median(floor.peakRss) * 1024;
    const double vortenaPeak = Median(vortena.peakRss) * 1024;
    const double startRatio = vortenaStart / floorStart;
    const double memoryRatio = vortenaPeak / floorPeak;
    const double memoryAimRatio = (vortenaPeak - static_cast<double>(kImageBytes)) / floorPeak;
    auto mb = [](double kb) { return kb / 1024; };
    auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()),
                              *std::max_element(v.begin(), v.end()));
    };
    const auto fr = range(floor.startup);
    const auto vr = range(vortena.startup);

    std::printf(
        "start-up and memory: %d runs of each, alternating; the end is the floor's window\n"
        "maximised and painted, and seven figures on the program's maximised drawing screen\n",
        runs);
    std::printf("%-44s %10s %10s %8s  %s\n", "", "floor", "vortena", "ratio", "aim");
    std::printf("%-44s %10.1f %10.1f %8.3f  <= %.2f %s\n", "start-up to first paint, median (ms)",
                floorStart, vortenaStart, startRatio, kStartupAim,
                startRatio <= kStartupAim ? "met" : "MISSED");
    std::printf("%-44s %4.1f-%-5.1f %4.1f-%-5.1f\n", "start-up to first paint, min-max (ms)",
                fr.first, fr.second, vr.first, vr.second);
    std::printf("%-44s %10.1f %10.1f %8.3f\n", "peak RSS at first paint, median (MiB)",
                mb(Median(floor.firstRss)), mb(Median(vortena.firstRss)),
                Median(vortena.firstRss) / Median(floor.firstRss));
    const std::pair<const char*, std::vector<double> Series::*> parts[] = {
        {"  RSS at the end: private (MiB)", &Series::anon},
        {"  RSS at the end: mapped files (MiB)", &Series::file},
        {"  RSS at the end: shared memory (MiB)", &Series::shmem},
    };
    for (const auto& [label, member] : parts) {
        std::printf("%-44s %10.1f %10.1f\n", label, mb(Median(floor.*member)),
                    mb(Median(vortena.*member)));
    }
    std::printf("%-44s %10.1f %10.1f %8.3f\n", "peak RSS at the end, median (MiB)",
                mb(Median(floor.peakRss)), mb(Median(vortena.peakRss)), memoryRatio);
    std::printf("%-44s %10s %10.1f %8.3f  <= %.2f %s\n", "  less one 1920x1080 RGBA image (MiB)",
                "", (vortenaPeak - static_cast<double>(kImageBytes)) / 1048576, memoryAimRatio,
                kMemoryAim, memoryAimRatio <= kMemoryAim ? "met" : "MISSED");

    if (memoryFloorPath.empty()) {
        return 0;
    }
    // The session's floor on its own: the program's runs above are its other side.
    if (!RunOnce(memoryFloorPath).ok) {
        return 1;
    }
    std::vector<double> sessionFloor;
    for (int i = 0; i < runs; ++i) {
        const Run r = RunOnce(memoryFloorPath);
        if (!r.ok) {
            return 1;
        }
        sessionFloor.push_back(r.peakRssKb);
    }
    const double sessionFloorKb = Median(sessionFloor);
    const auto sr = range(sessionFloor);
    const auto pr = range(vortena.peakRss);
    std::printf(
        "\nmemory floor of a session: one 778x571 and three maximised windows with a button,\n"
        "the last painting a 32-bit screen-sized image; %d runs, peak RSS (VmHWM)\n",
        runs);
    std::printf("%-44s %4.1f-%-5.1f %4.1f-%-5.1f\n", "peak RSS, min-max (MiB)", mb(sr.first),
                mb(sr.second), mb(pr.first), mb(pr.second));
    std::printf("peak memory after seven figures: program %.1f MiB, floor %.1f MiB, ratio %.3f\n",
                mb(Median(vortena.peakRss)), mb(sessionFloorKb),
                Median(vortena.peakRss) / sessionFloorKb);
    return 0;
}
