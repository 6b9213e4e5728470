// What every package module exports for the package loader: its unit table and the three entry
// points (part of the SysUtils unit, which includes this header). It names the standard types that
// System.h's names stand for and includes nothing of the run-time library, so that a module that
// needs no more than its exports does not depend on the rest.
#pragma once

#include <cstdint>

// One unit's initialization and finalization sections; either may be null (a unit without one).
struct TPackageUnitEntry {
    void (*Init)();
    void (*FInit)();
};

// A package's units in initialization order, as its export GetPackageInfoTable returns them.
struct TPackageInfoTable {
    std::int32_t UnitCount; // Integer
    const TPackageUnitEntry* Units;
};

// Runs the Init entries in table order, skipping null ones. An exception from an Init runs the FInit
// entries of the units already initialised, in reverse order, and propagates. A table that is
// already initialised is left alone. Raises EPackageError for a malformed table (negative count,
// no entries for a positive count).
void InitializePackage(const TPackageInfoTable* Table);
// Runs the FInit entries of the initialised units in reverse order, skipping null ones; does nothing
// for a table that is not initialised. Every FInit runs even when one raises; the first exception
// propagates afterwards.
void FinalizePackage(const TPackageInfoTable* Table);

// Defines the three exports every package module has, over its unit table Table (a
// TPackageInfoTable with static storage): the loader's entry points that the platform's compiler
// generates for each package. A module that must differ (a test package without Finalize) writes
// them out itself.
#define CR_PACKAGE_EXPORTS(Table)                                                                            \
    extern "C" const TPackageInfoTable* GetPackageInfoTable() {                                              \
        return &(Table);                                                                                     \
    }                                                                                                        \
    extern "C" void Initialize() {                                                                           \
        InitializePackage(&(Table));                                                                         \
    }                                                                                                        \
    extern "C" void Finalize() {                                                                             \
        FinalizePackage(&(Table));                                                                           \
    }
