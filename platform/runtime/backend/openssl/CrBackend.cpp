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

#include <algorithm>
#include <array>
#include <cstdint>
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
    // The queue belongs to the thread and keeps entries until they are taken, so leftovers of this
    // failure would otherwise turn up as the reason of a later one.
    ERR_clear_error();
    return Reason;
}

[[noreturn]] void RaiseBnError(const char* What) {
    throw ECrCryptoError("RSA key generation: " + std::string(What) + " failed (" + TakeOpenSSLError() + ")");
}

// Treats only 0 as failure, which suits calls that return 1 or 0. Pointer results are compared
// with nullptr first, and calls that can report failure with another value, such as BN_mod_word,
// are tested at their own call sites.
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

// ---------------------------------------------------------------------------------------------------
// A constant-time gcd for numbers of up to 512 bits: the divsteps of Bernstein and Yang ("Fast
// constant-time gcd computation and modular inversion", 2019), 62 at a time on the low words, each
// batch then applied to the whole numbers as a 2 x 2 matrix. BN_gcd is constant-time too, but its
// steps go through the bignum layer one at a time: for the two 512-bit numbers of a 1024-bit key it
// takes about 60 us, this about 8. It needs 128-bit products; without them BN_gcd does it all.

#if defined(__SIZEOF_INT128__)
#define CR_DIVSTEPS_GCD 1

namespace {

using TLimb = std::int64_t;
constexpr int GcdLimbs = 9; // 62-bit limbs: 558 bits, room for 512-bit numbers and a sign
constexpr int GcdMaxBits = 512;
// Bernstein and Yang's bound for d-bit inputs is (49 d + 57) / 17 divsteps: 1,479 for 512 bits.
constexpr int GcdBatches = 25;
constexpr std::uint64_t Mask62 = (std::uint64_t(1) << 62) - 1;

struct TTransition {
    TLimb U, V, Q, R;
};

// 62 divsteps on the low words of f (odd) and g, without a branch on their bits: after them,
// 2^62 (f', g') = (U f + V g, Q f + R g). Returns the new delta.
TLimb Divsteps62(TLimb Delta, std::uint64_t F, std::uint64_t G, TTransition& T) {
    TLimb U = 1, V = 0, Q = 0, R = 1;
    for (int I = 0; I < 62; ++I) {
        const std::uint64_t GOdd = 0 - (G & 1);
        // delta > 0 and g odd: (delta, f, g) becomes (-delta, g, -f) before the common step below.
        const std::uint64_t Swap = GOdd & static_cast<std::uint64_t>((-Delta) >> 63);
        const auto S = static_cast<TLimb>(Swap);
        const std::uint64_t NewF = (F & ~Swap) | (G & Swap), NewG = (G & ~Swap) | ((0 - F) & Swap);
        const TLimb NewU = (U & ~S) | (Q & S), NewV = (V & ~S) | (R & S);
        const TLimb NewQ = (Q & ~S) | (-U & S), NewR = (R & ~S) | (-V & S);
        Delta = (Delta ^ S) - S;
        F = NewF;
        G = NewG;
        U = NewU;
        V = NewV;
        Q = NewQ;
        R = NewR;
        // g odd: g += f; then g is even and halves, and f's row doubles to keep the scale.
        const auto Odd = static_cast<TLimb>(GOdd);
        G += F & GOdd;
        Q += U & Odd;
        R += V & Odd;
        G >>= 1;
        U *= 2;
        V *= 2;
        ++Delta;
    }
    T = {U, V, Q, R};
    return Delta;
}

// (f, g) = (U f + V g, Q f + R g) / 2^62, exactly; limbs 0 to 7 in [0, 2^62), the last signed.
void ApplyTransition(TLimb* F, TLimb* G, const TTransition& T) {
    using TWide = __int128;
    TWide CF = TWide(T.U) * F[0] + TWide(T.V) * G[0];
    TWide CG = TWide(T.Q) * F[0] + TWide(T.R) * G[0];
    CF >>= 62;
    CG >>= 62;
    for (int I = 1; I < GcdLimbs; ++I) {
        CF += TWide(T.U) * F[I] + TWide(T.V) * G[I];
        CG += TWide(T.Q) * F[I] + TWide(T.R) * G[I];
        F[I - 1] = static_cast<TLimb>(static_cast<std::uint64_t>(CF) & Mask62);
        G[I - 1] = static_cast<TLimb>(static_cast<std::uint64_t>(CG) & Mask62);
        CF >>= 62;
        CG >>= 62;
    }
    F[GcdLimbs - 1] = static_cast<TLimb>(CF);
    G[GcdLimbs - 1] = static_cast<TLimb>(CG);
}

// The 64-bit words of a number below 2^576, little end first.
using TWords = std::array<std::uint64_t, GcdLimbs>;

void ToLimbs(const BIGNUM* N, TLimb* Limbs) {
    std::array<unsigned char, 8 * GcdLimbs> Bytes{};
    Check(BN_bn2lebinpad(N, Bytes.data(), static_cast<int>(Bytes.size())) >= 0, "BN_bn2lebinpad");
    TWords Words{};
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Words[I / 8] |= std::uint64_t(Bytes[I]) << (8 * (I % 8));
    for (int I = 0; I < GcdLimbs; ++I) {
        const int Word = 62 * I / 64, Shift = 62 * I % 64;
        std::uint64_t Limb = Words[Word] >> Shift;
        if (Shift > 2 && Word + 1 < GcdLimbs)
            Limb |= Words[Word + 1] << (64 - Shift);
        Limbs[I] = static_cast<TLimb>(Limb & Mask62);
    }
    Cleanse(Bytes.data(), Bytes.size());
    Cleanse(Words.data(), sizeof Words);
}

// Limbs of a non-negative number, all of them in [0, 2^62).
void FromLimbs(const TLimb* Limbs, BIGNUM* N) {
    TWords Words{};
    for (int I = 0; I < GcdLimbs; ++I) {
        const int Word = 62 * I / 64, Shift = 62 * I % 64;
        const auto Limb = static_cast<std::uint64_t>(Limbs[I]);
        Words[Word] |= Limb << Shift;
        if (Shift > 2 && Word + 1 < GcdLimbs)
            Words[Word + 1] |= Limb >> (64 - Shift);
    }
    std::array<unsigned char, 8 * GcdLimbs> Bytes;
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = static_cast<unsigned char>(Words[I / 8] >> (8 * (I % 8)));
    Check(BN_lebin2bn(Bytes.data(), static_cast<int>(Bytes.size()), N) != nullptr, "BN_lebin2bn");
    Cleanse(Bytes.data(), Bytes.size());
    Cleanse(Words.data(), sizeof Words);
}

// Out = gcd(A, B) for an odd A and any B, both below 2^512.
void OddGcd(BIGNUM* Out, const BIGNUM* A, const BIGNUM* B) {
    TLimb F[GcdLimbs], G[GcdLimbs];
    ToLimbs(A, F);
    ToLimbs(B, G);
    TLimb Delta = 1;
    for (int Batch = 0; Batch < GcdBatches; ++Batch) {
        TTransition T;
        Delta = Divsteps62(Delta, static_cast<std::uint64_t>(F[0]) | static_cast<std::uint64_t>(F[1]) << 62,
                           static_cast<std::uint64_t>(G[0]) | static_cast<std::uint64_t>(G[1]) << 62, T);
        ApplyTransition(F, G, T);
    }
    // g is 0 now and f is the gcd or its negative: negate without a branch.
    const TLimb Negative = F[GcdLimbs - 1] >> 63;
    TLimb Carry = Negative & 1;
    for (int I = 0; I < GcdLimbs; ++I) {
        TLimb Limb = (F[I] ^ (I < GcdLimbs - 1 ? Negative & static_cast<TLimb>(Mask62) : Negative)) + Carry;
        if (I < GcdLimbs - 1) {
            Carry = static_cast<TLimb>(static_cast<std::uint64_t>(Limb) >> 62);
            Limb &= static_cast<TLimb>(Mask62);
        }
        F[I] = Limb;
    }
    FromLimbs(F, Out);
    Cleanse(F, sizeof F);
    Cleanse(G, sizeof G);
}

int TrailingZeros(const BIGNUM* N) {
    int Zeros = 0;
    while (!BN_is_bit_set(N, Zeros))
        ++Zeros;
    return Zeros;
}

} // namespace
#endif

TBnCtx NewBnCtx() {
    TBnCtx Context(BN_CTX_new());
    if (!Context)
        RaiseBnError("BN_CTX_new");
    return Context;
}

// The new number is zero and owned by the caller; failure throws, so callers need no null test.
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
    // Where BN_ULONG has 32 bits, this cast keeps only the low half and the block below adds the
    // rest: 0x100000005 is added as 5, then as 1 shifted left by 32. With 64 bits one call does it
    // all.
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
    // The all-ones word reports an error such as a zero divisor. It cannot be a real residue,
    // since that is below Divisor and so at most 0xFFFFFFFE.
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
    // Subtracts the smaller from the larger, so the result is never negative: 5 and 9 give 4 in
    // either order.
    Check(BN_cmp(A, B) >= 0 ? BN_sub(Out, A, B) : BN_sub(Out, B, A), "BN_sub");
}

void Mul(TNumber* Out, const TNumber* A, const TNumber* B) {
    Check(BN_mul(Out, A, B, Ctx()), "BN_mul");
}

// The divsteps above for numbers up to 512 bits (the two of a key at most), BN_gcd for the others.
// The powers of two in A and B are taken out and put back outside constant time: the Miller-Rabin
// rounds on a prime p already take as many steps as p - 1 has factors of two.
void Gcd(TNumber* Out, const TNumber* A, const TNumber* B) {
#if defined(CR_DIVSTEPS_GCD)
    if (BN_is_zero(A) || BN_is_zero(B) || BN_num_bits(A) > GcdMaxBits || BN_num_bits(B) > GcdMaxBits) {
        Check(BN_gcd(Out, A, B, Ctx()), "BN_gcd");
        return;
    }
    const int ZerosA = TrailingZeros(A), ZerosB = TrailingZeros(B);
    TBignum OddA = NewBignum();
    Check(BN_rshift(OddA.get(), A, ZerosA), "BN_rshift");
    OddGcd(Out, OddA.get(), B);
    Check(BN_lshift(Out, Out, std::min(ZerosA, ZerosB)), "BN_lshift");
#else
    Check(BN_gcd(Out, A, B, Ctx()), "BN_gcd");
#endif
}

void Div(TNumber* Out, const TNumber* A, const TNumber* B) {
    // Only the quotient is kept; the null argument discards the remainder, so 17 by 5 gives 3. A
    // zero B throws.
    Check(BN_div(Out, nullptr, A, B, Ctx()), "BN_div");
}

// Returns false when A and M share a factor: 3 modulo 7 gives 5, but 2 modulo 4 has no inverse.
bool ModInverse(TNumber* Out, const TNumber* A, const TNumber* M) {
    // The modulus is secret (it gives away the factors), hence the constant-time flag on a copy.
    TBignum Modulus = NewBignum();
    Copy(Modulus.get(), M);
    BN_set_flags(Modulus.get(), BN_FLG_CONSTTIME);
    if (BN_mod_inverse(Out, A, Modulus.get(), Ctx()))
        return true;
    // Peeking leaves the entry queued, so RaiseBnError can still report it if the cause is
    // anything but a missing inverse.
    if (ERR_GET_REASON(ERR_peek_last_error()) != BN_R_NO_INVERSE)
        RaiseBnError("BN_mod_inverse");
    // A missing inverse is an ordinary answer here, so its entry must not linger for the next
    // error report.
    ERR_clear_error();
    return false;
}

void FromBytes(TNumber* Out, std::span<const Byte> BigEndian) {
    Check(BN_bin2bn(BigEndian.data(), static_cast<int>(BigEndian.size()), Out) != nullptr, "BN_bin2bn");
}

// The result is big-endian without leading zeros: 256 gives 01 00, and zero gives an empty vector.
std::vector<Byte> ToBytes(const TNumber* N) {
    std::vector<Byte> Bytes(static_cast<std::size_t>(BN_num_bytes(N)));
    BN_bn2bin(N, Bytes.data());
    return Bytes;
}

bool ToLittleEndian(const TNumber* N, std::span<Byte> Out) {
    // Pads with zeros at the high end, so 258 in four bytes becomes 02 01 00 00. A number too long
    // for Out makes OpenSSL return -1, hence false.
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

// Mont is owned and freed by the destructor. W is only borrowed: the number given to Set must stay
// alive and unchanged while the modulus is in use.
struct TModulus::TState {
    BN_MONT_CTX* Mont = nullptr;
    const BIGNUM* W = nullptr;
};

TModulus::TModulus() : FState(new TState) {
    FState->Mont = BN_MONT_CTX_new();
    if (!FState->Mont) {
        // A constructor that throws gets no destructor call, so the state is deleted by hand.
        delete FState;
        RaiseBnError("BN_MONT_CTX_new");
    }
}

TModulus::~TModulus() {
    BN_MONT_CTX_free(FState->Mont);
    delete FState;
}

// Must come before PowConstTime and Square. The Montgomery values are computed once here and
// reused by each exponentiation; they exist only for an odd modulus.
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
    // Converting an out-of-range floating value to an integer is undefined, so the limit
    // saturates. N = 16384, R = 8, P = 1 gives 17828864 bytes.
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
    // The array holds the addresses of N, R, P and MaxMem, not their values, so these must live
    // until the derivation returns.
    OSSL_PARAM Params[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD, Bytes(Password), Password.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, Bytes(Salt), Salt.size()),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &N),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &R),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &P),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &MaxMem),
        OSSL_PARAM_construct_end(),
    };

    // Deriving into a scratch buffer leaves Out untouched on failure; the buffer is wiped on both
    // paths before the error is thrown.
    std::vector<Byte> Derived(Out.size());
    const bool Ok = EVP_KDF_derive(Ctx.get(), Derived.data(), Derived.size(), Params) == 1;
    if (Ok)
        std::memcpy(Out.data(), Derived.data(), Out.size());
    OPENSSL_cleanse(Derived.data(), Derived.size());
    if (!Ok)
        RaiseKdfError("The scrypt key derivation failed");
}

} // namespace Cr::Runtime
