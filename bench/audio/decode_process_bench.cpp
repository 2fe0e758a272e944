// Decoding a file to raw samples, whole process against whole process: bench_decode_to_null (our
// layer, public API, every sample pulled to nowhere) against the ffmpeg tool writing 16-bit samples to
// /dev/null, in turns on the same files, in the same run. Each figure is the child's CPU time (user +
// system, from wait4), so start-up, library loading and every thread of either process count.
// Goals: MP3, Ogg Vorbis and WMA <= 0.8 of ffmpeg's CPU; WAV and FLAC < 0.5.
//
// Usage: bench_decode_process_bench [pairs (default 9)] [seconds of signal (default 60)]
// The files (stereo, 44.1 kHz: two tones and noise, so the lossy encoders do real work) are made by the
// ffmpeg tool into a temporary folder at the start; a format whose encoder this ffmpeg lacks is skipped
// with a note. Pairs alternate which process goes first. Run it pinned, e.g. taskset -c 4-7.
// A timed main, not a test: it prints figures and asserts nothing.
#include <fcntl.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "audio_fixtures.h"

namespace {

namespace tf = testing_fixtures;

struct Format {
    const char *label;
    const char *extension;
    const char *encoder;     // as `ffmpeg -encoders` names it
    const char *options;     // encoder options for ffmpeg
    double goal;             // highest ratio the goal allows
    bool strictlyBelow;      // "below" rather than "at most"
};

const Format kFormats[] = {
    {"WAV", "wav", "pcm_s16le", "-c:a pcm_s16le", 0.5, true},
    {"FLAC", "flac", "flac", "-c:a flac", 0.5, true},
    {"MP3", "mp3", "libmp3lame", "-c:a libmp3lame -b:a 192k", 0.8, false},
    {"Ogg Vorbis", "ogg", "libvorbis", "-c:a libvorbis -q:a 5", 0.8, false},
    {"WMA", "wma", "wmav2", "-c:a wmav2 -b:a 128k", 0.8, false},
};

struct Run {
    bool ok = false;
    double cpu = 0;  // user + system seconds
    double wall = 0; // seconds
};

double timevalSeconds(const timeval &t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs argv with stdin and stdout on /dev/null (stderr left alone, so failures show) and returns the
// child's own CPU time.
Run runChild(const std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    const double start = monotonicSeconds();
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wall = monotonicSeconds() - start;
    run.cpu = timevalSeconds(usage.ru_utime) + timevalSeconds(usage.ru_stime);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

bool runShell(const std::string &command) { return std::system(command.c_str()) == 0; }

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The tool sits beside this program.
std::string besideMe(const std::string &name) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./x");
    dir.erase(dir.rfind('/') + 1);
    return dir + name;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    const std::string tool = besideMe("bench_decode_to_null");
    if (access(tool.c_str(), X_OK) != 0) {
        std::printf("%s is missing: build the target bench_decode_to_null\n", tool.c_str());
        return 1;
    }
    if (!runShell("ffmpeg -version >/dev/null 2>&1")) {
        std::printf("the ffmpeg tool is not installed: nothing to compare with\n");
        return 1;
    }
    const std::string dir = tf::makeTempDir("decode-process-bench");
    if (dir.empty()) return 1;
    const std::string encoders = dir + "/encoders.txt";
    runShell("ffmpeg -hide_banner -encoders >'" + encoders + "' 2>/dev/null");
    std::string encoderList;
    {
        std::ifstream in(encoders);
        for (std::string line; std::getline(in, line);) encoderList += line + "\n";
    }
    // Two tones a little apart on each side, plus noise.
    const std::string signal = "aevalsrc='0.3*sin(2*PI*220*t)+0.2*sin(2*PI*1375*t)+0.05*(random(0)-0.5)|"
                               "0.3*sin(2*PI*330*t)-0.2*sin(2*PI*1375*t)+0.05*(random(1)-0.5)':s=44100:d=" +
                               std::to_string(seconds);
    std::printf("load average at start: %s\n", loadAverage().c_str());
    std::printf("%d-s stereo 44100 Hz files in %s; %d pairs per format, order alternating\n", seconds, dir.c_str(),
                pairs);
    std::printf("%-11s %9s %9s %9s %9s  %-17s %-9s %s\n", "format", "ours s", "ffmpeg s", "ours wall", "ff wall",
                "ratio med (min-max)", "goal", "");
    for (const Format &f : kFormats) {
        if (encoderList.find(std::string(" ") + f.encoder + " ") == std::string::npos) {
            std::printf("%-11s skipped: this ffmpeg has no %s encoder\n", f.label, f.encoder);
            continue;
        }
        const std::string path = dir + "/signal." + f.extension;
        if (!runShell("ffmpeg -nostdin -v error -f lavfi -i \"" + signal + "\" " + f.options + " -y '" + path + "'")) {
            std::printf("%-11s skipped: the file could not be made\n", f.label);
            continue;
        }
        const std::vector<std::string> ours = {tool, "-q", path};
        const std::vector<std::string> theirs = {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "s16le", "-y", "/dev/null"};
        // One untimed run each: the file into the page cache, the libraries too.
        if (!runChild(ours).ok || !runChild(theirs).ok) {
            std::printf("%-11s skipped: a decoder failed on it\n", f.label);
            continue;
        }
        std::vector<double> ourCpu, theirCpu, ourWall, theirWall, ratios;
        bool failed = false;
        for (int i = 0; i < pairs && !failed; ++i) {
            Run a, b;
            if (i % 2 == 0) {
                a = runChild(ours);
                b = runChild(theirs);
            } else {
                b = runChild(theirs);
                a = runChild(ours);
            }
            failed = !a.ok || !b.ok || b.cpu <= 0;
            if (failed) break;
            ourCpu.push_back(a.cpu);
            theirCpu.push_back(b.cpu);
            ourWall.push_back(a.wall);
            theirWall.push_back(b.wall);
            ratios.push_back(a.cpu / b.cpu);
        }
        if (failed) {
            std::printf("%-11s a run failed\n", f.label);
            continue;
        }
        const double r = median(ratios);
        const bool met = f.strictlyBelow ? r < f.goal : r <= f.goal;
        char range[64];
        std::snprintf(range, sizeof range, "%.2f (%.2f-%.2f)", r, *std::min_element(ratios.begin(), ratios.end()),
                      *std::max_element(ratios.begin(), ratios.end()));
        char goal[16];
        std::snprintf(goal, sizeof goal, "%s %.1f", f.strictlyBelow ? "<" : "<=", f.goal);
        std::printf("%-11s %9.3f %9.3f %9.3f %9.3f  %-19s %-9s %s\n", f.label, median(ourCpu), median(theirCpu),
                    median(ourWall), median(theirWall), range, goal, met ? "met" : "MISSED");
    }
    std::printf("CPU = user + system of the whole child process (wait4), medians of %d; ratio = ours / ffmpeg per pair\n",
                pairs);
    std::printf("load average at end: %s\n", loadAverage().c_str());
    tf::removeTree(dir);
    return 0;
}
