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

// A single byte of a multi-byte code page that reads as a private-use unit, and is written back.
struct TPrivateByte {
    std::uint8_t Byte;
    char16_t Unit;
};

// A single-byte code page in full: Bytes[b] is what byte b reads as. A unit is written as the lowest
// byte that reads as it, unless BestFit names it; any other unit is written as '?'.
struct TSingleByteTables {
    std::uint32_t CodePage;
    const char16_t* Bytes;
    std::span<const TBestFit> BestFit;
};

// What a multi-byte code page answers beyond the characters it holds.
struct TMultiByteTables {
    std::uint32_t CodePage;
    std::span<const TBestFit> BestFit;
    std::span<const TPrivateByte> Private;
};

// Upper case: every Stride-th code point from First to Last maps to itself plus Delta; the ones in
// between stay as they are, as does every code point that no run holds. Sorted by First.
struct TCaseRun {
    char32_t First, Last;
    std::int32_t Delta;
    std::uint32_t Stride;
};

} // namespace Cr::Os::Tables
