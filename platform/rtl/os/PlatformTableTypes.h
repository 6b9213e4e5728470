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

// A single-byte code page in full: Bytes[b] is what byte b reads as. A unit is written as BestFit
// names it, else as the lowest byte that reads as it, else as Missing ('?' but in EBCDIC).
struct TSingleByteTables {
    std::uint32_t CodePage;
    const char16_t* Bytes;
    unsigned char Missing;
    std::span<const TBestFit> BestFit;
};

// The two-byte characters of a multi-byte code page: for each lead byte in order, what it reads as
// with each trail byte from FirstTrail to LastTrail, LastTrail - FirstTrail + 1 units a lead byte.
struct TPairRows {
    unsigned char FirstTrail, LastTrail;
    const char16_t* Units;
};

// A multi-byte code page in full. Bytes[b] is what the single byte b reads as, or LeadByte. A lead
// byte and the byte after it (not NUL) read as one unit: Pairs' unit for them, or Default for a
// trail byte outside Pairs' range; a lead byte at the end, or before NUL, reads as Default. A unit
// is written as BestFit names it, else as the lowest single byte that reads as it (a lead byte
// reads as none), else as the lowest pair that reads as it, else as '?'.
inline constexpr char16_t LeadByte = 0xFFFF;

struct TMultiByteTables {
    std::uint32_t CodePage;
    const char16_t* Bytes;
    char16_t Default;
    TPairRows Pairs;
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
