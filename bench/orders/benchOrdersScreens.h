#pragma once

#include <QList>

namespace benchmark {
class BenchmarkReporter;
}

// The orders sizes of the screen benchmarks: FK_BENCH_SIZES (comma separated), by default
// 10000,100000; add 1000000 for the million.
QList<int> screenBenchmarkSizes();
void registerScreenBenchmarks();
// Prints like the console reporter and keeps every figure for printScreenTable().
benchmark::BenchmarkReporter *screenReporter();
// Closes the screens' database and prints the table of all sizes.
void printScreenTable();
