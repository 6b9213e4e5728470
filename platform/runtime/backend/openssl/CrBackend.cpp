// The runtime's big numbers, random bytes and scrypt on OpenSSL's libcrypto.
#include "CrBignum.h"
#include "CrScrypt.h"
#include "Crcipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace Cr::Runtime {

namespace {

// The reason of the most recent OpenSSL error, emptying OpenSSL's error queue.
std::string TakeOpenSSLError() {
    unsigned long Code = ERR_get_error();
    std::string Reason = "no reason given";
    if (Code != 0) {
        char Text[256];
        ERR_error_string_n(Code, Text, sizeof Text);
        Reason = Text;
    }
    ERR_clear_error();
    return Reason;
}

[[noreturn]] void RaiseBnError(const char* What) {
    throw ECrCryptoError("RSA key generation: " + std::string(What) + " failed (" + TakeOpenSSLError() + ")");
}

void Check(int Ok, const char* What) {
    if (!Ok)
        RaiseBnError(What);
}

// The contexts for the temporaries of OpenSSL's calls, one per call at a time: a call takes one for
// the time of its full expression (Ctx()) and gives it back, so that a context is reused rather than
// made again, and never used by two threads at once. They are the module's, not a thread's: a module
// that is unloaded keeps no thread-local object, whose storage the loader frees apart from the module.
class TCtxPool {
public:
    BN_CTX* Take() {
        {
            std::lock_guard Guard(FLock);
            if (!FFree.empty()) {
                BN_CTX* Context = FFree.back().release();
                FFree.pop_back();
                return Context;
            }
        }
        return NewBnCtx().release();
    }
    // Frees the context instead where the pool cannot grow.
    void Give(BN_CTX* Context) noexcept {
        TBnCtx Owned(Context);
        std::lock_guard Guard(FLock);
        try {
            FFree.push_back(std::move(Owned));
        } catch (const std::bad_alloc&) {
        }
    }

private:
    std::mutex FLock;
    std::vector<TBnCtx> FFree;
};

TCtxPool& CtxPool() {
    static TCtxPool Pool;
    return Pool;
}

// A context taken from the pool while the object lives; it converts to the context itself, so that
// Ctx() is an argument of the call that uses it.
class TCtxLease {
public:
    TCtxLease() : FContext(CtxPool().Take()) {}
    ~TCtxLease() { CtxPool().Give(FContext); }
    TCtxLease(const TCtxLease&) = delete;
    TCtxLease& operator=(const TCtxLease&) = delete;
    operator BN_CTX*() const { return FContext; }

private:
    BN_CTX* FContext;
};

TCtxLease Ctx() {
    return {};
}

} // namespace

TBnCtx NewBnCtx() {
    TBnCtx Context(BN_CTX_new());
    if (!Context)
        RaiseBnError("BN_CTX_new");
    return Context;
}

TBignum NewBignum() {
    TBignum Number(BN_new());
    if (!Number)
        RaiseBnError("BN_new");
    return Number;
}

void Cleanse(void* Data, std::size_t Size) {
    OPENSSL_cleanse(Data, Size);
}

namespace Bn {

void Copy(TNumber* To, const TNumber* From) {
    Check(BN_copy(To, From) != nullptr, "BN_copy");
}

void SetWord(TNumber* N, std::uint32_t Value) {
    Check(BN_set_word(N, Value), "BN_set_word");
}

void AddWord(TNumber* N, std::uint64_t Value) {
    Check(BN_add_word(N, static_cast<BN_ULONG>(Value)), "BN_add_word");
    if constexpr (sizeof(BN_ULONG) < sizeof Value) {
        if (Value >> 32) {
            TBignum High = NewBignum();
            Check(BN_set_word(High.get(), static_cast<BN_ULONG>(Value >> 32)) &&
                      BN_lshift(High.get(), High.get(), 32) && BN_add(N, N, High.get()),
                  "BN_add");
        }
    }
}

void SubWord(TNumber* N, std::uint32_t Value) {
    Check(BN_sub_word(N, Value), "BN_sub_word");
}

std::uint32_t ModWord(const TNumber* N, std::uint32_t Divisor) {
    const BN_ULONG Residue = BN_mod_word(N, Divisor);
    if (Residue == static_cast<BN_ULONG>(-1))
        RaiseBnError("BN_mod_word");
    return static_cast<std::uint32_t>(Residue);
}

int NumBits(const TNumber* N) {
    return BN_num_bits(N);
}

bool IsBitSet(const TNumber* N, int Bit) {
    return BN_is_bit_set(N, Bit);
}

bool IsOne(const TNumber* N) {
    return BN_is_one(N);
}

int Compare(const TNumber* A, const TNumber* B) {
    return BN_cmp(A, B);
}

void RightShift(TNumber* Out, const TNumber* In, int Bits) {
    Check(BN_rshift(Out, In, Bits), "BN_rshift");
}

void Sub(TNumber* Out, const TNumber* A, const TNumber* B) {
    Check(BN_sub(Out, A, B), "BN_sub");
}

void Distance(TNumber* Out, const TNumber* A, const TNumber* B) {
    Check(BN_cmp(A, B) >= 0 ? BN_sub(Out, A, B) : BN_sub(Out, B, A), "BN_sub");
}

void Mul(TNumber* Out, const TNumber* A, const TNumber* B) {
    Check(BN_mul(Out, A, B, Ctx()), "BN_mul");
}

void Gcd(TNumber* Out, const TNumber* A, const TNumber* B) {
    Check(BN_gcd(Out, A, B, Ctx()), "BN_gcd");
}

void Div(TNumber* Out, const TNumber* A, const TNumber* B) {
    Check(BN_div(Out, nullptr, A, B, Ctx()), "BN_div");
}

bool ModInverse(TNumber* Out, const TNumber* A, const TNumber* M) {
    // The modulus is secret (it gives away the factors), hence the constant-time flag on a copy.
    TBignum Modulus = NewBignum();
    Copy(Modulus.get(), M);
    BN_set_flags(Modulus.get(), BN_FLG_CONSTTIME);
    if (BN_mod_inverse(Out, A, Modulus.get(), Ctx()))
        return true;
    if (ERR_GET_REASON(ERR_peek_last_error()) != BN_R_NO_INVERSE)
        RaiseBnError("BN_mod_inverse");
    ERR_clear_error();
    return false;
}

void FromBytes(TNumber* Out, std::span<const Byte> BigEndian) {
    Check(BN_bin2bn(BigEndian.data(), static_cast<int>(BigEndian.size()), Out) != nullptr, "BN_bin2bn");
}

std::vector<Byte> ToBytes(const TNumber* N) {
    std::vector<Byte> Bytes(static_cast<std::size_t>(BN_num_bytes(N)));
    BN_bn2bin(N, Bytes.data());
    return Bytes;
}

bool ToLittleEndian(const TNumber* N, std::span<Byte> Out) {
    return BN_bn2lebinpad(N, Out.data(), static_cast<int>(Out.size())) >= 0;
}

void RandomBytes(std::span<Byte> Out) {
    if (!Out.empty() && RAND_priv_bytes(Out.data(), static_cast<int>(Out.size())) != 1)
        throw ECrCryptoError("The random number generator failed (" + TakeOpenSSLError() + ")");
}

// OpenSSL's private generator is a deterministic one, reseeded from the system and cheap to ask:
// the bases come from it as the secrets do.
void RandomPublicBytes(std::span<Byte> Out) {
    RandomBytes(Out);
}

struct TSecretRandom::TState {};

// Nothing of its own: every start comes from OpenSSL's private generator.
TSecretRandom::TSecretRandom() : FState(nullptr) {}

TSecretRandom::~TSecretRandom() {
    delete FState;
}

void TSecretRandom::PrimeStart(TNumber* Out, int Bits) {
    Check(BN_priv_rand_ex(Out, Bits, BN_RAND_TOP_TWO, BN_RAND_BOTTOM_ODD, 0, Ctx()), "BN_priv_rand_ex");
}

struct TModulus::TState {
    BN_MONT_CTX* Mont = nullptr;
    const BIGNUM* W = nullptr;
};

TModulus::TModulus() : FState(new TState) {
    FState->Mont = BN_MONT_CTX_new();
    if (!FState->Mont) {
        delete FState;
        RaiseBnError("BN_MONT_CTX_new");
    }
}

TModulus::~TModulus() {
    BN_MONT_CTX_free(FState->Mont);
    delete FState;
}

void TModulus::Set(const TNumber* W) {
    Check(BN_MONT_CTX_set(FState->Mont, W, Ctx()), "BN_MONT_CTX_set");
    FState->W = W;
}

void TModulus::PowConstTime(TNumber* Y, const TNumber* Base, const TNumber* Exponent) {
    Check(BN_mod_exp_mont_consttime(Y, Base, Exponent, FState->W, Ctx(), FState->Mont),
          "BN_mod_exp_mont_consttime");
}

// Two Montgomery multiplications, Y * Y / R and then that times R^2 / R, cost a third of one
// BN_mod_mul, which divides.
void TModulus::Square(TNumber* Y) {
    Check(BN_mod_mul_montgomery(Y, Y, Y, FState->Mont, Ctx()) && BN_to_montgomery(Y, Y, FState->Mont, Ctx()),
          "BN_mod_mul_montgomery");
}

} // namespace Bn

// ---------------------------------------------------------------------------------------------------

namespace {

struct TKdfDeleter {
    void operator()(EVP_KDF* Kdf) const { EVP_KDF_free(Kdf); }
    void operator()(EVP_KDF_CTX* Ctx) const { EVP_KDF_CTX_free(Ctx); }
};

[[noreturn]] void RaiseKdfError(const char* What) {
    throw ECrCryptoError(std::string(What) + " (" + TakeOpenSSLError() + ")");
}

} // namespace

bool ScryptBlockSizeSupported(std::uint32_t R) {
    return R > 0;
}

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
        RaiseKdfError("The scrypt key derivation is not available");
    std::unique_ptr<EVP_KDF_CTX, TKdfDeleter> Ctx(EVP_KDF_CTX_new(Kdf.get()));
    if (!Ctx)
        RaiseKdfError("Cannot create the scrypt key derivation context");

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

    std::vector<Byte> Derived(Out.size());
    const bool Ok = EVP_KDF_derive(Ctx.get(), Derived.data(), Derived.size(), Params) == 1;
    if (Ok)
        std::memcpy(Out.data(), Derived.data(), Out.size());
    OPENSSL_cleanse(Derived.data(), Derived.size());
    if (!Ok)
        RaiseKdfError("The scrypt key derivation failed");
}

} // namespace Cr::Runtime
