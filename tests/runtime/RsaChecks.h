// What every generated RSA pair must satisfy, checked with the crypto library's own means
// (crypto/CryptoCheck.h) from the pair's numbers alone; shared by the generator's tests and the
// keys-at-scale test.
#pragma once

#include "Crrsa.h"
#include "crypto/CryptoCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RsaChecks {

using namespace Cr::Runtime;
using CryptoCheck::TBigNumber;

inline std::string Utf8(const UnicodeString& Text) {
    return UnicodeToUtf8(Text);
}

// The key objects of one generation, created for Size as the dialog creates them.
struct TKeyPairObjects {
    TOwned<TCrRSAKey> Private, Public;

    explicit TKeyPairObjects(TCrAsymKeySize Size)
        : Private(Create<TCrRSAKey>(Size)), Public(Create<TCrRSAKey>(Size)) {}

    void Generate(TCrAsymKeySize Size, Byte Iterations, TCrProgressEvent Callback = {}) {
        TCrRSAKey* PrivateKey = Private.get();
        TCrRSAKey* PublicKey = Public.get();
        GenerateRSAKeysEx(PrivateKey, PublicKey, Size, Iterations, Callback);
        EXPECT_EQ(PrivateKey, Private.get()) << "the variables keep referring to the caller's objects";
        EXPECT_EQ(PublicKey, Public.get());
    }
};

struct TFactors {
    TBigNumber P, Q;
};

// Recovers p and q from n, e and d alone, the standard way: e * d - 1 is a multiple of lambda(n), so
// for a random g, some g^(k / 2^i) is a square root of 1 other than +-1, and gcd(it - 1, n) is a factor.
inline TFactors Factor(const TBigNumber& N, const TBigNumber& E, const TBigNumber& D) {
    const TBigNumber K = E * D - 1;
    int T = 0;
    while (!K.Bit(T))
        ++T;
    const TBigNumber R = K / TBigNumber::PowerOfTwo(T);
    const TBigNumber NMinus1 = N - 1;
    for (int Attempt = 0; Attempt < 200; ++Attempt) {
        const TBigNumber G = TBigNumber::RandomBelow(NMinus1);
        if (G <= 1)
            continue;
        TBigNumber X = PowMod(G, R, N);
        for (int I = 0; I < T; ++I) {
            TBigNumber Y = X * X % N;
            if (Y == 1 && X != 1 && X != NMinus1) {
                TBigNumber P = Gcd(X - 1, N);
                TBigNumber Q = N / P;
                EXPECT_EQ(P * Q, N);
                return {std::move(P), std::move(Q)};
            }
            X = std::move(Y);
        }
    }
    ADD_FAILURE() << "n did not factor with this d: e * d - 1 is no multiple of lambda(n)";
    return {};
}

// The text shows Number in upper-case hexadecimal without a prefix or leading zeros.
inline void ExpectHexText(const UnicodeString& Text, const TBigNumber& Number) {
    const std::string Hex = Utf8(Text);
    ASSERT_FALSE(Hex.empty()) << "a text for every number";
    EXPECT_NE(Hex[0], '0') << "no leading zero: " << Hex;
    ASSERT_EQ(Hex.find_first_not_of("0123456789ABCDEF"), std::string::npos)
        << "upper-case hexadecimal digits only: " << Hex;
    EXPECT_EQ(TBigNumber::FromHex(Hex), Number) << "the text shows the number: " << Hex;
}

// The numbers of one pair, as the two key objects show them.
struct TPairNumbers {
    std::vector<Byte> Modulus, PrivateExponent, PublicModulus, PublicExponent;
    UnicodeString ModulusText, PrivateExponentText, PublicModulusText, PublicExponentText;
};

// Everything a pair of Bits bits must satisfy, from its numbers alone.
inline void ExpectValidPair(const TPairNumbers& Pair, int Bits) {
    const TBigNumber N = TBigNumber::FromBytes(Pair.Modulus);
    const TBigNumber D = TBigNumber::FromBytes(Pair.PrivateExponent);
    const TBigNumber E = TBigNumber::FromBytes(Pair.PublicExponent);
    EXPECT_EQ(Pair.PublicModulus, Pair.Modulus) << "both keys hold the same n";
    EXPECT_EQ(N.Bits(), Bits) << "n has the size's bits";
    EXPECT_EQ(E, 65537u) << "e is 65537";

    // Factor reports a d that does not factor n, and leaves the factors zero.
    const TFactors F = Factor(N, E, D);
    if (F.P != 0u) {
        const int Half = Bits / 2;
        for (const TBigNumber* Prime : {&F.P, &F.Q}) {
            EXPECT_TRUE(Prime->IsProbablePrime()) << "a factor is prime: " << *Prime;
            EXPECT_EQ(Prime->Bits(), Half) << "each prime has half the bits";
            EXPECT_TRUE(Prime->Bit(Half - 2)) << "the top two bits are set";
            EXPECT_NE(Prime->ModWord(65537), 1u) << "p = 1 mod e";
        }
        const TBigNumber Distance = F.P > F.Q ? F.P - F.Q : F.Q - F.P;
        EXPECT_GT(Distance.Bits(), Half - std::min(100, Half / 4)) << "p and q lie too close";

        // d is the inverse of e modulo lambda = lcm(p - 1, q - 1) itself, not modulo a multiple of it.
        const TBigNumber Lambda = Lcm(F.P - 1, F.Q - 1);
        EXPECT_EQ(E * D % Lambda, 1u) << "e * d = 1 mod lambda";
        EXPECT_LT(D, Lambda) << "d is below lambda";
    }

    // A message survives encryption with e and decryption with d.
    const TBigNumber M = TBigNumber::RandomBelow(N);
    EXPECT_EQ(PowMod(PowMod(M, E, N), D, N), M) << "a message comes back";

    ExpectHexText(Pair.ModulusText, N);
    ExpectHexText(Pair.PublicModulusText, N);
    ExpectHexText(Pair.PrivateExponentText, D);
    EXPECT_EQ(Pair.PublicExponentText, u"10001") << "no leading zero digit";
}

// Everything a generated pair of Bits bits must satisfy, from the key objects' numbers alone.
inline void ExpectValidKeyPair(const TKeyPairObjects& Keys, int Bits) {
    ASSERT_FALSE(Keys.Private->IsEmpty());
    ASSERT_FALSE(Keys.Public->IsEmpty());
    ExpectValidPair({Keys.Private->ModulusBytes(), Keys.Private->ExponentBytes(), Keys.Public->ModulusBytes(),
                     Keys.Public->ExponentBytes(), Keys.Private->GetModulusAsString(),
                     Keys.Private->GetExponentAsString(), Keys.Public->GetModulusAsString(),
                     Keys.Public->GetExponentAsString()},
                    Bits);
}

} // namespace RsaChecks
