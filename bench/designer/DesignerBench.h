// What every part of bench_designer shares: the package whose palette classes are dropped, the form
// sizes, the form files of those sizes, and the counter that turns a series' time into time per
// component. bench/README.md says how to run the program and read it.
#pragma once

#include "Designer.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

namespace Host {
class TDesignPackage;
}

namespace DesignerBench {

// The form sizes of every series that grows with the form.
inline constexpr int Sizes[] = {1000, 10000, 40000};
// How many components the move and delete series select on a form of any size (all of a smaller
// form).
inline constexpr int Selected = 1000;

// The package itself, loaded for the whole run, for the parts that need it whole (the Qt window).
Host::TDesignPackage& LoadedPackage();
// Release runs before the package is unloaded at the end of the run: what a part keeps that holds
// components of the package's classes must go first.
void BeforePackageUnload(std::function<void()> Release);

// The package's palette classes, in palette order; the drops cycle through them.
const std::vector<TClass>& PaletteClasses();

// Drops Count components onto the designer's form, cycling through the palette classes, as a
// person does from the palette.
void DropComponents(Host::TDesigner& Designer, int Count);

// A form file of Count dropped components, written once per size into the program's temporary
// folder and kept until the program ends.
const std::string& FormFile(int Count);
// Another file in that folder, for the save series.
std::string TemporaryFile(const std::string& Name);

// Components evenly spread over the form, Count of them or all: what a selection of that many is.
std::vector<TComponent*> Spread(const TForm& Form, int Count);

// Ends the series with an error unless Done: a phase that did not do its work (a move the window
// clamped to nothing, a drop that raised) must not pass for a fast one. The program then ends with a
// non-zero status. Returns Done, so that the series can stop.
bool Did(benchmark::State& State, bool Done, const char* What);

// Sets the counter "per_component" to the series' time per iteration divided by Count: the time one
// component of the phase costs.
void PerComponent(benchmark::State& State, int Count);

// Adds the form sizes as the series' argument, the time unit and the aggregates the summary reads.
void ForEachSize(benchmark::internal::Benchmark* Series);

} // namespace DesignerBench
