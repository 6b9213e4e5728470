#include "Crrsa.h"

#include "Crcipher.h"
#include "Crutils.h"
#include "PrimeSearch.h"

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
std::vector<Byte> BytesOf(const TNumber* Number) {
    return Bn::ToBytes(Number);
}

UnicodeString HexOf(const TNumber* Number) {
    std::vector<Byte> Bytes = BytesOf(Number);
    UnicodeString Text = BufferToHex(Bytes.data(), static_cast<Cardinal>(Bytes.size()));
    Cleanse(Bytes.data(), Bytes.size());
    // Only the first byte can start with a zero digit; it is left out.
    if (!Text.empty() && Text[0] == u'0')
        Text.erase(0, 1);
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
    TBignum P = NewBignum(), Q = NewBignum(), Distance = NewBignum(), E = NewBignum();
    TBignum P1 = NewBignum(), Q1 = NewBignum(), Gcd = NewBignum(), Product = NewBignum(),
            Lambda = NewBignum();
    TBignum N = NewBignum();
    Bn::SetWord(E.get(), RSAPublicExponent);

    TPrimeSearch Search(Half, Iterations, Callback);
    for (;;) {
        if (!Search.Next(P.get()))
            return false;
        do {
            if (!Search.Next(Q.get()))
                return false;
            Bn::Distance(Distance.get(), P.get(), Q.get());
        } while (Bn::NumBits(Distance.get()) <= MinimumDistanceBits(Half));

        Bn::Mul(N.get(), P.get(), Q.get());
        if (Bn::NumBits(N.get()) != Bits)
            throw ECrCryptoError("RSA key generation: the modulus came out with the wrong number of bits");

        // lambda = lcm(p - 1, q - 1), treated as secret: it gives away the factors.
        Bn::Copy(P1.get(), P.get());
        Bn::SubWord(P1.get(), 1);
        Bn::Copy(Q1.get(), Q.get());
        Bn::SubWord(Q1.get(), 1);
        Bn::Gcd(Gcd.get(), P1.get(), Q1.get());
        Bn::Mul(Product.get(), P1.get(), Q1.get());
        Bn::Div(Lambda.get(), Product.get(), Gcd.get());
        // The sieve keeps p and q away from 1 mod e, so e is prime to lambda; should it ever not be,
        // the pair is drawn again rather than raising.
        TBignum D = NewBignum();
        if (!Bn::ModInverse(D.get(), E.get(), Lambda.get()))
            continue;
        Pair.N = std::move(N);
        Pair.D = std::move(D);
        return true;
    }
}

TBignum Copy(const TNumber* Number) {
    TBignum Result = NewBignum();
    Bn::Copy(Result.get(), Number);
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
    Bn::SetWord(E.get(), RSAPublicExponent);
    std::unique_ptr<TCrRSAKey::TParts, TCrRSAKey::TPartsDeleter> Public(
        new TCrRSAKey::TParts{std::move(Pair.N), std::move(E)});
    PrivateKey->FParts = std::move(Private);
    PublicKey->FParts = std::move(Public);
}
