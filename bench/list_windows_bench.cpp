// list_windows against a private Xvfb + openbox holding 40 real client windows.
#include "platform/desktop.h"
#include "xvfb_session.h"

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using trundle::testing::XvfbSession;

// Measures listWindows against an X server with 40 client windows, first as wall time, then as CPU
// time per call for the server and for this process. main starts the private session, spawns the
// clients and waits for the list to show all 40 before it runs the benchmark; reportCpuPerCall
// then makes its own series of calls between two readings of /proc. If the windows do not all
// appear, the measurements still run, but the exit status is 1.
void listWindowsWith40Clients(benchmark::State& state) {
    std::size_t found = 0;
    for (auto _ : state) {
        auto list = trundle::platform::listWindows();
        found = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["windows"] = static_cast<double>(found);
}
BENCHMARK(listWindowsWith40Clients)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// CPU seconds a process has used (user + system).
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // Field 2 is the command name in parentheses and may itself hold spaces or brackets, so the
    // split starts after the last one. Skipping ") " makes the first field read number 3, which is
    // where the loop starts counting.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) {
            stime = std::stol(f);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Wall time depends on how busy the machine is; the CPU both sides spend per call does not.
void reportCpuPerCall(pid_t server) {
    // The CPU counters move in whole clock ticks. At 100 ticks a second one tick is 10 ms, which
    // over 2000 calls is an error of only 5 us per call.
    const int calls = 2000;
    double serverBefore = cpuSeconds(server), selfBefore = cpuSeconds(::getpid());
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(trundle::platform::listWindows());
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("per call over %d calls: wall %.0f us, X server CPU %.0f us, our CPU %.0f us\n",
                calls, wall / calls * 1e6, (cpuSeconds(server) - serverBefore) / calls * 1e6,
                (cpuSeconds(::getpid()) - selfBefore) / calls * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    XvfbSession session;
    std::string error;
    if (!session.start(error, 1920, 1080)) {
        std::fprintf(stderr, "no X server: %s\n", error.c_str());
        return 1;
    }
    std::vector<pid_t> clients;
    for (int i = 0; i < 40; ++i) {
        // Eight columns by five rows: window 10 is in column 2, row 1, at +400+170. The last ends
        // at 1700 x 880, inside the 1920 x 1080 screen.
        std::string geometry =
            "300x200+" + std::to_string((i % 8) * 200) + "+" + std::to_string((i / 8) * 170);
        clients.push_back(XvfbSession::spawn(
            {"xlogo", "-geometry", geometry, "-title", "w" + std::to_string(i)}));
    }
    bool ready = trundle::testing::waitUntil(
        [] { return trundle::platform::listWindows().size() == 40; }, 20000);
    if (!ready)
        std::fprintf(stderr, "only %zu windows appeared\n",
                     trundle::platform::listWindows().size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    reportCpuPerCall(session.serverPid());
    for (pid_t p : clients) XvfbSession::end(p);
    return ready ? 0 : 1;
}
