#include "Crcipher.h"

#include "CrBignum.h"
#include "CrScrypt.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// The fixed parameters of GenerateCVDKey; Crcipher.h documents them for programs that derive the
// same key at run time, so they must never change.
constexpr char CVDSalt[] = "Cryvane CVD key";
constexpr std::uint64_t CVDCostN = std::uint64_t(1) << 15;
constexpr std::uint32_t CVDBlockSizeR = 8;
constexpr std::uint32_t CVDParallelP = 1;

// Scratch space for key material: it is wiped on every path out, so that neither a finished key nor
// a half-made one stays behind in freed memory.
class TSecretBuffer {
public:
    explicit TSecretBuffer(std::size_t Size) : FBytes(Size) {}
    ~TSecretBuffer() { Cr::Runtime::Cleanse(FBytes.data(), FBytes.size()); }
    TSecretBuffer(const TSecretBuffer&) = delete;
    TSecretBuffer& operator=(const TSecretBuffer&) = delete;

    std::span<Byte> Bytes() { return FBytes; }

private:
    std::vector<Byte> FBytes;
};

void CheckKeyBuffer(const Byte* Key, const char* Routine) {
    if (!Key)
        throw ECrCryptoError(std::string(Routine) + ": the key buffer is nil");
}

} // namespace

void GenerateRandomKey(Byte* Key, Integer Size) {
    if (Size <= 0)
        return;
    CheckKeyBuffer(Key, "GenerateRandomKey");
    // Generated aside and copied on success, so that a failing generator leaves the caller's buffer
    // exactly as it was instead of half filled.
    TSecretBuffer Random(static_cast<std::size_t>(Size));
    Cr::Runtime::Bn::RandomBytes(Random.Bytes());
    std::memcpy(Key, Random.Bytes().data(), Random.Bytes().size());
}

void GenerateCVDKey(Byte* Key, Integer Size, const AnsiString& Passphrase) {
    if (Size <= 0)
        return;
    CheckKeyBuffer(Key, "GenerateCVDKey");
    const auto* Password = reinterpret_cast<const Byte*>(Passphrase.data());
    const auto* Salt = reinterpret_cast<const Byte*>(CVDSalt);
    Cr::Runtime::Scrypt({Password, Passphrase.size()}, {Salt, sizeof CVDSalt - 1}, CVDCostN, CVDBlockSizeR,
                        CVDParallelP, {Key, static_cast<std::size_t>(Size)});
}
