#include "Crrsa.h"

#include "Crcipher.h"
#include "PrimeSearch.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>

#include <algorithm>
#include <string>

using namespace Cr::Runtime;

struct TCrRSAKey::TParts {
    TBignum Modulus;
    TBignum Exponent;
};

void TCrRSAKey::TPartsDeleter::operator()(TParts* Parts) const {
    delete Parts;
}

namespace {

TCrAsymKeySize CheckedSize(TCrAsymKeySize Size, const char* Routine) {
    if (AsymKeySizeBits(Size) == 0)
        throw ECrCryptoError(std::string(Routine) + ": " + std::to_string(static_cast<int>(Size)) +
                             " is not a key size ordinal (0 to 4)");
    return Size;
}

// The unsigned big-endian bytes of Number, without leading zero bytes.
std::vector<Byte> BytesOf(const BIGNUM* Number) {
    std::vector<Byte> Bytes(static_cast<std::size_t>(BN_num_bytes(Number)));
    BN_bn2bin(Number, Bytes.data());
    return Bytes;
}

UnicodeString HexOf(const BIGNUM* Number) {
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::vector<Byte> Bytes = BytesOf(Number);
    UnicodeString Text;
    Text.reserve(2 * Bytes.size());
    for (Byte B : Bytes) {
        // Only the first byte can start with a zero digit; it is left out.
        if (!Text.empty() || B >= 0x10)
            Text += Digits[B >> 4];
        Text += Digits[B & 0x0F];
    }
    OPENSSL_cleanse(Bytes.data(), Bytes.size());
    return Text;
}

// How far apart the primes must be: |p - q| >= 2^(Half - min(100, Half / 4)). Close primes would
// give n away to Fermat's method; for a 1024-bit modulus this is FIPS 186's 2^(nlen/2 - 100).
int MinimumDistanceBits(int Half) {
    return Half - std::min(100, Half / 4);
}

struct TKeyPair {
    TBignum N, D;
};

// Draws p and q and derives n and d. Returns false when the callback stopped the search.
bool GenerateKeyPair(int Bits, Byte Iterations, const TCrProgressEvent& Callback, TKeyPair& Pair) {
    const int Half = Bits / 2;
    TBnCtx Ctx = NewBnCtx();
    TBignum P = NewBignum(), Q = NewBignum(), Distance = NewBignum(), E = NewBignum();
    TBignum P1 = NewBignum(), Q1 = NewBignum(), Gcd = NewBignum(), Product = NewBignum(),
            Lambda = NewBignum();
    TBignum N = NewBignum();
    auto Check = [](int Ok, const char* What) {
        if (!Ok)
            RaiseOpenSSLError(What);
    };
    Check(BN_set_word(E.get(), RSAPublicExponent), "BN_set_word");

    TPrimeSearch Search(Half, Iterations, Callback);
    for (;;) {
        if (!Search.Next(P.get()))
            return false;
        do {
            if (!Search.Next(Q.get()))
                return false;
            Check(BN_sub(Distance.get(), P.get(), Q.get()), "BN_sub");
        } while (BN_num_bits(Distance.get()) <= MinimumDistanceBits(Half));

        Check(BN_mul(N.get(), P.get(), Q.get(), Ctx.get()), "BN_mul");
        if (BN_num_bits(N.get()) != Bits)
            throw ECrCryptoError("RSA key generation: the modulus came out with the wrong number of bits");

        // lambda = lcm(p - 1, q - 1), treated as secret: it gives away the factors.
        Check(BN_sub(P1.get(), P.get(), BN_value_one()) && BN_sub(Q1.get(), Q.get(), BN_value_one()),
              "BN_sub");
        Check(BN_gcd(Gcd.get(), P1.get(), Q1.get(), Ctx.get()), "BN_gcd");
        Check(BN_mul(Product.get(), P1.get(), Q1.get(), Ctx.get()), "BN_mul");
        Check(BN_div(Lambda.get(), nullptr, Product.get(), Gcd.get(), Ctx.get()), "BN_div");
        BN_set_flags(Lambda.get(), BN_FLG_CONSTTIME);
        // The sieve keeps p and q away from 1 mod e, so e is prime to lambda; should it ever not be,
        // the pair is drawn again rather than raising.
        TBignum D(BN_mod_inverse(nullptr, E.get(), Lambda.get(), Ctx.get()));
        if (!D) {
            if (ERR_GET_REASON(ERR_peek_last_error()) != BN_R_NO_INVERSE)
                RaiseOpenSSLError("BN_mod_inverse");
            ERR_clear_error();
            continue;
        }
        Pair.N = std::move(N);
        Pair.D = std::move(D);
        return true;
    }
}

TBignum Copy(const BIGNUM* Number) {
    TBignum Result(BN_dup(Number));
    if (!Result)
        RaiseOpenSSLError("BN_dup");
    return Result;
}

} // namespace

TCrRSAKey::TCrRSAKey(TCrAsymKeySize Size) : FSize(CheckedSize(Size, "TCrRSAKey")) {}

TCrRSAKey::~TCrRSAKey() = default;

TClass TCrRSAKey::StaticClass() {
    return DefineClass<TCrRSAKey>("TCrRSAKey");
}

void TCrRSAKey::Clear() {
    FParts.reset();
}

UnicodeString TCrRSAKey::GetModulusAsString() const {
    return FParts ? HexOf(FParts->Modulus.get()) : UnicodeString();
}

UnicodeString TCrRSAKey::GetExponentAsString() const {
    return FParts ? HexOf(FParts->Exponent.get()) : UnicodeString();
}

std::vector<Byte> TCrRSAKey::ModulusBytes() const {
    return FParts ? BytesOf(FParts->Modulus.get()) : std::vector<Byte>();
}

std::vector<Byte> TCrRSAKey::ExponentBytes() const {
    return FParts ? BytesOf(FParts->Exponent.get()) : std::vector<Byte>();
}

void GenerateRSAKeysEx(TCrRSAKey*& PrivateKey, TCrRSAKey*& PublicKey, TCrAsymKeySize Size, Byte Iterations,
                       TCrProgressEvent Callback) {
    static constexpr char Routine[] = "GenerateRSAKeysEx";
    if (!PrivateKey)
        throw ECrCryptoError(std::string(Routine) + ": the private key variable is nil");
    if (!PublicKey)
        throw ECrCryptoError(std::string(Routine) + ": the public key variable is nil");
    if (PrivateKey == PublicKey)
        throw ECrCryptoError(std::string(Routine) + ": the private and the public key are one object");
    const int Bits = AsymKeySizeBits(CheckedSize(Size, Routine));
    if (PrivateKey->Size() != Size || PublicKey->Size() != Size)
        throw ECrCryptoError(std::string(Routine) + ": a key object was created for another key size");

    TKeyPair Pair;
    if (!GenerateKeyPair(Bits, Iterations, Callback, Pair)) {
        PrivateKey->Clear();
        PublicKey->Clear();
        return;
    }
    // Everything that can fail happens before the first key object changes.
    std::unique_ptr<TCrRSAKey::TParts, TCrRSAKey::TPartsDeleter> Private(
        new TCrRSAKey::TParts{Copy(Pair.N.get()), std::move(Pair.D)});
    TBignum E = NewBignum();
    if (!BN_set_word(E.get(), RSAPublicExponent))
        RaiseOpenSSLError("BN_set_word");
    std::unique_ptr<TCrRSAKey::TParts, TCrRSAKey::TPartsDeleter> Public(
        new TCrRSAKey::TParts{std::move(Pair.N), std::move(E)});
    PrivateKey->FParts = std::move(Private);
    PublicKey->FParts = std::move(Public);
}
