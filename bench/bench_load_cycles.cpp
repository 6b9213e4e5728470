// Resident memory of a process that loads and unloads the package again and again, each time used as
// a developer uses it (tests/package/registration/PackageSession.h): the resident set after the
// first session and every STEP sessions after it, so that a leak shows as a column that keeps
// climbing. bench/README.md says how to read it.
//   bench_load_cycles [CYCLES [STEP]]      (500 and 50 by default)
#include "PackageSession.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// VmRSS and VmHWM of /proc/self/status, in KiB.
std::pair<long, long> ResidentKiB() {
    std::ifstream Status("/proc/self/status");
    std::string Line;
    long Rss = -1, Peak = -1;
    while (std::getline(Status, Line)) {
        if (Line.rfind("VmRSS:", 0) == 0)
            Rss = std::atol(Line.c_str() + 6);
        else if (Line.rfind("VmHWM:", 0) == 0)
            Peak = std::atol(Line.c_str() + 6);
    }
    return {Rss, Peak};
}

} // namespace

int main(int argc, char** argv) {
    const int Cycles = argc > 1 ? std::atoi(argv[1]) : 500;
    const int Step = argc > 2 ? std::atoi(argv[2]) : 50;
    if (Cycles < 1 || Step < 1) {
        std::fprintf(stderr, "usage: bench_load_cycles [CYCLES [STEP]]\n");
        return 2;
    }
    std::printf("%8s %10s %10s %12s\n", "cycle", "rss KiB", "peak KiB", "vs cycle 1");
    long First = 0;
    for (int Cycle = 1; Cycle <= Cycles; ++Cycle) {
        RunPackageSession(CR_PACKAGE_FILE);
        if (Cycle == 1 || Cycle % Step == 0) {
            auto [Rss, Peak] = ResidentKiB();
            if (Cycle == 1)
                First = Rss;
            std::printf("%8d %10ld %10ld %+12ld\n", Cycle, Rss, Peak, Rss - First);
        }
    }
    return 0;
}
