// PACKAGEINFO records: a record is refused with EPackageError or accepted, and an accepted record
// encodes back to exactly its bytes (the layout of package/PACKAGEINFO.md, written out here again).
#include "SysUtils.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

void PutU32(std::vector<Byte>& Out, Cardinal Value) {
    for (int I = 0; I < 4; ++I)
        Out.push_back(static_cast<Byte>(Value >> (8 * I)));
}

void PutName(std::vector<Byte>& Out, const AnsiString& Name) {
    if (Name.empty() || Name.size() > 255)
        std::abort();
    Out.push_back(static_cast<Byte>(Name.size()));
    Out.insert(Out.end(), Name.begin(), Name.end());
}

std::vector<Byte> Encode(const TPackageInfo& Info) {
    std::vector<Byte> Out;
    PutU32(Out, Info.Flags);
    PutU32(Out, static_cast<Cardinal>(Info.Requires.size()));
    for (const AnsiString& Name : Info.Requires)
        PutName(Out, Name);
    PutU32(Out, static_cast<Cardinal>(Info.Contains.size()));
    for (const TPackageUnitInfo& Unit : Info.Contains) {
        Out.push_back(Unit.Flags);
        PutName(Out, Unit.Name);
    }
    return Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
    std::span<const Byte> Record(Data, Size);
    try {
        TPackageInfo Info = ParsePackageInfo(Record);
        std::vector<Byte> Again = Encode(Info);
        if (Again.size() != Size || !std::equal(Again.begin(), Again.end(), Record.begin()))
            std::abort();
    } catch (const EPackageError&) {
    }
    return 0;
}
