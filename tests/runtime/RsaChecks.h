// What every generated RSA pair must satisfy, checked with OpenSSL's own means from the pair's public
// numbers alone; shared by the generator's tests and the keys-at-scale test.
#pragma once

#include "Crrsa.h"
#include "PrimeSearch.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace RsaChecks {

using namespace Cr::Runtime;

inline TBignum FromBytes(const std::vector<Byte>& Bytes) {
    TBignum Number(BN_bin2bn(Bytes.data(), static_cast<int>(Bytes.size()), nullptr));
    EXPECT_NE(Number, nullptr);
    return Number;
}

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
    TBignum P, Q;
};

// Recovers p and q from n, e and d alone, the standard way: e * d - 1 is a multiple of lambda(n), so
// for a random g, some g^(k / 2^i) is a square root of 1 other than +-1, and gcd(it - 1, n) is a factor.
inline TFactors Factor(const BIGNUM* N, const BIGNUM* E, const BIGNUM* D) {
    TBnCtx Ctx = NewBnCtx();
    TBignum K = NewBignum(), R = NewBignum(), G = NewBignum(), X = NewBignum(), Y = NewBignum();
    TBignum NMinus1 = NewBignum(), XMinus1 = NewBignum(), P = NewBignum(), Q = NewBignum(),
            Rest = NewBignum();
    EXPECT_TRUE(BN_mul(K.get(), E, D, Ctx.get()) && BN_sub_word(K.get(), 1));
    int T = 0;
    while (!BN_is_bit_set(K.get(), T))
        ++T;
    EXPECT_TRUE(BN_rshift(R.get(), K.get(), T));
    EXPECT_TRUE(BN_sub(NMinus1.get(), N, BN_value_one()));
    for (int Attempt = 0; Attempt < 200; ++Attempt) {
        EXPECT_TRUE(BN_rand_range(G.get(), NMinus1.get()));
        if (BN_cmp(G.get(), BN_value_one()) <= 0)
            continue;
        EXPECT_TRUE(BN_mod_exp(X.get(), G.get(), R.get(), N, Ctx.get()));
        for (int I = 0; I < T; ++I) {
            EXPECT_TRUE(BN_mod_sqr(Y.get(), X.get(), N, Ctx.get()));
            if (BN_is_one(Y.get()) && !BN_is_one(X.get()) && BN_cmp(X.get(), NMinus1.get()) != 0) {
                EXPECT_TRUE(BN_sub(XMinus1.get(), X.get(), BN_value_one()));
                EXPECT_TRUE(BN_gcd(P.get(), XMinus1.get(), N, Ctx.get()));
                EXPECT_TRUE(BN_div(Q.get(), Rest.get(), N, P.get(), Ctx.get()));
                EXPECT_TRUE(BN_is_zero(Rest.get()));
                return {std::move(P), std::move(Q)};
            }
            std::swap(X, Y);
        }
    }
    ADD_FAILURE() << "n did not factor with this d: e * d - 1 is no multiple of lambda(n)";
    return {NewBignum(), NewBignum()};
}

inline TBignum Lcm(const BIGNUM* A, const BIGNUM* B) {
    TBnCtx Ctx = NewBnCtx();
    TBignum Gcd = NewBignum(), Product = NewBignum(), Result = NewBignum();
    EXPECT_TRUE(BN_gcd(Gcd.get(), A, B, Ctx.get()) && BN_mul(Product.get(), A, B, Ctx.get()) &&
                BN_div(Result.get(), nullptr, Product.get(), Gcd.get(), Ctx.get()));
    return Result;
}

// The text shows Number in upper-case hexadecimal without a prefix or leading zeros.
inline void ExpectHexText(const UnicodeString& Text, const BIGNUM* Number) {
    const std::string Hex = Utf8(Text);
    ASSERT_FALSE(Hex.empty());
    EXPECT_NE(Hex[0], '0') << Hex;
    EXPECT_EQ(Hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << Hex;
    BIGNUM* Parsed = nullptr;
    ASSERT_EQ(BN_hex2bn(&Parsed, Hex.c_str()), static_cast<int>(Hex.size()));
    TBignum Owned(Parsed);
    EXPECT_EQ(BN_cmp(Owned.get(), Number), 0) << Hex;
}

// Everything a generated pair of Bits bits must satisfy, from its public numbers alone.
inline void ExpectValidKeyPair(const TKeyPairObjects& Keys, int Bits) {
    ASSERT_FALSE(Keys.Private->IsEmpty());
    ASSERT_FALSE(Keys.Public->IsEmpty());
    TBignum N = FromBytes(Keys.Private->ModulusBytes());
    TBignum D = FromBytes(Keys.Private->ExponentBytes());
    TBignum E = FromBytes(Keys.Public->ExponentBytes());
    EXPECT_EQ(Keys.Public->ModulusBytes(), Keys.Private->ModulusBytes());
    EXPECT_EQ(BN_num_bits(N.get()), Bits);
    EXPECT_TRUE(BN_is_word(E.get(), 65537));

    TFactors F = Factor(N.get(), E.get(), D.get());
    const int Half = Bits / 2;
    for (const BIGNUM* Prime : {F.P.get(), F.Q.get()}) {
        EXPECT_EQ(BN_check_prime(Prime, nullptr, nullptr), 1);
        EXPECT_EQ(BN_num_bits(Prime), Half);
        EXPECT_TRUE(BN_is_bit_set(Prime, Half - 2)) << "the top two bits are set";
        EXPECT_NE(BN_mod_word(Prime, 65537), 1u) << "p = 1 mod e";
    }
    TBignum Distance = NewBignum();
    ASSERT_TRUE(BN_sub(Distance.get(), F.P.get(), F.Q.get()));
    EXPECT_GT(BN_num_bits(Distance.get()), Half - std::min(100, Half / 4)) << "p and q lie too close";

    // d is the inverse of e modulo lambda = lcm(p - 1, q - 1) itself, not modulo a multiple of it.
    TBnCtx Ctx = NewBnCtx();
    TBignum P1 = NewBignum(), Q1 = NewBignum(), Check = NewBignum();
    ASSERT_TRUE(BN_sub(P1.get(), F.P.get(), BN_value_one()) && BN_sub(Q1.get(), F.Q.get(), BN_value_one()));
    TBignum Lambda = Lcm(P1.get(), Q1.get());
    ASSERT_TRUE(BN_mod_mul(Check.get(), E.get(), D.get(), Lambda.get(), Ctx.get()));
    EXPECT_TRUE(BN_is_one(Check.get()));
    EXPECT_LT(BN_cmp(D.get(), Lambda.get()), 0);

    // A message survives encryption with e and decryption with d.
    TBignum M = NewBignum(), C = NewBignum(), Back = NewBignum();
    ASSERT_TRUE(BN_rand_range(M.get(), N.get()));
    ASSERT_TRUE(BN_mod_exp(C.get(), M.get(), E.get(), N.get(), Ctx.get()));
    ASSERT_TRUE(BN_mod_exp(Back.get(), C.get(), D.get(), N.get(), Ctx.get()));
    EXPECT_EQ(BN_cmp(Back.get(), M.get()), 0);

    ExpectHexText(Keys.Private->GetModulusAsString(), N.get());
    ExpectHexText(Keys.Public->GetModulusAsString(), N.get());
    ExpectHexText(Keys.Private->GetExponentAsString(), D.get());
    EXPECT_EQ(Keys.Public->GetExponentAsString(), u"10001") << "no leading zero digit";
}

} // namespace RsaChecks
