// Time that registering the service contracts adds to library start: one
// run of every client unit's registration into empty registries, as at load.

#include "services/Services.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_RegisterServiceContracts(benchmark::State &state)
{
    qsizetype types = 0;
    for (auto _ : state) {
        auto interfaces = std::make_unique<soap::InterfaceRegistry>();
        auto typeRegistry = std::make_unique<soap::TypeRegistry>();
        registerServiceUnits(*interfaces, *typeRegistry);
        types = typeRegistry->types().size();
        // freeing the registries is no part of start-up
        state.PauseTiming();
        interfaces.reset();
        typeRegistry.reset();
        state.ResumeTiming();
    }
    state.counters["types"] = static_cast<double>(types);
}

} // namespace

BENCHMARK(BM_RegisterServiceContracts)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
