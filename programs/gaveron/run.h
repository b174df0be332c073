// One run of the symmetrization program: arguments, symmetry document,
// input volume, resampling, averaging, rebuild and output, with every
// refusal decided before the computation starts.
#pragma once

#include <cstdio>

#include "gaveron/configuration.h"

namespace gaveron {

// Returns the exit status: 0 after a complete run or the program's own
// stop, 1 after a refusal or a file or number that cannot be read.
int run_gaveron(const configuration& config, int argc, const char* const* argv, std::FILE* out,
                std::FILE* err);

// The program as the process runs it: run_gaveron on standard output and
// error, then standard output flushed and closed. A write to it that failed
// (a full disk, the file-size limit) loses the run's result: one more line
// on standard error and exit status 1; an output volume written by then
// stays.
int run_gaveron_main(const configuration& config, int argc, const char* const* argv);

}  // namespace gaveron
