// A whole tick of the program: placeholder until the tick can be driven from outside the form.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
