/*
 * Prints named steady-clock marks, at the cost of one flag check when tracing is off.
 */
#include "shell/bench_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace trundle {

void benchTrace(const char* what) {
    // Looked up once, at the first call; even an empty value switches tracing on.
    static const bool on = std::getenv("TRUNDLE_BENCH_TRACE") != nullptr;
    if (!on) return;
    double ms = std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now().time_since_epoch())
                    .count();
    std::fprintf(stderr, "trace %s %.3f\n", what, ms);
    std::fflush(stderr);
}

}  // namespace trundle
