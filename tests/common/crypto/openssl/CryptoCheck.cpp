// The checks' arithmetic, random numbers and scrypt on OpenSSL's libcrypto (the Linux build).
#include "crypto/CryptoCheck.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace CryptoCheck {

namespace {

// Turns the success values of libcrypto calls, where zero means failure, into exceptions. Calls
// that report errors differently are first reduced to a condition by the caller.
void Check(int Ok, const char* What) {
    if (!Ok) {
        char Reason[256] = "no reason given";
        // ERR_get_error takes the oldest queued error. The queue belongs to the thread and
        // outlives the call, so the rest is cleared afterwards; otherwise a later failure would be
        // reported with this one's reason.
        if (unsigned long Code = ERR_get_error())
            ERR_error_string_n(Code, Reason, sizeof Reason);
        ERR_clear_error();
        throw std::runtime_error(std::string(What) + " failed (" + Reason + ")");
    }
}

BIGNUM* New() {
    BIGNUM* N = BN_new();
    Check(N != nullptr, "BN_new");
    return N;
}

// One context for the temporaries of the calls on this thread.
BN_CTX* Ctx() {
    // A BN_CTX must not be used by two threads at once, hence one per thread, freed when the
    // thread ends.
    thread_local std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> Context(BN_CTX_new(), &BN_CTX_free);
    Check(Context != nullptr, "BN_CTX_new");
    return Context.get();
}

// Called before the library divides or reduces, so that a zero divisor surfaces as
// std::domain_error and not as the std::runtime_error of Check.
void CheckDivisor(const TBigNumber& B) {
    if (BN_is_zero(B.Native()))
        throw std::domain_error("division by zero");
}

} // namespace

// For 0x100000002 the high half 1 is set, shifted to 0x100000000, and the low half 2 is added. The
// chain of && stops at the first step that fails.
TBigNumber::TBigNumber(std::uint64_t Value) : FNumber(New()) {
    static_assert(sizeof(BN_ULONG) >= sizeof(std::uint32_t));
    // BN_ULONG has 32 bits on some targets: the high half goes in separately.
    Check(BN_set_word(FNumber, static_cast<BN_ULONG>(Value >> 32)) && BN_lshift(FNumber, FNumber, 32) &&
              BN_add_word(FNumber, static_cast<BN_ULONG>(Value & 0xFFFFFFFFu)),
          "BN_set_word");
}

// Makes a deep copy, so the caller keeps ownership of Number. The copy constructor delegates here
// too.
TBigNumber::TBigNumber(const TNative* Number) : FNumber(BN_dup(Number)) {
    Check(FNumber != nullptr, "BN_dup");
}

// A moved-from number holds nullptr, which BN_free accepts and ignores.
TBigNumber::~TBigNumber() {
    BN_free(FNumber);
}

TBigNumber TBigNumber::FromBytes(std::span<const Byte> BigEndian) {
    TBigNumber N;
    Check(BN_bin2bn(BigEndian.data(), static_cast<int>(BigEndian.size()), N.FNumber) != nullptr, "BN_bin2bn");
    return N;
}

// The buffer is sized from the bit length: 0x1FF has 9 bits, so 2 bytes, 01 FF. Zero has no bytes
// and gives an empty vector.
std::vector<Byte> TBigNumber::ToBytes() const {
    std::vector<Byte> Bytes(std::size_t(BN_num_bytes(FNumber)));
    BN_bn2bin(FNumber, Bytes.data());
    return Bytes;
}

TBigNumber TBigNumber::RandomBelow(const TBigNumber& Limit) {
    TBigNumber N;
    Check(BN_rand_range(N.FNumber, Limit.FNumber), "BN_rand_range");
    return N;
}

TBigNumber TBigNumber::RandomWithTopTwoBits(int Bits) {
    TBigNumber N;
    Check(BN_rand(N.FNumber, Bits, BN_RAND_TOP_TWO, BN_RAND_BOTTOM_ANY), "BN_rand");
    return N;
}

int TBigNumber::Bits() const {
    return BN_num_bits(FNumber);
}

bool TBigNumber::Bit(int Index) const {
    return BN_is_bit_set(FNumber, Index) != 0;
}

std::uint32_t TBigNumber::ModWord(std::uint32_t Divisor) const {
    if (Divisor == 0)
        throw std::domain_error("division by zero");
    const BN_ULONG Rest = BN_mod_word(FNumber, Divisor);
    // The all-ones word is BN_mod_word's error value. A true remainder cannot equal it, being
    // smaller than a divisor of at most 0xFFFFFFFF.
    Check(Rest != static_cast<BN_ULONG>(-1), "BN_mod_word");
    return std::uint32_t(Rest);
}

bool TBigNumber::IsProbablePrime() const {
    // The result has three states: 1 for probably prime, 0 for composite and -1 for an error, so a
    // negative value must be caught before it could pass as "composite".
    const int Result = BN_check_prime(FNumber, Ctx(), nullptr);
    Check(Result >= 0, "BN_check_prime");
    return Result == 1;
}

TBigNumber operator+(const TBigNumber& A, const TBigNumber& B) {
    TBigNumber R;
    Check(BN_add(R.FNumber, A.FNumber, B.FNumber), "BN_add");
    return R;
}

TBigNumber operator-(const TBigNumber& A, const TBigNumber& B) {
    // BN_sub would deliver a negative number without complaint, so the order is tested first to
    // keep values non-negative.
    if (A < B)
        throw std::domain_error("a negative difference");
    TBigNumber R;
    Check(BN_sub(R.FNumber, A.FNumber, B.FNumber), "BN_sub");
    return R;
}

TBigNumber operator*(const TBigNumber& A, const TBigNumber& B) {
    TBigNumber R;
    Check(BN_mul(R.FNumber, A.FNumber, B.FNumber, Ctx()), "BN_mul");
    return R;
}

TBigNumber operator/(const TBigNumber& A, const TBigNumber& B) {
    CheckDivisor(B);
    TBigNumber R;
    // The nullptr discards the remainder. With non-negative operands the truncated quotient is the
    // one rounded down: 7 / 2 gives 3.
    Check(BN_div(R.FNumber, nullptr, A.FNumber, B.FNumber, Ctx()), "BN_div");
    return R;
}

TBigNumber operator%(const TBigNumber& A, const TBigNumber& B) {
    CheckDivisor(B);
    TBigNumber R;
    Check(BN_mod(R.FNumber, A.FNumber, B.FNumber, Ctx()), "BN_mod");
    return R;
}

TBigNumber Gcd(const TBigNumber& A, const TBigNumber& B) {
    TBigNumber R;
    Check(BN_gcd(R.FNumber, A.FNumber, B.FNumber, Ctx()), "BN_gcd");
    return R;
}

TBigNumber PowMod(const TBigNumber& Base, const TBigNumber& Exponent, const TBigNumber& Modulus) {
    CheckDivisor(Modulus);
    TBigNumber R;
    Check(BN_mod_exp(R.FNumber, Base.FNumber, Exponent.FNumber, Modulus.FNumber, Ctx()), "BN_mod_exp");
    return R;
}

TBigNumber ModInverse(const TBigNumber& A, const TBigNumber& Modulus) {
    CheckDivisor(Modulus);
    TBigNumber R;
    if (!BN_mod_inverse(R.FNumber, A.FNumber, Modulus.FNumber, Ctx())) {
        // A missing inverse, as for 2 modulo 4, also queues a library error; it is dropped so that
        // the next failing Check does not report it.
        ERR_clear_error();
        throw std::domain_error("no inverse");
    }
    return R;
}

std::strong_ordering operator<=>(const TBigNumber& A, const TBigNumber& B) {
    return BN_cmp(A.FNumber, B.FNumber) <=> 0;
}

std::array<Byte, 33> CVDKey(const std::string& Passphrase) {
    static const std::string Salt = "Cryvane CVD key";
    std::array<Byte, 33> Key{};
    // scrypt needs about 128 * N * r bytes, here 128 * 32768 * 8 = 32 MiB plus a little. That
    // exceeds OpenSSL's default limit of 32 MiB, so 64 MiB is allowed explicitly; with a lower
    // limit the call would fail.
    if (EVP_PBE_scrypt(Passphrase.data(), Passphrase.size(),
                       reinterpret_cast<const unsigned char*>(Salt.data()), Salt.size(), 32768, 8, 1,
                       64 * 1024 * 1024, Key.data(), Key.size()) != 1)
        throw std::runtime_error("scrypt failed");
    return Key;
}

} // namespace CryptoCheck
