// Marks for measured runs: with TRUNDLE_BENCH_TRACE set, writes "trace <what> <ms>" to stderr,
// ms of one steady clock for the whole process. Nothing otherwise.
#pragma once

namespace trundle {

void benchTrace(const char* what);

}  // namespace trundle
