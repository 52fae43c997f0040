// The `carpark` executable as a player or a designer starts it, each run a process of its own,
// measured from outside: its processor time (user and system, all threads, which a busy machine
// does not stretch: `cpu_ms`), its wall-clock time (`wall_ms`) and its resident memory at most
// (`resident_MB`). Each covers the whole process, from its start to its exit. The resident memory
// comes from one more run under the system's `time`: a process started from this one is counted
// as large as this one until it has replaced itself, so only a grandchild's own peak is carpark's.
// - Start-up: from the process's start to its first drawn menu frame, the fixed waits aside (the
//   start scene's 8 s loading wait): the scenario `boot Menu run-wide` sets up the start scene's
//   run-wide objects as a player arriving in the menu has them, loads the menu and runs its first
//   frame, and the process ends. Headless, and in a window (skipped without a display). In a
//   window, `first_frame_cpu_ms` is the processor time up to the moment that frame is on the
//   window, as the process itself reports it (CARPARK_FIRST_FRAME_CPU_FILE, src/app/shown_run.cpp):
//   the start-up alone, without the window's and the driver's teardown that `cpu_ms` counts too.
// - A level headless (`level --mode 1 --level 1 --autopilot`): its resident memory.
// - `levels --check` of all 86 levels, one at a time (`-j 1`) and with the default number of
//   threads (the core count).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace carpark {
namespace {

struct ProcessCost {
    double cpuSeconds = 0.0, wallSeconds = 0.0;
    double firstFrameCpuSeconds = 0.0;  // 0: no frame was shown
    int status = -1;
};

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

const std::string kPeakFile = "/tmp/carpark-bench-peak-" + std::to_string(getpid());
const std::string kFirstFrameFile = "/tmp/carpark-bench-first-frame-" + std::to_string(getpid());

// What the run wrote into kFirstFrameFile, seconds; 0 when it showed no frame.
double firstFrameCpu() {
    double milliseconds = 0.0;
    std::ifstream(kFirstFrameFile) >> milliseconds;
    std::remove(kFirstFrameFile.c_str());
    return milliseconds / 1000.0;
}

// This process's environment with the setting that has carpark report its first shown frame.
std::vector<char*> childEnvironment(std::string& setting) {
    setting = "CARPARK_FIRST_FRAME_CPU_FILE=" + kFirstFrameFile;
    std::vector<char*> variables;
    for (char** v = environ; *v; ++v) variables.push_back(*v);
    variables.push_back(setting.data());
    variables.push_back(nullptr);
    return variables;
}

// Runs `carpark ARGS...` with its output thrown away and waits for it; `underTime` runs it
// under the system's `time`, which writes its resident peak in kibibytes to kPeakFile.
ProcessCost runCarpark(const std::vector<std::string>& args, bool underTime = false) {
    std::vector<std::string> words;
    if (underTime) words = {"/usr/bin/time", "-f", "%M", "-o", kPeakFile};
    words.insert(words.end(), {CARPARK_EXECUTABLE, "--scenes", CARPARK_SOURCE_DIR "/scenes"});
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string setting;
    std::vector<char*> environment = childEnvironment(setting);
    ProcessCost cost;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) == 0) {
        rusage usage{};
        wait4(pid, &cost.status, 0, &usage);
        cost.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    cost.firstFrameCpuSeconds = firstFrameCpu();
    cost.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return cost;
}

// carpark's own resident peak, megabytes; 0 when `time` could not tell.
double residentPeak(const std::vector<std::string>& args) {
    const ProcessCost cost = runCarpark(args, true);
    double kibibytes = 0.0;
    if (WIFEXITED(cost.status) && WEXITSTATUS(cost.status) == 0)
        std::ifstream(kPeakFile) >> kibibytes;
    std::remove(kPeakFile.c_str());
    return kibibytes / 1024.0;
}

// Repeats the run, reporting its mean processor time as the iteration's time.
void measure(benchmark::State& state, const std::vector<std::string>& args) {
    ProcessCost total;
    int runs = 0;
    for (auto _ : state) {
        const ProcessCost cost = runCarpark(args);
        if (!WIFEXITED(cost.status) || WEXITSTATUS(cost.status) != 0) {
            state.SkipWithError("carpark did not exit 0");
            return;
        }
        state.SetIterationTime(cost.cpuSeconds);
        total.cpuSeconds += cost.cpuSeconds;
        total.wallSeconds += cost.wallSeconds;
        total.firstFrameCpuSeconds += cost.firstFrameCpuSeconds;
        ++runs;
    }
    if (total.firstFrameCpuSeconds > 0.0)
        state.counters["first_frame_cpu_ms"] = 1000.0 * total.firstFrameCpuSeconds / runs;
    state.counters["cpu_ms"] = 1000.0 * total.cpuSeconds / runs;
    state.counters["wall_ms"] = 1000.0 * total.wallSeconds / runs;
    state.counters["resident_MB"] = residentPeak(args);
}

std::string menuScript() {
    const std::string path = "/tmp/carpark-bench-menu-" + std::to_string(getpid()) + ".txt";
    std::ofstream(path) << "store int Privacy 1\nboot Menu run-wide\nframes 1\n";
    return path;
}

void StartUpToTheFirstMenuFrame(benchmark::State& state) {
    const bool windowed = state.range(0) == 1;
    if (windowed && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    const std::string script = menuScript();
    measure(state, {windowed ? "--window" : "--headless", "run", script});
    std::remove(script.c_str());
}
BENCHMARK(StartUpToTheFirstMenuFrame)
    ->ArgName("windowed")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void HeadlessLevel(benchmark::State& state) {
    measure(state, {"level", "--mode", "1", "--level", "1", "--autopilot"});
}
BENCHMARK(HeadlessLevel)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void CheckEveryLevel(benchmark::State& state) {
    if (state.range(0) == 1)
        measure(state, {"levels", "--check", "-j", "1"});
    else
        measure(state, {"levels", "--check"});
}
BENCHMARK(CheckEveryLevel)
    ->ArgName("one_at_a_time")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace carpark
