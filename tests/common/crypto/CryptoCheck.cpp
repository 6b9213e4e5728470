// The library-independent half of the checks: written on TBigNumber, whose arithmetic the library
// file of the build (openssl/ or gcrypt/) provides.
#include "crypto/CryptoCheck.h"

#include <ostream>
#include <stdexcept>
#include <utility>

namespace CryptoCheck {

// What a number's holder does whatever library holds it; the library's files make and free it.
TBigNumber::TBigNumber(const TBigNumber& Other) : TBigNumber(Other.FNumber) {}

TBigNumber::TBigNumber(TBigNumber&& Other) noexcept : FNumber(std::exchange(Other.FNumber, nullptr)) {}

TBigNumber& TBigNumber::operator=(TBigNumber Other) noexcept {
    std::swap(FNumber, Other.FNumber);
    return *this;
}

namespace {

// Text in Base (10 or 16), digit by digit; nothing but digits of that base, at least one.
TBigNumber FromDigits(const std::string& Text, unsigned Base) {
    if (Text.empty())
        throw std::invalid_argument("no digits");
    TBigNumber Number;
    for (char C : Text) {
        unsigned Digit = 16;
        if (C >= '0' && C <= '9')
            Digit = unsigned(C - '0');
        else if (C >= 'A' && C <= 'F')
            Digit = unsigned(C - 'A' + 10);
        else if (C >= 'a' && C <= 'f')
            Digit = unsigned(C - 'a' + 10);
        if (Digit >= Base)
            throw std::invalid_argument("not a number in base " + std::to_string(Base) + ": " + Text);
        Number = Number * Base + Digit;
    }
    return Number;
}

} // namespace

TBigNumber TBigNumber::FromHex(const std::string& Text) {
    return FromDigits(Text, 16);
}

TBigNumber TBigNumber::FromDecimal(const std::string& Text) {
    return FromDigits(Text, 10);
}

std::string TBigNumber::ToHex() const {
    static const char Digits[] = "0123456789ABCDEF";
    std::string Hex;
    for (Byte B : ToBytes()) {
        Hex += Digits[B >> 4];
        Hex += Digits[B & 15];
    }
    if (Hex.empty())
        return "0";
    return Hex[0] == '0' ? Hex.substr(1) : Hex;
}

TBigNumber TBigNumber::PowerOfTwo(int Exponent) {
    if (Exponent < 0)
        throw std::domain_error("a negative power of two");
    std::vector<Byte> Bytes(std::size_t(Exponent / 8 + 1), 0);
    Bytes[0] = Byte(1u << (Exponent % 8));
    return FromBytes(Bytes);
}

std::ostream& operator<<(std::ostream& Out, const TBigNumber& Number) {
    return Out << "0x" << Number.ToHex();
}

TBigNumber Lcm(const TBigNumber& A, const TBigNumber& B) {
    return A / Gcd(A, B) * B;
}

bool IsKeyPair(const std::string& Modulus, const std::string& PublicExponent,
               const std::string& PrivateExponent) {
    const TBigNumber N = TBigNumber::FromHex(Modulus), E = TBigNumber::FromHex(PublicExponent),
                     D = TBigNumber::FromHex(PrivateExponent);
    for (std::uint64_t Word : {2ull, 0x1234567ull, 0xFEDCBA9ull}) {
        const TBigNumber M = TBigNumber(Word) % N;
        if (PowMod(PowMod(M, E, N), D, N) != M)
            return false;
    }
    return true;
}

} // namespace CryptoCheck
