// Running a package's unit table: initialization in order, finalization in reverse.
#include "SysUtils.h"

#include <map>
#include <mutex>

namespace {

// How many units of each table have been initialised. A table enters the map before its first Init
// runs, so that an Init which initialises its own package again finds it under way.
struct TInitialisedTables {
    std::mutex Lock;
    std::map<const TPackageInfoTable*, Integer> Counts;
};

TInitialisedTables& Tables() {
    static TInitialisedTables State;
    return State;
}

void CheckTable(const TPackageInfoTable* Table) {
    if (Table->UnitCount < 0)
        throw EPackageError("The unit table is malformed: it counts " + std::to_string(Table->UnitCount) +
                            " units");
    if (Table->UnitCount > 0 && !Table->Units)
        throw EPackageError("The unit table is malformed: it counts " + std::to_string(Table->UnitCount) +
                            " units but has no entries");
}

// Runs FInit of units Count - 1 down to 0; every one runs, and the first exception is rethrown at
// the end.
void FinalizeUnits(const TPackageInfoTable* Table, Integer Count) {
    std::exception_ptr First;
    for (Integer I = Count - 1; I >= 0; --I) {
        if (!Table->Units[I].FInit)
            continue;
        try {
            Table->Units[I].FInit();
        } catch (...) {
            if (!First)
                First = std::current_exception();
        }
    }
    if (First)
        std::rethrow_exception(First);
}

} // namespace

void InitializePackage(const TPackageInfoTable* Table) {
    if (!Table)
        return;
    CheckTable(Table);
    TInitialisedTables& State = Tables();
    {
        std::lock_guard Guard(State.Lock);
        if (!State.Counts.emplace(Table, 0).second)
            return;
    }
    Integer Done = 0;
    try {
        for (; Done < Table->UnitCount; ++Done) {
            if (Table->Units[Done].Init)
                Table->Units[Done].Init();
            std::lock_guard Guard(State.Lock);
            State.Counts[Table] = Done + 1;
        }
    } catch (...) {
        {
            std::lock_guard Guard(State.Lock);
            State.Counts.erase(Table);
        }
        try {
            FinalizeUnits(Table, Done);
        } catch (...) {
            // The Init's exception is the cause worth reporting; a failing FInit after it adds nothing.
        }
        throw;
    }
}

void FinalizePackage(const TPackageInfoTable* Table) {
    if (!Table)
        return;
    TInitialisedTables& State = Tables();
    Integer Count;
    {
        std::lock_guard Guard(State.Lock);
        auto It = State.Counts.find(Table);
        if (It == State.Counts.end())
            return;
        Count = It->second;
        State.Counts.erase(It);
    }
    FinalizeUnits(Table, Count);
}
