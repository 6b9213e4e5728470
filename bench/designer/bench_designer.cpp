// The form designer at scale: each phase of a design session (dropping, saving, opening, freeing,
// one drop, moving and deleting a selection) on forms of 1,000, 10,000 and 40,000 components, each
// reported as time per component, then a summary of the medians with the exponent of the growth
// between the sizes (1 is linear, 2 quadratic). The headless designer's series are in Headless.cpp;
// further parts (the Qt window's series, in qt/ where Qt is built) register their own series with
// the same helpers. bench/README.md has the command line.
#include "DesignerBench.h"

#include "DesignPackage.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace DesignerBench {

namespace {

std::unique_ptr<Host::TDesignPackage> Package;
// What the parts release before the package goes, in the order they registered.
std::vector<std::function<void()>> Releases;

const std::filesystem::path& Folder() {
    static const std::filesystem::path Path = [] {
        auto P = std::filesystem::temp_directory_path() / ("bench_designer-" + std::to_string(getpid()));
        std::filesystem::create_directories(P);
        return P;
    }();
    return Path;
}

} // namespace

Host::TDesignPackage& LoadedPackage() {
    return *Package;
}

void BeforePackageUnload(std::function<void()> Release) {
    Releases.push_back(std::move(Release));
}

const std::vector<TClass>& PaletteClasses() {
    return Package->PaletteClasses();
}

void DropComponents(Host::TDesigner& Designer, int Count) {
    const std::vector<TClass>& Classes = PaletteClasses();
    for (int I = 0; I < Count; ++I)
        Designer.Drop(Classes[static_cast<size_t>(I) % Classes.size()]);
}

const std::string& FormFile(int Count) {
    static std::map<int, std::string> Files;
    auto It = Files.find(Count);
    if (It == Files.end()) {
        Host::TDesigner Designer;
        DropComponents(Designer, Count);
        std::string File = TemporaryFile("form" + std::to_string(Count) + ".dfm");
        Designer.Save(File);
        It = Files.emplace(Count, File).first;
    }
    return It->second;
}

std::string TemporaryFile(const std::string& Name) {
    return (Folder() / Name).string();
}

std::vector<TComponent*> Spread(const TForm& Form, int Count) {
    const Integer Total = Form.ComponentCount();
    std::vector<TComponent*> Out;
    if (Total == 0)
        return Out;
    const int Take = std::min<int>(Count, Total);
    for (int I = 0; I < Take; ++I)
        Out.push_back(Form.Components(static_cast<Integer>(static_cast<long long>(I) * Total / Take)));
    return Out;
}

bool Did(benchmark::State& State, bool Done, const char* What) {
    if (!Done)
        State.SkipWithError(What);
    return Done;
}

void PerComponent(benchmark::State& State, int Count) {
    State.counters["per_component"] = benchmark::Counter(
        Count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ForEachSize(benchmark::internal::Benchmark* Series) {
    for (int N : Sizes)
        Series->Arg(N);
    Series->Unit(benchmark::kMillisecond);
}

} // namespace DesignerBench

namespace {

// The console report, plus for each series and size the median CPU time and time per component (or
// the single run's, without repetitions), in the order the series first reported.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double Ms = 0;
        double PerComponentUs = 0;
    };

    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs) {
            if (R.error_occurred)
                FFailed = true;
            if (R.error_occurred || (R.run_type == Run::RT_Aggregate && R.aggregate_name != "median"))
                continue;
            const std::string& Series = R.run_name.function_name;
            if (!FResults.count(Series))
                FOrder.push_back(Series);
            TResult& Result = FResults[Series][std::atoi(R.run_name.args.c_str())];
            Result.Ms = R.GetAdjustedCPUTime();
            auto Counter = R.counters.find("per_component");
            if (Counter != R.counters.end())
                Result.PerComponentUs = Counter->second.value * 1e6;
        }
    }

    void PrintSummary() const {
        if (FOrder.empty())
            return;
        using DesignerBench::Sizes;
        std::printf("\nSummary (medians of CPU time; ms per phase, in brackets us per component; exponent "
                    "= log(t2 / t1) / log(n2 / n1), 1 for linear growth):\n");
        std::printf("%-30s", "series");
        for (int N : Sizes)
            std::printf(" %22d", N);
        for (size_t I = 1; I < std::size(Sizes); ++I)
            std::printf("   exp %dk-%dk", Sizes[I - 1] / 1000, Sizes[I] / 1000);
        std::printf("\n");
        for (const std::string& Series : FOrder) {
            const auto& BySize = FResults.at(Series);
            std::printf("%-30s", Series.c_str());
            for (int N : Sizes) {
                auto It = BySize.find(N);
                if (It == BySize.end())
                    std::printf(" %22s", "-");
                else
                    std::printf(" %11.3f [%8.3f]", It->second.Ms, It->second.PerComponentUs);
            }
            for (size_t I = 1; I < std::size(Sizes); ++I) {
                auto A = BySize.find(Sizes[I - 1]), B = BySize.find(Sizes[I]);
                if (A == BySize.end() || B == BySize.end() || A->second.Ms <= 0 || B->second.Ms <= 0)
                    std::printf(" %13s", "-");
                else
                    std::printf(" %13.2f", std::log(B->second.Ms / A->second.Ms) /
                                               std::log(static_cast<double>(Sizes[I]) / Sizes[I - 1]));
            }
            std::printf("\n");
        }
    }

    // Whether a series ended with an error.
    bool Failed() const { return FFailed; }

private:
    bool FFailed = false;
    std::vector<std::string> FOrder;
    std::map<std::string, std::map<int, TResult>> FResults;
};

} // namespace

int main(int argc, char** argv) {
    // Five repetitions and their aggregates unless the command line says otherwise (a later flag wins).
    std::vector<char*> Args{argv[0]};
    char Repetitions[] = "--benchmark_repetitions=5";
    char AggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    char Tabular[] = "--benchmark_counters_tabular=true";
    Args.insert(Args.end(), {Repetitions, AggregatesOnly, Tabular});
    Args.insert(Args.end(), argv + 1, argv + argc);
    int Count = static_cast<int>(Args.size());
    benchmark::Initialize(&Count, Args.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Args.data()))
        return 1;

    int Status = 0;
    try {
        DesignerBench::Package = std::make_unique<Host::TDesignPackage>(CR_PACKAGE_FILE);
        TSummaryReporter Reporter;
        benchmark::RunSpecifiedBenchmarks(&Reporter);
        Reporter.PrintSummary();
        if (Reporter.Failed()) {
            std::fprintf(stderr, "bench_designer: a series did not do its work (ERROR OCCURRED above)\n");
            Status = 1;
        }
    } catch (const std::exception& E) {
        std::fprintf(stderr, "bench_designer: %s\n", E.what());
        Status = 1;
    }
    benchmark::Shutdown();
    for (auto It = DesignerBench::Releases.rbegin(); It != DesignerBench::Releases.rend(); ++It)
        (*It)();
    DesignerBench::Package.reset();
    std::error_code Ignored;
    std::filesystem::remove_all(DesignerBench::TemporaryFile(""), Ignored);
    return Status;
}
