// Independent checks of what the runtime package makes, computed with the build's crypto library
// directly (OpenSSL on Linux, libgcrypt on Windows), never through the runtime's own code. The
// library-specific half is one file a library (openssl/, gcrypt/: CMake picks the folder of
// CR_CRYPTO_BACKEND); everything written on top of TBigNumber is shared by both.
#pragma once

#include "CrBackend.h"
#include "System.h"

#include <array>
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace CryptoCheck {

// The library's own number type, which is also the runtime's: numbers are handed to the runtime's
// internal functions as they are, and the runtime's results are read without conversion.
using TNative = Cr::Runtime::TNumber;

// A non-negative whole number held and computed on by the library. Every operation raises
// std::runtime_error when the library fails, and std::domain_error for a result that would be
// negative or a division by zero.
class TBigNumber {
public:
    TBigNumber() : TBigNumber(std::uint64_t(0)) {}
    TBigNumber(std::uint64_t Value);
    // A copy of a number the runtime made.
    explicit TBigNumber(const TNative* Number);
    TBigNumber(const TBigNumber& Other);
    TBigNumber(TBigNumber&& Other) noexcept;
    TBigNumber& operator=(TBigNumber Other) noexcept;
    ~TBigNumber();

    // The unsigned big-endian bytes, and back; ToBytes leaves out leading zero bytes (none for 0).
    static TBigNumber FromBytes(std::span<const Byte> BigEndian);
    std::vector<Byte> ToBytes() const;
    // Text of hexadecimal (either case) or decimal digits only, at least one; std::invalid_argument
    // for any other text.
    static TBigNumber FromHex(const std::string& Text);
    static TBigNumber FromDecimal(const std::string& Text);
    // Upper-case hexadecimal digits without a prefix or leading zeros ("0" for zero).
    std::string ToHex() const;

    static TBigNumber PowerOfTwo(int Exponent);
    // A uniform random number in [0, Limit), Limit above 0.
    static TBigNumber RandomBelow(const TBigNumber& Limit);
    // A random number of exactly Bits bits (2 or more) whose top two bits are set.
    static TBigNumber RandomWithTopTwoBits(int Bits);

    // The number for the runtime's functions to read, or to write their result to.
    TNative* Native() { return FNumber; }
    const TNative* Native() const { return FNumber; }

    int Bits() const;
    bool Bit(int Index) const;
    bool IsOdd() const { return Bit(0); }
    std::uint32_t ModWord(std::uint32_t Divisor) const;
    // A probabilistic primality test of the library's own, for at most 2^-80 of error.
    bool IsProbablePrime() const;

    friend TBigNumber operator+(const TBigNumber& A, const TBigNumber& B);
    friend TBigNumber operator-(const TBigNumber& A, const TBigNumber& B);
    friend TBigNumber operator*(const TBigNumber& A, const TBigNumber& B);
    // Rounded down.
    friend TBigNumber operator/(const TBigNumber& A, const TBigNumber& B);
    friend TBigNumber operator%(const TBigNumber& A, const TBigNumber& B);
    friend TBigNumber Gcd(const TBigNumber& A, const TBigNumber& B);
    // Base^Exponent mod Modulus.
    friend TBigNumber PowMod(const TBigNumber& Base, const TBigNumber& Exponent, const TBigNumber& Modulus);
    // A^-1 mod Modulus; std::domain_error when A has no inverse modulo Modulus.
    friend TBigNumber ModInverse(const TBigNumber& A, const TBigNumber& Modulus);
    friend std::strong_ordering operator<=>(const TBigNumber& A, const TBigNumber& B);
    friend bool operator==(const TBigNumber& A, const TBigNumber& B) { return (A <=> B) == 0; }

private:
    TNative* FNumber;
};

// Shown in hexadecimal, as GoogleTest prints the values of a failed comparison.
std::ostream& operator<<(std::ostream& Out, const TBigNumber& Number);

TBigNumber Lcm(const TBigNumber& A, const TBigNumber& B);

// scrypt of Passphrase with the documented parameters of GenerateCVDKey: salt "Cryvane CVD key",
// N = 32768, r = 8, p = 1, 33 bytes.
std::array<Byte, 33> CVDKey(const std::string& Passphrase);

// Whether the hexadecimal texts (n, e) and (n, d) undo each other: (m^e)^d = m mod n for a few m.
bool IsKeyPair(const std::string& Modulus, const std::string& PublicExponent,
               const std::string& PrivateExponent);

} // namespace CryptoCheck
