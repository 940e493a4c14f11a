// Runs the probes of bench/ as separate processes and compares them: the time from just before a
// process is spawned to its first painted window (both clocks are the system's monotonic clock),
// and the peak resident memory each reports at its end.
//
// startup: the start-up to the first frame, in rounds that each run the bare window without
//   text, the floor with a button and the program once (the order turning from round to round),
//   all three stopped at their first paint; per round the program's time over each floor's, and
//   of those ratios the median and the interquartile range.
// memory: the floor with a button and the program's whole session (seven figures), alternating,
//   then the memory floor of a session as many times: the peaks against each other.
// fonts: the program's first paint under two fontconfig configurations, one with the faces it
//   sets its texts in alone and one with many more font files, alternating, ten runs each: the
//   many fonts may not slow it by more than a tenth.
// field: the first paint of a field holding "5" and of one holding an Arabic-Indic five, in
//   pairs (the order turning): the second may take at most a tenth longer.
//
// Usage: startup_compare startup BARE BUTTON_FLOOR VORTENA ROUNDS
//        startup_compare memory BUTTON_FLOOR VORTENA RUNS MEMORY_FLOOR
//        startup_compare fonts VORTENA FEW_FONTS_CONF FEW_COUNT MANY_FONTS_CONF MANY_COUNT
//        startup_compare field FIELD ROUNDS
// The comparisons run on the CPUs this process may run on (bench.sh pins it and the X server to
// two), which are printed with them.

#include <poll.h>
#include <sched.h>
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

constexpr double kBareAim = 1.15;       // median of the rounds' ratios to the bare window
constexpr double kBareUpperAim = 1.30;  // their upper quartile
constexpr double kButtonAim = 0.85;     // median of the ratios to the floor with a button
constexpr double kMemoryAim = 1.25;
constexpr double kFontsAim = 1.10;
constexpr double kFieldAim = 1.10;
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

// Spawns the binary with the arguments, reads its "key value" lines until it exits. A fontconfig
// configuration given replaces the one in the environment.
Run RunOnce(const std::string& path, const std::vector<std::string>& arguments = {},
            const std::string& fontconfigFile = {}) {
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
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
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

// The p-quantile, between the two nearest values (the median at 0.5, the quartiles at 0.25 and
// 0.75).
double Quantile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const double at = p * static_cast<double>(v.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (at - static_cast<double>(below)) * (v[above] - v[below]);
}

double Median(const std::vector<double>& v) {
    return Quantile(v, 0.5);
}

std::pair<double, double> Range(const std::vector<double>& v) {
    return {*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

// The CPUs this process and its children may run on, as "2,3".
std::string Cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return "?";
    }
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) {
            if (!list.empty()) {
                list += ',';
            }
            list += std::to_string(cpu);
        }
    }
    return list + " (" + std::to_string(CPU_COUNT(&set)) + " CPUs)";
}

// A per-round ratio's median and quartiles.
struct Spread {
    double median, lower, upper;
};

Spread SpreadOf(const std::vector<double>& ratios) {
    return {Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75)};
}

const char* Met(bool met) {
    return met ? "met" : "MISSED";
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
    const std::vector<std::string> firstPaint{"--first-paint"};
    if (!RunOnce(vortenaPath, firstPaint, few).ok || !RunOnce(vortenaPath, firstPaint, many).ok) {
        return 1;
    }
    std::vector<double> fewMs, manyMs;
    for (int i = 0; i < kFontRuns; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool isFew = (turn == 0) == (i % 2 == 0);
            const Run r = RunOnce(vortenaPath, firstPaint, isFew ? few : many);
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
        "first paint and installed fonts: %d runs of each, alternating, through FONTCONFIG_FILE,\n"
        "on CPUs %s\n",
        kFontRuns, Cpus().c_str());
    std::printf("%-44s %10s %10s %8s  %s\n", "", "stand-ins", "many", "ratio", "aim");
    std::printf("%-44s %10s %10s\n", "font files", fewCount.c_str(), manyCount.c_str());
    std::printf("%-44s %10.1f %10.1f %8.3f  <= %.2f %s\n", "start-up to first paint, median (ms)",
                fewMedian, manyMedian, ratio, kFontsAim, Met(ratio <= kFontsAim));
    const auto fewRange = Range(fewMs);
    const auto manyRange = Range(manyMs);
    std::printf("%-44s %4.1f-%-5.1f %4.1f-%-5.1f\n", "start-up to first paint, min-max (ms)",
                fewRange.first, fewRange.second, manyRange.first, manyRange.second);
    return 0;
}

// The start-up against both floors, all stopped at their first paint.
int CompareStartup(const std::string& barePath, const std::string& buttonPath,
                   const std::string& vortenaPath, int rounds) {
    const std::vector<std::string> firstPaint{"--first-paint"};
    const std::string paths[3] = {barePath, buttonPath, vortenaPath};
    // One unmeasured run each brings the libraries and fonts into the page cache.
    for (const std::string& path : paths) {
        if (!RunOnce(path, firstPaint).ok) {
            return 1;
        }
    }
    // The six orders of the three, in turn: each goes first, second and third as often.
    static const int kOrders[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0},
                                      {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    std::vector<double> ms[3];
    std::vector<double> overBare, overButton, firstRss[3];
    for (int round = 0; round < rounds; ++round) {
        double taken[3] = {};
        for (int which : kOrders[round % 6]) {
            const Run r = RunOnce(paths[which], firstPaint);
            if (!r.ok) {
                return 1;
            }
            taken[which] = r.startupMs;
            firstRss[which].push_back(r.firstPaintRssKb);
        }
        for (int which = 0; which < 3; ++which) {
            ms[which].push_back(taken[which]);
        }
        overBare.push_back(taken[2] / taken[0]);
        overButton.push_back(taken[2] / taken[1]);
    }
    std::printf(
        "start-up to the first frame: %d rounds, each running the bare window without text, the\n"
        "floor with a button and the program once (the order turning), on CPUs %s\n",
        rounds, Cpus().c_str());
    std::printf("%-44s %10s %10s %10s\n", "", "bare", "button", "vortena");
    std::printf("%-44s %10.1f %10.1f %10.1f\n", "start-up to first paint, median (ms)",
                Median(ms[0]), Median(ms[1]), Median(ms[2]));
    std::printf("%-44s", "start-up to first paint, min-max (ms)");
    for (const auto& series : ms) {
        const auto range = Range(series);
        std::printf("  %4.1f-%-5.1f", range.first, range.second);
    }
    std::printf("\n%-44s %10.1f %10.1f %10.1f\n", "peak RSS at first paint, median (MiB)",
                Median(firstRss[0]) / 1024, Median(firstRss[1]) / 1024, Median(firstRss[2]) / 1024);
    const Spread bare = SpreadOf(overBare);
    const Spread button = SpreadOf(overButton);
    std::printf("%-44s %8s %13s  %s\n", "the program over a floor, per round", "median",
                "quartiles", "aim");
    std::printf("%-44s %8.3f %6.3f-%-6.3f  median <= %.2f %s, upper quartile <= %.2f %s\n",
                "  over the bare window without text", bare.median, bare.lower, bare.upper,
                kBareAim, Met(bare.median <= kBareAim), kBareUpperAim,
                Met(bare.upper <= kBareUpperAim));
    std::printf("%-44s %8.3f %6.3f-%-6.3f  median <= %.2f %s\n", "  over the floor with a button",
                button.median, button.lower, button.upper, kButtonAim,
                Met(button.median <= kButtonAim));
    return 0;
}

// A field's first paint with a text the stand-ins have and with one only the fallback has.
int CompareField(const std::string& fieldPath, int rounds) {
    const std::string texts[2] = {"5", "\u0665"};  // ARABIC-INDIC DIGIT FIVE
    for (const std::string& text : texts) {
        if (!RunOnce(fieldPath, {text}).ok) {
            return 1;
        }
    }
    std::vector<double> ms[2], ratios;
    for (int round = 0; round < rounds; ++round) {
        double taken[2] = {};
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (turn == 0) == (round % 2 == 0) ? 0 : 1;
            const Run r = RunOnce(fieldPath, {texts[which]});
            if (!r.ok) {
                return 1;
            }
            taken[which] = r.startupMs;
            ms[which].push_back(r.startupMs);
        }
        ratios.push_back(taken[1] / taken[0]);
    }
    const Spread spread = SpreadOf(ratios);
    std::printf(
        "a field's first paint: %d pairs, one holding \"5\" and one an Arabic-Indic five\n"
        "(U+0665, drawn from the fallback face), the order turning, on CPUs %s\n",
        rounds, Cpus().c_str());
    std::printf("%-44s %10s %10s\n", "", "\"5\"", "U+0665");
    std::printf("%-44s %10.1f %10.1f\n", "start-up to first paint, median (ms)", Median(ms[0]),
                Median(ms[1]));
    const auto latin = Range(ms[0]);
    const auto arabic = Range(ms[1]);
    std::printf("%-44s %4.1f-%-5.1f %4.1f-%-5.1f\n", "start-up to first paint, min-max (ms)",
                latin.first, latin.second, arabic.first, arabic.second);
    std::printf("%-44s %8.3f %6.3f-%-6.3f  median <= %.2f %s\n",
                "U+0665 over \"5\", per pair: median, quartiles", spread.median, spread.lower,
                spread.upper, kFieldAim, Met(spread.median <= kFieldAim));
    return 0;
}

// The floor with a button and the program's whole session, then the memory floor of a session.
int CompareMemory(const std::string& floorPath, const std::string& vortenaPath, int runs,
                  const std::string& memoryFloorPath) {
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

    const double floorPeak = Median(floor.peakRss) * 1024;
    const double vortenaPeak = Median(vortena.peakRss) * 1024;
    const double memoryRatio = vortenaPeak / floorPeak;
    const double memoryAimRatio = (vortenaPeak - static_cast<double>(kImageBytes)) / floorPeak;
    auto mb = [](double kb) { return kb / 1024; };

    std::printf(
        "memory: %d runs of each, alternating; the end is the floor's window maximised and\n"
        "painted, and seven figures on the program's maximised drawing screen\n",
        runs);
    std::printf("%-44s %10s %10s %8s  %s\n", "", "floor", "vortena", "ratio", "aim");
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
                kMemoryAim, Met(memoryAimRatio <= kMemoryAim));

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
    const auto sr = Range(sessionFloor);
    const auto pr = Range(vortena.peakRss);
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

int Usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s startup BARE BUTTON_FLOOR VORTENA ROUNDS\n"
                 "       %s memory BUTTON_FLOOR VORTENA RUNS MEMORY_FLOOR\n"
                 "       %s fonts VORTENA FEW_CONF FEW_COUNT MANY_CONF MANY_COUNT\n"
                 "       %s field FIELD ROUNDS\n",
                 self, self, self, self);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup" && argc == 6) {
        return CompareStartup(argv[2], argv[3], argv[4], std::max(1, std::atoi(argv[5])));
    }
    if (mode == "memory" && argc == 6) {
        return CompareMemory(argv[2], argv[3], std::max(1, std::atoi(argv[4])), argv[5]);
    }
    if (mode == "fonts" && argc == 7) {
        return CompareFonts(argv[2], argv[3], argv[4], argv[5], argv[6]);
    }
    if (mode == "field" && argc == 4) {
        return CompareField(argv[2], std::max(1, std::atoi(argv[3])));
    }
    return Usage(argv[0]);
}
