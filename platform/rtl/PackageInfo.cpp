// Decoding of the PACKAGEINFO record; its layout is described in package/PACKAGEINFO.md.
#include "Codecs.h"
#include "SysUtils.h"

#include <unordered_map>

namespace {

// Finds a name given twice in Names, ASCII case ignored as names of units and packages are compared,
// and raises EPackageError naming it (a Noun) and the two positions among the Entries.
void RefuseDuplicates(const std::vector<const AnsiString*>& Names, const std::string& Noun,
                      const std::string& Entries) {
    std::unordered_map<std::string, size_t> Seen;
    for (size_t I = 0; I < Names.size(); ++I) {
        auto [It, Inserted] = Seen.emplace(Cr::Codec::AsciiUpper(*Names[I]), I);
        if (!Inserted)
            throw EPackageError("it names " + Noun + " " + *Names[I] + " twice (" + Entries + " " +
                                std::to_string(It->second + 1) + " and " + std::to_string(I + 1) + ")");
    }
}

class TPackageInfoReader {
public:
    explicit TPackageInfoReader(std::span<const Byte> Data) : FData(Data) {}

    size_t Remaining() const { return FData.size() - FPos; }

    Cardinal ReadCardinal(const std::string& What) {
        Need(4, What);
        Cardinal Value = Cr::Codec::GetU32Le(FData, FPos);
        FPos += 4;
        return Value;
    }

    Byte ReadByte(const std::string& What) {
        Need(1, What);
        return FData[FPos++];
    }

    // Each entry takes at least MinEntrySize bytes, so a count the remaining bytes cannot hold is
    // refused before anything is allocated for it.
    Cardinal ReadCount(const std::string& What, size_t MinEntrySize) {
        Cardinal Count = ReadCardinal(What);
        if (Count > Remaining() / MinEntrySize)
            throw EPackageError(What + ", " + std::to_string(Count) + ", is more than the " +
                                std::to_string(Remaining()) + " bytes after it can hold");
        return Count;
    }

    AnsiString ReadName(const std::string& What) {
        Byte Length = ReadByte("the length byte of " + What);
        if (Length == 0)
            throw EPackageError("the name of " + What + " is empty");
        if (Length > Remaining())
            throw EPackageError("the name of " + What + " is " + std::to_string(Length) +
                                " bytes long, but only " + std::to_string(Remaining()) + " bytes remain");
        AnsiString Name(reinterpret_cast<const char*>(FData.data() + FPos), Length);
        for (char C : Name)
            if (static_cast<unsigned char>(C) <= 0x20 || static_cast<unsigned char>(C) >= 0x7F)
                throw EPackageError("the name of " + What + " holds the byte 0x" + Hex(static_cast<Byte>(C)) +
                                    ", which is not printable ASCII");
        FPos += Length;
        return Name;
    }

private:
    static std::string Hex(Byte B) {
        std::string Text;
        Cr::Codec::AppendHex(Text, B, 2);
        return Text;
    }

    void Need(size_t Size, const std::string& What) {
        if (Remaining() < Size)
            throw EPackageError("it is truncated: " + What + " at offset " + std::to_string(FPos) +
                                " is cut off after " + std::to_string(Remaining()) + " of " +
                                std::to_string(Size) + " bytes");
    }

    std::span<const Byte> FData;
    size_t FPos = 0;
};

} // namespace

TPackageInfo ParsePackageInfo(std::span<const Byte> Data) {
    TPackageInfoReader Reader(Data);
    TPackageInfo Info;
    Info.Flags = Reader.ReadCardinal("the flags field");
    // A required package is a length byte and at least one name byte; a contained unit adds a flags
    // byte.
    Cardinal RequireCount = Reader.ReadCount("the count of required packages", 2);
    for (Cardinal I = 0; I < RequireCount; ++I)
        Info.Requires.push_back(Reader.ReadName("required package " + std::to_string(I + 1)));
    Cardinal UnitCount = Reader.ReadCount("the count of contained units", 3);
    for (Cardinal I = 0; I < UnitCount; ++I) {
        std::string What = "contained unit " + std::to_string(I + 1);
        TPackageUnitInfo Unit;
        Unit.Flags = Reader.ReadByte("the flags byte of " + What);
        Unit.Name = Reader.ReadName(What);
        Info.Contains.push_back(std::move(Unit));
    }
    if (Reader.Remaining() != 0)
        throw EPackageError(std::to_string(Reader.Remaining()) + " bytes follow the end of the record");
    // A unit given twice would be registered twice; a package given twice is required once.
    std::vector<const AnsiString*> Names;
    for (const AnsiString& Name : Info.Requires)
        Names.push_back(&Name);
    RefuseDuplicates(Names, "required package", "required packages");
    if (!(Info.Flags & pfIgnoreDupUnits)) {
        Names.clear();
        for (const TPackageUnitInfo& Unit : Info.Contains)
            Names.push_back(&Unit.Name);
        RefuseDuplicates(Names, "unit", "contained units");
    }
    return Info;
}

std::string UnitRegisterSymbol(std::string_view Unit) {
    return std::string(Unit) + "_Register";
}
