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

// The secret random numbers of one key pair: the starts of its prime search, which are as secret as
// the primes that follow them. Made for one key and dropped after it. The bytes are of the library's
// level for long-term secrets in the cheapest form that level allows: OpenSSL's private generator is
// a DRBG that the library seeds and reseeds from the system, asked for each start. libgcrypt's very
// strong level gathers fresh entropy from the system on every call (about 10 ms under Wine), so one
// call of it seeds a generator of the key's own, which makes all of that key's starts: an HMAC_DRBG
// (NIST SP 800-90A, SHA-256, 256-bit strength) instantiated from 32 bytes of the very strong level
// and a 16-byte nonce from the strong level, its state wiped when the object goes. The first start
// seeds it; an object that never makes one costs nothing.
class TSecretRandom {
public:
    TSecretRandom();
    ~TSecretRandom();
    TSecretRandom(const TSecretRandom&) = delete;
    TSecretRandom& operator=(const TSecretRandom&) = delete;

    // A random number of exactly Bits bits (at most 512) with its top two bits set, odd.
    void PrimeStart(TNumber* Out, int Bits);

private:
    struct TState;
    TState* FState;
};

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
    // Y = Y^2 mod W, for Y below W.
    void Square(TNumber* Y);

private:
    struct TState;
    TState* FState;
};

} // namespace Bn

// Overwrites Size bytes at Data so that the compiler keeps the writes.
void Cleanse(void* Data, std::size_t Size);

} // namespace Cr::Runtime
