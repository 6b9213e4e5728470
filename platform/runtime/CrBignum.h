// The big numbers and random bytes under the RSA key generation, and the scrypt primitive: the small
// layer between the runtime's own logic (the prime search, the key pair, GenerateCVDKey) and the
// crypto library that does the arithmetic. backend/openssl implements it on OpenSSL's libcrypto (the
// Linux build), backend/gcrypt on libgcrypt (the Windows build); CMake picks the folder, whose
// CrBackend.h defines the number type TNumber and its owner TBignum. Internal to the runtime package.
//
// Every function raises ECrCryptoError naming What and the library's reason when the library fails.
// Numbers are non-negative throughout.
#pragma once

#include "CrBackend.h"
#include "System.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Cr::Runtime {

// A new number, zero; it is wiped when freed.
TBignum NewBignum();

namespace Bn {

void Copy(TNumber* To, const TNumber* From);
void SetWord(TNumber* N, std::uint32_t Value);
void AddWord(TNumber* N, std::uint64_t Value);
// N must be at least Value.
void SubWord(TNumber* N, std::uint32_t Value);
std::uint32_t ModWord(const TNumber* N, std::uint32_t Divisor);
int NumBits(const TNumber* N);
bool IsBitSet(const TNumber* N, int Bit);
bool IsOne(const TNumber* N);
// -1, 0 or 1.
int Compare(const TNumber* A, const TNumber* B);
void RightShift(TNumber* Out, const TNumber* In, int Bits);
// Out = A - B, with A >= B.
void Sub(TNumber* Out, const TNumber* A, const TNumber* B);
// |A - B|.
void Distance(TNumber* Out, const TNumber* A, const TNumber* B);
void Mul(TNumber* Out, const TNumber* A, const TNumber* B);
void Gcd(TNumber* Out, const TNumber* A, const TNumber* B);
// Out = A / B, rounded down.
void Div(TNumber* Out, const TNumber* A, const TNumber* B);
// Out = A^-1 mod M; false, with Out unspecified, when A has no inverse modulo M.
bool ModInverse(TNumber* Out, const TNumber* A, const TNumber* M);

// The unsigned big-endian bytes, and back; ToBytes leaves out leading zero bytes.
void FromBytes(TNumber* Out, std::span<const Byte> BigEndian);
std::vector<Byte> ToBytes(const TNumber* N);
// The little-endian bytes padded with zeros to Out's size; false when N does not fit.
bool ToLittleEndian(const TNumber* N, std::span<Byte> Out);

// Random bytes from the library's strongest generator, meant for secrets.
void RandomBytes(std::span<Byte> Out);
// Random bytes that must be unpredictable but guard no secret of their own (the bases of a
// primality test): from the library's generator for such numbers, which may be much cheaper.
void RandomPublicBytes(std::span<Byte> Out);
// A random number of exactly Bits bits with its top two bits set, odd.
void RandomPrimeStart(TNumber* Out, int Bits);

// Arithmetic modulo one odd number W, set once for many operations.
class TModulus {
public:
    TModulus();
    ~TModulus();
    TModulus(const TModulus&) = delete;
    TModulus& operator=(const TModulus&) = delete;

    void Set(const TNumber* W);
    // Y = Base^Exponent mod W, in time that does not depend on the exponent's value.
    void PowConstTime(TNumber* Y, const TNumber* Base, const TNumber* Exponent);
    // Y = Y^2 mod W.
    void Square(TNumber* Y);

private:
    struct TState;
    TState* FState;
};

} // namespace Bn

// Overwrites Size bytes at Data so that the compiler keeps the writes.
void Cleanse(void* Data, std::size_t Size);

} // namespace Cr::Runtime
