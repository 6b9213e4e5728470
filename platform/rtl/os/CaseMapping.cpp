// The platform's CharUpperBuffW, from its own case table (os/PlatformTables.h).
#include "os/CaseMapping.h"

#include "os/PlatformTables.h"

#include <algorithm>

namespace Cr::Os {

char32_t SimpleUpperCase(char32_t CodePoint) {
    const auto& Runs = Tables::UpperCaseRuns;
    // The only run that can hold CodePoint is the one before the first that starts beyond it, so
    // Runs must be sorted by First.
    auto It = std::upper_bound(std::begin(Runs), std::end(Runs), CodePoint,
                               [](char32_t C, const Tables::TCaseRun& R) { return C < R.First; });
    if (It == std::begin(Runs))
        return CodePoint;
    const Tables::TCaseRun& Run = *--It;
    // With First 0x101 and Stride 2, 0x103 is mapped but 0x102 is not.
    if (CodePoint > Run.Last || (CodePoint - Run.First) % Run.Stride != 0)
        return CodePoint;
    return static_cast<char32_t>(static_cast<std::int32_t>(CodePoint) + Run.Delta);
}

} // namespace Cr::Os
