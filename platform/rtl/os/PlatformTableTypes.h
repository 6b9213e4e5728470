// The shapes of the tables in os/PlatformTables.h: the platform's own conversion and case answers,
// which the Linux build uses where it has no platform to ask.
#pragma once

#include <cstdint>
#include <span>

namespace Cr::Os::Tables {

// A unit that a code page does not hold but writes as a look-alike: "Ā" as 'A' in 1252. Bytes is one
// byte as itself, two as lead * 256 + trail. Sorted by Unit.
struct TBestFit {
    char16_t Unit;
    std::uint16_t Bytes;
};

// A single-byte code page in full: Bytes[b] is what byte b reads as. A unit is written as the lowest
// byte that reads as it, unless BestFit names it; any other unit is written as '?'.
struct TSingleByteTables {
    std::uint32_t CodePage;
    const char16_t* Bytes;
    std::span<const TBestFit> BestFit;
};

// What a multi-byte code page answers beyond its two-byte characters. Bytes[b] is what the single
// byte b reads as, or LeadByte. A lead byte and the byte after it (not NUL) read as one character,
// or as Default when the code page does not define that pair; a lead byte at the end, or before
// NUL, reads as Default. A unit is written as its best fit if BestFit names it, else as the lowest
// single byte reading as it, else as the code page's two bytes for it, else as '?'.
inline constexpr char16_t LeadByte = 0xFFFF;

struct TMultiByteTables {
    std::uint32_t CodePage;
    const char16_t* Bytes;
    char16_t Default;
    std::span<const TBestFit> BestFit;
};

// Upper case: every Stride-th code point from First to Last maps to itself plus Delta; the ones in
// between stay as they are, as does every code point that no run holds. Sorted by First.
struct TCaseRun {
    char32_t First, Last;
    std::int32_t Delta;
    std::uint32_t Stride;
};

} // namespace Cr::Os::Tables
