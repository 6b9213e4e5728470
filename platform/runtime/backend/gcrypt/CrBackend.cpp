// The runtime's big numbers, random bytes and scrypt on libgcrypt (the Windows build). libgcrypt's
// functions take their inputs as non-const handles but do not change them.
#include "CrBignum.h"
#include "CrHmacDrbg.h"
#include "CrScrypt.h"
#include "Crcipher.h"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>

namespace Cr::Runtime {

namespace {

// libgcrypt logs to standard error, which belongs to the host: its notes (on Windows the entropy
// gatherer's advice to enable disk statistics) are dropped, its warnings and errors kept.
void Log(void*, int Level, const char* Format, va_list Arguments) {
    if (Level == GCRY_LOG_CONT || Level == GCRY_LOG_INFO || Level == GCRY_LOG_DEBUG)
        return;
    std::vfprintf(stderr, Format, Arguments);
}

// libgcrypt must be initialised once before its first use; secure memory is not used, so it is
// switched off rather than left to warn.
void Initialise() {
    static std::once_flag Once;
    std::call_once(Once, [] {
        gcry_set_log_handler(&Log, nullptr);
        if (!gcry_check_version(GCRYPT_VERSION))
            throw ECrCryptoError("libgcrypt is older than the version the runtime was built with");
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

[[noreturn]] void RaiseBnError(const char* What, gcry_error_t Error) {
    throw ECrCryptoError("RSA key generation: " + std::string(What) + " failed (" + gcry_strerror(Error) +
                         ")");
}

gcry_mpi_t M(const TNumber* N) {
    return const_cast<gcry_mpi_t>(N);
}

} // namespace

void TBignumDeleter::operator()(gcry_mpi* Number) const {
    gcry_mpi_release(Number);
}

TBignum NewBignum() {
    Initialise();
    return TBignum(gcry_mpi_new(0));
}

void Cleanse(void* Data, std::size_t Size) {
    // A call through a volatile pointer cannot be dropped as a dead store.
    static void* (*const volatile Fill)(void*, int, std::size_t) = std::memset;
    if (Size > 0)
        Fill(Data, 0, Size);
}

namespace Bn {

void Copy(TNumber* To, const TNumber* From) {
    if (To != From)
        gcry_mpi_set(To, M(From));
}

void SetWord(TNumber* N, std::uint32_t Value) {
    gcry_mpi_set_ui(N, Value);
}

void AddWord(TNumber* N, std::uint64_t Value) {
    gcry_mpi_add_ui(N, N, static_cast<unsigned long>(Value & 0xFFFFFFFFu));
    if (Value >> 32) {
        TBignum High(gcry_mpi_set_ui(nullptr, static_cast<unsigned long>(Value >> 32)));
        gcry_mpi_lshift(High.get(), High.get(), 32);
        gcry_mpi_add(N, N, High.get());
    }
}

void SubWord(TNumber* N, std::uint32_t Value) {
    gcry_mpi_sub_ui(N, N, Value);
}

std::uint32_t ModWord(const TNumber* N, std::uint32_t Divisor) {
    TBignum D(gcry_mpi_set_ui(nullptr, Divisor));
    TBignum R = NewBignum();
    gcry_mpi_mod(R.get(), M(N), D.get());
    unsigned int Value = 0;
    if (gcry_error_t Error = gcry_mpi_get_ui(&Value, R.get()))
        RaiseBnError("gcry_mpi_get_ui", Error);
    return Value;
}

int NumBits(const TNumber* N) {
    return static_cast<int>(gcry_mpi_get_nbits(M(N)));
}

bool IsBitSet(const TNumber* N, int Bit) {
    return gcry_mpi_test_bit(M(N), static_cast<unsigned int>(Bit)) != 0;
}

bool IsOne(const TNumber* N) {
    return gcry_mpi_cmp_ui(M(N), 1) == 0;
}

int Compare(const TNumber* A, const TNumber* B) {
    int C = gcry_mpi_cmp(M(A), M(B));
    return (C > 0) - (C < 0);
}

void RightShift(TNumber* Out, const TNumber* In, int Bits) {
    gcry_mpi_rshift(Out, M(In), static_cast<unsigned int>(Bits));
}

void Sub(TNumber* Out, const TNumber* A, const TNumber* B) {
    gcry_mpi_sub(Out, M(A), M(B));
}

void Distance(TNumber* Out, const TNumber* A, const TNumber* B) {
    if (Compare(A, B) >= 0)
        gcry_mpi_sub(Out, M(A), M(B));
    else
        gcry_mpi_sub(Out, M(B), M(A));
}

void Mul(TNumber* Out, const TNumber* A, const TNumber* B) {
    gcry_mpi_mul(Out, M(A), M(B));
}

void Gcd(TNumber* Out, const TNumber* A, const TNumber* B) {
    gcry_mpi_gcd(Out, M(A), M(B));
}

void Div(TNumber* Out, const TNumber* A, const TNumber* B) {
    gcry_mpi_div(Out, nullptr, M(A), M(B), 0);
}

bool ModInverse(TNumber* Out, const TNumber* A, const TNumber* M_) {
    return gcry_mpi_invm(Out, M(A), M(M_)) != 0;
}

void FromBytes(TNumber* Out, std::span<const Byte> BigEndian) {
    if (BigEndian.empty()) {
        gcry_mpi_set_ui(Out, 0);
        return;
    }
    gcry_mpi_t Scanned = nullptr;
    if (gcry_error_t Error =
            gcry_mpi_scan(&Scanned, GCRYMPI_FMT_USG, BigEndian.data(), BigEndian.size(), nullptr))
        RaiseBnError("gcry_mpi_scan", Error);
    TBignum Owner(Scanned);
    gcry_mpi_swap(Out, Scanned);
}

std::vector<Byte> ToBytes(const TNumber* N) {
    std::vector<Byte> Bytes((gcry_mpi_get_nbits(M(N)) + 7) / 8);
    if (Bytes.empty())
        return Bytes;
    size_t Written = 0;
    if (gcry_error_t Error = gcry_mpi_print(GCRYMPI_FMT_USG, Bytes.data(), Bytes.size(), &Written, M(N)))
        RaiseBnError("gcry_mpi_print", Error);
    Bytes.resize(Written);
    return Bytes;
}

bool ToLittleEndian(const TNumber* N, std::span<Byte> Out) {
    std::vector<Byte> Bytes = ToBytes(N);
    const bool Fits = Bytes.size() <= Out.size();
    if (Fits) {
        std::fill(Out.begin(), Out.end(), Byte(0));
        std::reverse_copy(Bytes.begin(), Bytes.end(), Out.begin());
    }
    Cleanse(Bytes.data(), Bytes.size());
    return Fits;
}

void RandomBytes(std::span<Byte> Out) {
    Initialise();
    if (!Out.empty())
        gcry_randomize(Out.data(), Out.size(), GCRY_VERY_STRONG_RANDOM);
}

// The strong level is libgcrypt's generator for session keys; the very strong one gathers fresh
// entropy on each call, which costs milliseconds a call on Windows.
void RandomPublicBytes(std::span<Byte> Out) {
    Initialise();
    if (!Out.empty())
        gcry_randomize(Out.data(), Out.size(), GCRY_STRONG_RANDOM);
}

struct TSecretRandom::TState {
    std::optional<THmacDrbg> Generator;
};

TSecretRandom::TSecretRandom() : FState(new TState) {}

TSecretRandom::~TSecretRandom() {
    delete FState;
}

void TSecretRandom::PrimeStart(TNumber* Out, int Bits) {
    Initialise();
    if (!FState->Generator) {
        std::array<Byte, 48> Seed;
        RandomBytes(std::span(Seed).first(32));
        RandomPublicBytes(std::span(Seed).subspan(32));
        FState->Generator.emplace(std::span(Seed).first(32), std::span(Seed).subspan(32));
        Cleanse(Seed.data(), Seed.size());
    }
    std::vector<Byte> Bytes(static_cast<std::size_t>((Bits + 7) / 8));
    FState->Generator->Generate(Bytes);
    if (Bits % 8)
        Bytes[0] &= static_cast<Byte>(0xFF >> (8 - Bits % 8));
    FromBytes(Out, Bytes);
    Cleanse(Bytes.data(), Bytes.size());
    gcry_mpi_set_bit(Out, static_cast<unsigned int>(Bits - 1));
    gcry_mpi_set_bit(Out, static_cast<unsigned int>(Bits - 2));
    gcry_mpi_set_bit(Out, 0);
}

struct TModulus::TState {
    const TNumber* W = nullptr;
};

TModulus::TModulus() : FState(new TState) {}

TModulus::~TModulus() {
    delete FState;
}

void TModulus::Set(const TNumber* W) {
    FState->W = W;
}

void TModulus::PowConstTime(TNumber* Y, const TNumber* Base, const TNumber* Exponent) {
    // libgcrypt's exponentiation does the same squarings and multiplications whatever the
    // exponent's bits are.
    gcry_mpi_powm(Y, M(Base), M(Exponent), M(FState->W));
}

void TModulus::Square(TNumber* Y) {
    gcry_mpi_mulm(Y, Y, Y, M(FState->W));
}

} // namespace Bn

// ---------------------------------------------------------------------------------------------------

namespace {

// Out = HMAC-SHA-256(Key, the concatenated Parts).
void Hmac(std::array<Byte, 32>& Out, const std::array<Byte, 32>& Key,
          std::initializer_list<std::span<const Byte>> Parts) {
    gcry_buffer_t Buffers[5] = {};
    Buffers[0].data = const_cast<Byte*>(Key.data());
    Buffers[0].len = Key.size();
    int Count = 1;
    for (std::span<const Byte> Part : Parts) {
        if (Part.empty())
            continue;
        Buffers[Count].data = const_cast<Byte*>(Part.data());
        Buffers[Count].len = Part.size();
        ++Count;
    }
    std::array<Byte, 32> Digest;
    if (gcry_error_t Error =
            gcry_md_hash_buffers(GCRY_MD_SHA256, GCRY_MD_FLAG_HMAC, Digest.data(), Buffers, Count))
        RaiseBnError("gcry_md_hash_buffers", Error);
    Out = Digest;
    Cleanse(Digest.data(), Digest.size());
}

} // namespace

THmacDrbg::THmacDrbg(std::span<const Byte> Entropy, std::span<const Byte> Nonce) {
    Initialise();
    FKey.fill(0x00);
    FValue.fill(0x01);
    Update(Entropy, Nonce);
}

THmacDrbg::~THmacDrbg() {
    Cleanse(FKey.data(), FKey.size());
    Cleanse(FValue.data(), FValue.size());
}

// The update function on the data First || Second.
void THmacDrbg::Update(std::span<const Byte> First, std::span<const Byte> Second) {
    static constexpr Byte Zero[1] = {0x00}, One[1] = {0x01};
    Hmac(FKey, FKey, {FValue, Zero, First, Second});
    Hmac(FValue, FKey, {FValue});
    if (First.empty() && Second.empty())
        return;
    Hmac(FKey, FKey, {FValue, One, First, Second});
    Hmac(FValue, FKey, {FValue});
}

void THmacDrbg::Generate(std::span<Byte> Out) {
    for (std::size_t Done = 0; Done < Out.size(); Done += FValue.size()) {
        Hmac(FValue, FKey, {FValue});
        std::memcpy(Out.data() + Done, FValue.data(), std::min(FValue.size(), Out.size() - Done));
    }
    Update({});
}

// ---------------------------------------------------------------------------------------------------

bool ScryptBlockSizeSupported(std::uint32_t R) {
    return R == 8;
}

void Scrypt(std::span<const Byte> Password, std::span<const Byte> Salt, std::uint64_t N, std::uint32_t R,
            std::uint32_t P, std::span<Byte> Out) {
    Initialise();
    // libgcrypt takes N as an int and derives with any N, a power of two or not, so the parameters
    // are checked here as RFC 7914 states them: N a power of two greater than 1 and below 2^(16 R),
    // p at most (2^32 - 1) * 32 / (128 R).
    if (N < 2 || (N & (N - 1)) != 0 || N > (std::uint64_t(1) << 30))
        throw ECrCryptoError("The scrypt key derivation failed: N = " + std::to_string(N) +
                             " is no power of two from 2 to 2^30");
    if (!ScryptBlockSizeSupported(R))
        throw ECrCryptoError("The scrypt key derivation failed: libgcrypt derives only with r = 8, not " +
                             std::to_string(R));
    if (P == 0 || P > (std::uint64_t(0xFFFFFFFF) * 32) / (128 * R))
        throw ECrCryptoError("The scrypt key derivation failed: p = " + std::to_string(P) +
                             " is out of range");
    if (Out.empty())
        return;
    // A non-null pointer is passed even for an empty string: libgcrypt refuses a null pass phrase.
    static const Byte Empty = 0;
    auto Bytes = [](std::span<const Byte> S) { return S.empty() ? &Empty : S.data(); };
    std::vector<Byte> Derived(Out.size());
    gcry_error_t Error =
        gcry_kdf_derive(Bytes(Password), Password.size(), GCRY_KDF_SCRYPT, static_cast<int>(N), Bytes(Salt),
                        Salt.size(), P, Derived.size(), Derived.data());
    if (!Error)
        std::memcpy(Out.data(), Derived.data(), Out.size());
    Cleanse(Derived.data(), Derived.size());
    if (Error)
        throw ECrCryptoError(std::string("The scrypt key derivation failed (") + gcry_strerror(Error) + ")");
}

} // namespace Cr::Runtime
