// Unit Crrsa of the runtime package Cr208_r120: the RSA components, RSA key objects and the key-pair
// generator.
#pragma once

#include "Crasym.h"
#include "Crclass.h"
#include "System.h"

#include <memory>
#include <vector>

// The RSA encryption component. The designer only needs the class and the inherited Version
// property; the component's own encryption behaviour is not part of this stand-in.
class TCrRSA : public TCRBaseComponent {
    CR_DECLARE_CLASS(TCrRSA, TCRBaseComponent)
public:
    using TCRBaseComponent::TCRBaseComponent;
};

// The RSA signature scheme component (RSASSA); like TCrRSA, only its class is needed.
class TCrRSASSA : public TCRBaseComponent {
    CR_DECLARE_CLASS(TCrRSASSA, TCRBaseComponent)
public:
    using TCRBaseComponent::TCRBaseComponent;
};

// The progress callback of the key generator: a method pointer to a procedure with one Boolean by
// reference, the abort flag. The generator passes false; a callback that sets it to true asks the
// generation to stop.
using TCrProgressEvent = TEvent<Boolean& /*Abort*/>;

class TCrRSAKey;

// Generates an RSA key pair of the given size into two key objects that the caller created for that
// size and owns: PrivateKey receives the modulus n and the private exponent d, PublicKey the modulus n
// and the public exponent e = 65537. The variables are not changed; they keep referring to the
// caller's objects.
//
// The primes p and q have h = half the modulus's bits each, with their top two bits set, so that n has
// exactly the size's bits, and lie at least 2^(h - min(100, h / 4)) apart. Each is tested with
// max(Iterations, the minimum for its size) rounds of Miller-Rabin with random bases. The minimum
// keeps the chance that a composite passes at or below 2^-100 (44, 34, 16, 10 and 7 rounds for primes
// of 64, 128, 256, 384 and 512 bits), so an iteration count of 0 still yields real primes. Neither
// prime is 1 mod e, and d = e^-1 mod lcm(p - 1, q - 1).
//
// Callback is called before each candidate that survives the small-prime sieve and between the
// Miller-Rabin rounds. When it sets the flag, the generation ends at once: both key objects are left
// empty and nothing is raised. An unassigned callback is never asked.
//
// Raises ECrCryptoError (unit Crcipher) for a nil key variable, both variables referring to one
// object, a size that is none of TCrAsymKeySize's or a key object made for another size, all before
// anything is touched; and when the crypto library fails, which leaves the key objects as they were. An exception
// from the callback propagates and likewise leaves them as they were.
void GenerateRSAKeysEx(TCrRSAKey*& PrivateKey, TCrRSAKey*& PublicKey, TCrAsymKeySize Size, Byte Iterations,
                       TCrProgressEvent Callback);

// One half of an RSA key pair: the modulus and one exponent (d for a private key, e for a public one).
// A key object is empty until GenerateRSAKeysEx fills it. The private exponent is wiped from memory
// when the key is emptied, refilled or freed.
class TCrRSAKey : public TObject {
    CR_DECLARE_CLASS(TCrRSAKey, TObject)
public:
    // Raises ECrCryptoError for a size that is none of TCrAsymKeySize's.
    explicit TCrRSAKey(TCrAsymKeySize Size);
    ~TCrRSAKey() override;
    TCrRSAKey(const TCrRSAKey&) = delete;
    TCrRSAKey& operator=(const TCrRSAKey&) = delete;

    TCrAsymKeySize Size() const { return FSize; }
    bool IsEmpty() const { return !FParts; }
    void Clear();

    // The modulus or the exponent as upper-case hexadecimal text, most significant digit first, with
    // no prefix and no leading zeros; the empty text for an empty key.
    UnicodeString GetModulusAsString() const;
    UnicodeString GetExponentAsString() const;

    // The same numbers as unsigned big-endian bytes without leading zero bytes; empty for an empty
    // key. The caller owns the copy, which for a private key holds the secret exponent.
    std::vector<Byte> ModulusBytes() const;
    std::vector<Byte> ExponentBytes() const;

private:
    friend void GenerateRSAKeysEx(TCrRSAKey*&, TCrRSAKey*&, TCrAsymKeySize, Byte, TCrProgressEvent);

    // The numbers themselves, in the crypto backend's number type; defined where the keys are generated.
    struct TParts;
    struct TPartsDeleter {
        void operator()(TParts* Parts) const;
    };

    TCrAsymKeySize FSize;
    std::unique_ptr<TParts, TPartsDeleter> FParts;
};
