// The checks' arithmetic, random numbers and scrypt on libgcrypt (the Windows build). libgcrypt's
// functions take their inputs as non-const handles but do not change them.
#include "crypto/CryptoCheck.h"

#include <gcrypt.h>

#include <stdexcept>
#include <utility>

namespace CryptoCheck {

namespace {

// libgcrypt wants its version checked before the first use; the runtime finishes its initialisation
// when it first needs the library.
gcry_mpi_t New() {
    static const bool Ready = gcry_check_version(GCRYPT_VERSION) != nullptr;
    if (!Ready)
        throw std::runtime_error("libgcrypt is older than the version the checks were built with");
    return gcry_mpi_new(0);
}

gcry_mpi_t M(const TNative* N) {
    return const_cast<gcry_mpi_t>(N);
}

void Check(gcry_error_t Error, const char* What) {
    if (Error != 0)
        throw std::runtime_error(std::string(What) + " failed (" + gcry_strerror(Error) + ")");
}

void CheckDivisor(const TBigNumber& B) {
    if (gcry_mpi_cmp_ui(M(B.Native()), 0) == 0)
        throw std::domain_error("division by zero");
}

} // namespace

TBigNumber::TBigNumber(std::uint64_t Value) : FNumber(New()) {
    // unsigned long has 32 bits on Windows: the high half goes in separately.
    gcry_mpi_set_ui(FNumber, static_cast<unsigned long>(Value >> 32));
    gcry_mpi_lshift(FNumber, FNumber, 32);
    gcry_mpi_add_ui(FNumber, FNumber, static_cast<unsigned long>(Value & 0xFFFFFFFFu));
}

TBigNumber::TBigNumber(const TNative* Number) : FNumber(New()) {
    gcry_mpi_set(FNumber, M(Number));
}

TBigNumber::~TBigNumber() {
    gcry_mpi_release(FNumber);
}

TBigNumber TBigNumber::FromBytes(std::span<const Byte> BigEndian) {
    TBigNumber N;
    if (BigEndian.empty())
        return N;
    gcry_mpi_t Scanned = nullptr;
    Check(gcry_mpi_scan(&Scanned, GCRYMPI_FMT_USG, BigEndian.data(), BigEndian.size(), nullptr),
          "gcry_mpi_scan");
    gcry_mpi_set(N.FNumber, Scanned);
    gcry_mpi_release(Scanned);
    return N;
}

std::vector<Byte> TBigNumber::ToBytes() const {
    if (gcry_mpi_cmp_ui(FNumber, 0) == 0)
        return {};
    std::size_t Size = 0;
    Check(gcry_mpi_print(GCRYMPI_FMT_USG, nullptr, 0, &Size, FNumber), "gcry_mpi_print");
    std::vector<Byte> Bytes(Size);
    Check(gcry_mpi_print(GCRYMPI_FMT_USG, Bytes.data(), Bytes.size(), &Size, FNumber), "gcry_mpi_print");
    Bytes.resize(Size);
    return Bytes;
}

// The checks' random numbers are no secrets: they come from libgcrypt's nonce generator, which does
// not compete for the entropy that the runtime's key generation draws (on Windows each draw of the
// stronger levels polls the system, for milliseconds).
TBigNumber TBigNumber::RandomBelow(const TBigNumber& Limit) {
    CheckDivisor(Limit);
    TBigNumber N;
    // Numbers of Limit's bit length until one lies below it: at most two draws on average.
    do
        gcry_mpi_randomize(N.FNumber, gcry_mpi_get_nbits(Limit.FNumber), GCRY_WEAK_RANDOM);
    while (N >= Limit);
    return N;
}

TBigNumber TBigNumber::RandomWithTopTwoBits(int Bits) {
    if (Bits < 2)
        throw std::domain_error("fewer than two bits");
    TBigNumber N;
    gcry_mpi_randomize(N.FNumber, unsigned(Bits), GCRY_WEAK_RANDOM);
    gcry_mpi_set_highbit(N.FNumber, unsigned(Bits - 1));
    gcry_mpi_set_bit(N.FNumber, unsigned(Bits - 2));
    return N;
}

int TBigNumber::Bits() const {
    return static_cast<int>(gcry_mpi_get_nbits(FNumber));
}

bool TBigNumber::Bit(int Index) const {
    return gcry_mpi_test_bit(FNumber, unsigned(Index)) != 0;
}

std::uint32_t TBigNumber::ModWord(std::uint32_t Divisor) const {
    const TBigNumber Rest = *this % Divisor;
    unsigned int Value = 0;
    Check(gcry_mpi_get_ui(&Value, Rest.FNumber), "gcry_mpi_get_ui");
    return Value;
}

bool TBigNumber::IsProbablePrime() const {
    const gcry_error_t Error = gcry_prime_check(FNumber, 0);
    if (gcry_err_code(Error) == GPG_ERR_NO_PRIME)
        return false;
    Check(Error, "gcry_prime_check");
    return true;
}

TBigNumber operator+(const TBigNumber& A, const TBigNumber& B) {
    TBigNumber R;
    gcry_mpi_add(R.FNumber, A.FNumber, B.FNumber);
    return R;
}

TBigNumber operator-(const TBigNumber& A, const TBigNumber& B) {
    if (A < B)
        throw std::domain_error("a negative difference");
    TBigNumber R;
    gcry_mpi_sub(R.FNumber, A.FNumber, B.FNumber);
    return R;
}

TBigNumber operator*(const TBigNumber& A, const TBigNumber& B) {
    TBigNumber R;
    gcry_mpi_mul(R.FNumber, A.FNumber, B.FNumber);
    return R;
}

TBigNumber operator/(const TBigNumber& A, const TBigNumber& B) {
    CheckDivisor(B);
    TBigNumber R;
    gcry_mpi_div(R.FNumber, nullptr, A.FNumber, B.FNumber, 0);
    return R;
}

TBigNumber operator%(const TBigNumber& A, const TBigNumber& B) {
    CheckDivisor(B);
    TBigNumber R;
    gcry_mpi_mod(R.FNumber, A.FNumber, B.FNumber);
    return R;
}

TBigNumber Gcd(const TBigNumber& A, const TBigNumber& B) {
    TBigNumber R;
    gcry_mpi_gcd(R.FNumber, A.FNumber, B.FNumber);
    return R;
}

TBigNumber PowMod(const TBigNumber& Base, const TBigNumber& Exponent, const TBigNumber& Modulus) {
    CheckDivisor(Modulus);
    TBigNumber R;
    gcry_mpi_powm(R.FNumber, Base.FNumber, Exponent.FNumber, Modulus.FNumber);
    return R;
}

TBigNumber ModInverse(const TBigNumber& A, const TBigNumber& Modulus) {
    CheckDivisor(Modulus);
    TBigNumber R;
    if (!gcry_mpi_invm(R.FNumber, A.FNumber, Modulus.FNumber))
        throw std::domain_error("no inverse");
    return R;
}

std::strong_ordering operator<=>(const TBigNumber& A, const TBigNumber& B) {
    return gcry_mpi_cmp(A.FNumber, B.FNumber) <=> 0;
}

std::array<Byte, 33> CVDKey(const std::string& Passphrase) {
    static const std::string Salt = "Cryvane CVD key";
    std::array<Byte, 33> Key{};
    static const char Empty = 0;
    if (gcry_kdf_derive(Passphrase.empty() ? &Empty : Passphrase.data(), Passphrase.size(), GCRY_KDF_SCRYPT,
                        32768, Salt.data(), Salt.size(), 1, Key.size(), Key.data()) != 0)
        throw std::runtime_error("scrypt failed");
    return Key;
}

} // namespace CryptoCheck
