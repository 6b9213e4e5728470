#include "Crcipher.h"

#include "CrScrypt.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fixed parameters of GenerateCVDKey; Crcipher.h documents them for programs that derive the
// same key at run time, so they must never change.
constexpr char CVDSalt[] = "Cryvane CVD key";
constexpr std::uint64_t CVDCostN = std::uint64_t(1) << 15;
constexpr std::uint32_t CVDBlockSizeR = 8;
constexpr std::uint32_t CVDParallelP = 1;

// The reason of the most recent OpenSSL error, emptying OpenSSL's error queue.
std::string TakeOpenSSLError() {
    unsigned long Code = ERR_get_error();
    std::string Reason;
    if (Code != 0) {
        char Text[256];
        ERR_error_string_n(Code, Text, sizeof Text);
        Reason = Text;
    } else {
        Reason = "no reason given";
    }
    ERR_clear_error();
    return Reason;
}

[[noreturn]] void RaiseOpenSSLError(const char* What) {
    throw ECrCryptoError(std::string(What) + " (" + TakeOpenSSLError() + ")");
}

// Scratch space for key material: it is wiped on every path out, so that neither a finished key nor
// a half-made one stays behind in freed memory.
class TSecretBuffer {
public:
    explicit TSecretBuffer(std::size_t Size) : FBytes(Size) {}
    ~TSecretBuffer() { OPENSSL_cleanse(FBytes.data(), FBytes.size()); }
    TSecretBuffer(const TSecretBuffer&) = delete;
    TSecretBuffer& operator=(const TSecretBuffer&) = delete;

    std::span<Byte> Bytes() { return FBytes; }

private:
    std::vector<Byte> FBytes;
};

struct TKdfDeleter {
    void operator()(EVP_KDF* Kdf) const { EVP_KDF_free(Kdf); }
    void operator()(EVP_KDF_CTX* Ctx) const { EVP_KDF_CTX_free(Ctx); }
};

void CheckKeyBuffer(const Byte* Key, const char* Routine) {
    if (!Key)
        throw ECrCryptoError(std::string(Routine) + ": the key buffer is nil");
}

} // namespace

namespace Cr::Runtime {

void Scrypt(std::span<const Byte> Password, std::span<const Byte> Salt, std::uint64_t N, std::uint32_t R,
            std::uint32_t P, std::span<Byte> Out) {
    // OpenSSL checks the parameters itself; the limit only has to let every valid set through.
    // Computed in long double so that absurd parameters give OpenSSL's refusal, not an overflow.
    const long double Needed = 128.0L * R * (static_cast<long double>(N) + 2) + 128.0L * R * P + (1 << 20);
    std::uint64_t MaxMem = Needed >= static_cast<long double>(std::numeric_limits<std::uint64_t>::max())
                               ? std::numeric_limits<std::uint64_t>::max()
                               : static_cast<std::uint64_t>(Needed);

    std::unique_ptr<EVP_KDF, TKdfDeleter> Kdf(EVP_KDF_fetch(nullptr, OSSL_KDF_NAME_SCRYPT, nullptr));
    if (!Kdf)
        RaiseOpenSSLError("The scrypt key derivation is not available");
    std::unique_ptr<EVP_KDF_CTX, TKdfDeleter> Ctx(EVP_KDF_CTX_new(Kdf.get()));
    if (!Ctx)
        RaiseOpenSSLError("Cannot create the scrypt key derivation context");

    // OpenSSL takes the byte strings as non-const pointers but only reads them. A non-null pointer is
    // passed even for an empty string, which OpenSSL accepts as the empty password or salt.
    static const Byte Empty = 0;
    auto Bytes = [](std::span<const Byte> S) { return const_cast<Byte*>(S.empty() ? &Empty : S.data()); };
    OSSL_PARAM Params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, Bytes(Password), Password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, Bytes(Salt), Salt.size()),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &N),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &R),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &P),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &MaxMem),
        OSSL_PARAM_construct_end(),
    };

    TSecretBuffer Derived(Out.size());
    if (EVP_KDF_derive(Ctx.get(), Derived.Bytes().data(), Derived.Bytes().size(), Params) != 1)
        RaiseOpenSSLError("The scrypt key derivation failed");
    std::memcpy(Out.data(), Derived.Bytes().data(), Out.size());
}

} // namespace Cr::Runtime

void GenerateRandomKey(Byte* Key, Integer Size) {
    if (Size <= 0)
        return;
    CheckKeyBuffer(Key, "GenerateRandomKey");
    // Generated aside and copied on success, so that a failing generator leaves the caller's buffer
    // exactly as it was instead of half filled.
    TSecretBuffer Random(static_cast<std::size_t>(Size));
    if (RAND_priv_bytes(Random.Bytes().data(), Size) != 1)
        RaiseOpenSSLError("The random number generator failed");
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
