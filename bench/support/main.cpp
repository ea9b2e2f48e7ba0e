/*
 * Runs the registered benchmarks after setting the default content directory, which must precede
 * any world they create.
 */
#include <benchmark/benchmark.h>

#include "app/data_dir.hpp"
#include "engine/scene/world.hpp"

int main(int argc, char** argv) {
    engine::World::setDefaultContentDir(gatefall::cli::defaultContentDir());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
