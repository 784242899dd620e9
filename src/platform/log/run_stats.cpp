/*
 * Measures what a run costs. ProcessUsage::Now samples CPU time and peak memory from getrusage,
 * and current resident memory from /proc. RunStats tracks frames and the longest gap between frame
 * starts in two intervals at once: the whole run, and the time since the last report. Report turns
 * one interval into a line per screen and, unless the total is asked for, starts the next
 * interval.
 */
#include "platform/log/run_stats.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace vellumo {

ProcessUsage ProcessUsage::Now() {
    rusage usage{};
    // The result is not checked; usage starts zeroed, so a failed call reads as no time and no
    // memory.
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec * 1e-6; };
    ProcessUsage out;
    out.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    out.peak_resident_bytes = std::uint64_t(usage.ru_maxrss) * 1024;  // Linux counts KiB
    // The second number of statm: pages resident now.
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        unsigned long long size = 0, resident = 0;
        // Resident pages times the page size, e.g. 5000 pages of 4096 B give 20480000 B; the value
        // stays 0 when the file cannot be opened or parsed.
        if (std::fscanf(statm, "%llu %llu", &size, &resident) == 2)
            out.resident_bytes = resident * std::uint64_t(::sysconf(_SC_PAGESIZE));
        std::fclose(statm);
    }
    return out;
}

RunStats::RunStats(Clock::time_point start, ProcessUsage usage)
    : run_{start, usage}, interval_{start, usage} {}

void RunStats::OnFrame(Clock::time_point start) {
    // The gap runs from one frame start to the next, with none before the first frame; previous_
    // survives a report, so the first gap of a new interval still counts.
    if (have_previous_) {
        const auto gap = start - previous_;
        run_.slowest = std::max(run_.slowest, gap);
        interval_.slowest = std::max(interval_.slowest, gap);
    }
    have_previous_ = true;
    previous_ = start;
    ++run_.frames;
    ++interval_.frames;
}

std::vector<std::string> RunStats::Report(Clock::time_point now, ProcessUsage usage,
                                          const std::vector<ScreenStats>& screens, bool total) {
    if (total)
        return Lines("stats at exit", run_, now, usage, screens);
    auto lines = Lines("stats", interval_, now, usage, screens);
    interval_ = Interval{now, usage};
    return lines;
}

std::vector<std::string> RunStats::Lines(const char* label, const Interval& interval,
                                         Clock::time_point now, ProcessUsage usage,
                                         const std::vector<ScreenStats>& screens) const {
    // Floored at one microsecond so that a report at the interval's start does not divide by zero.
    const double span = std::max(1e-6, std::chrono::duration<double>(now - interval.start).count());
    const double fps = double(interval.frames) / span;
    // Process CPU seconds per wall second: 7.5 s over 5 s gives 1.50, and several busy threads
    // push it above 1.
    const double cpu = (usage.cpu_seconds - interval.usage.cpu_seconds) / span;
    const double peak_mb = double(usage.peak_resident_bytes) / (1024.0 * 1024.0);
    const double slowest_ms = std::chrono::duration<double, std::milli>(interval.slowest).count();
    std::vector<std::string> lines;
    // Rate, CPU and memory are process-wide and repeat on every screen's line; an empty screen
    // list gives no lines.
    for (const ScreenStats& s : screens) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: screen %d: %.1f frames/s, %.2f CPU s/s, peak memory %.0f MB, "
                      "render scale %.3g (%ux%u), slowest frame %.0f ms over %.1f s",
                      label, s.screen, fps, cpu, peak_mb, s.render_scale, s.width, s.height,
                      slowest_ms, span);
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace vellumo
