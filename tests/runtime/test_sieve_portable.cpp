// The prime search's sieve against the residues that the crypto backend computes itself, through the
// backend's own calls only, so that the same check runs on both builds (the Windows build has no
// 128-bit integers, and its residues take another path).
#include "PrimeSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Cr::Runtime;

namespace {

std::vector<std::uint32_t> OddPrimesUpTo(std::uint32_t Bound) {
    std::vector<std::uint32_t> Primes;
    for (std::uint32_t N = 3; N <= Bound; N += 2) {
        bool Prime = true;
        for (std::uint32_t D = 3; D * D <= N && Prime; D += 2)
            Prime = N % D != 0;
        if (Prime)
            Primes.push_back(N);
    }
    return Primes;
}

bool HasFactorUpTo(const TNumber* N, Cardinal Bound) {
    for (std::uint32_t D = 3; D <= Bound; D += 2)
        if (Bn::ModWord(N, D) == 0)
            return true;
    return false;
}

// A fixed odd start of Bits bits with the top two set, such that X + 2 * Offset is 1 mod e and has no
// factor up to Bound. A random start would hide a missing or misplaced 1-mod-e mark whenever a small
// prime marks that number anyway.
TBignum OneModEAt(int Bits, std::uint32_t Offset, Cardinal Bound) {
    const std::uint32_t E = RSAPublicExponent;
    TBignum X = NewBignum(), Candidate = NewBignum();
    std::vector<Byte> Top(static_cast<std::size_t>(Bits / 8), 0);
    Top[0] = 0xC0;
    Bn::FromBytes(X.get(), Top);
    // X + 2 * Offset = 1 (mod 2e): odd, and 1 mod e.
    const std::uint32_t R = Bn::ModWord(X.get(), 2 * E);
    Bn::AddWord(X.get(), (1 + 2 * E - R + 2 * E - 2 * Offset % (2 * E)) % (2 * E));
    for (;;) {
        Bn::Copy(Candidate.get(), X.get());
        Bn::AddWord(Candidate.get(), 2 * Offset);
        if (!HasFactorUpTo(Candidate.get(), Bound))
            return X;
        Bn::AddWord(X.get(), 2 * E);
    }
}

TBignum RandomStart(int Bits) {
    TBignum X = NewBignum();
    Bn::TSecretRandom Random;
    Random.PrimeStart(X.get(), Bits);
    EXPECT_EQ(Bn::NumBits(X.get()), Bits);
    EXPECT_TRUE(Bn::IsBitSet(X.get(), Bits - 2));
    EXPECT_TRUE(Bn::IsBitSet(X.get(), 0));
    return X;
}

} // namespace

TEST(PrimeSearchOnTheBackend, SieveMarksExactlyTheNumbersWithSmallFactorsOrOneModE) {
    struct TCase {
        const char* Name;
        TBignum X;
        Cardinal Bound, Window;
    };
    TCase Cases[] = {
        {"64-bit random start", RandomStart(64), 1 << 10, 256},
        {"100-bit random start", RandomStart(100), 1 << 12, 300},
        {"256-bit random start", RandomStart(256), 1 << 14, 512},
        {"512-bit random start", RandomStart(512), MaxSieveBound, 256},
        {"1 mod e in the first window", OneModEAt(256, 40, 1 << 8), 1 << 8, 256},
        {"1 mod e in the second window", OneModEAt(512, 300, 1 << 10), 1 << 10, 256},
    };
    const std::vector<std::uint32_t> Primes = OddPrimesUpTo(MaxSieveBound);
    TBignum Candidate = NewBignum();
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCandidateSieve Sieve(C.Bound, C.Window);
        Sieve.Reset(C.X.get());
        for (int W = 0; W < 2; ++W) {
            if (W == 1)
                Sieve.NextWindow();
            for (Cardinal I = 0; I < C.Window; ++I) {
                Bn::Copy(Candidate.get(), C.X.get());
                Bn::AddWord(Candidate.get(), 2 * (Sieve.WindowStart() + I));
                bool Expected = Bn::ModWord(Candidate.get(), RSAPublicExponent) == 1;
                for (std::size_t J = 0; J < Primes.size() && Primes[J] <= C.Bound && !Expected; ++J)
                    Expected = Bn::ModWord(Candidate.get(), Primes[J]) == 0;
                ASSERT_EQ(Sieve.IsMarked(I), Expected) << "window " << W << ", offset " << I;
            }
        }
    }
}

// A 64-bit step added to a number, as the search adds 2k to its start, carries into the high words
// (the Windows backend adds it in two 32-bit halves).
TEST(PrimeSearchOnTheBackend, AddingAWideWordCarries) {
    TBignum N = NewBignum();
    Bn::SetWord(N.get(), 0xFFFFFFFFu);
    Bn::AddWord(N.get(), 0x100000001ull);
    EXPECT_EQ(Bn::ToBytes(N.get()), (std::vector<Byte>{0x02, 0x00, 0x00, 0x00, 0x00}));
    Bn::SubWord(N.get(), 1);
    EXPECT_EQ(Bn::ModWord(N.get(), 65537), static_cast<std::uint32_t>(0x1FFFFFFFFull % 65537));
}

// Each key's generator of secret starts is seeded afresh, and moves on from start to start.
TEST(PrimeSearchOnTheBackend, SecretStartsDifferFromKeyToKeyAndFromStartToStart) {
    Bn::TSecretRandom First, Second;
    TBignum A = NewBignum(), B = NewBignum(), C = NewBignum();
    First.PrimeStart(A.get(), 512);
    First.PrimeStart(B.get(), 512);
    Second.PrimeStart(C.get(), 512);
    EXPECT_NE(Bn::Compare(A.get(), B.get()), 0);
    EXPECT_NE(Bn::Compare(A.get(), C.get()), 0);
    EXPECT_NE(Bn::Compare(B.get(), C.get()), 0);
    for (int Bits : {64, 100, 511}) {
        First.PrimeStart(A.get(), Bits);
        EXPECT_EQ(Bn::NumBits(A.get()), Bits);
        EXPECT_TRUE(Bn::IsBitSet(A.get(), Bits - 2));
        EXPECT_TRUE(Bn::IsBitSet(A.get(), 0));
    }
}

TEST(PrimeSearchOnTheBackend, FoundPrimesPassTheirRoundsAgainAndAreNotOneModE) {
    for (Integer Bits : {64, 128, 256, 512}) {
        SCOPED_TRACE(std::to_string(Bits) + " bits");
        TPrimeSearch Search(Bits, 0, {});
        TBignum Prime = NewBignum();
        ASSERT_TRUE(Search.Next(Prime.get()));
        EXPECT_EQ(Bn::NumBits(Prime.get()), Bits);
        EXPECT_TRUE(Bn::IsBitSet(Prime.get(), Bits - 2));
        EXPECT_NE(Bn::ModWord(Prime.get(), RSAPublicExponent), 1u);
        TMillerRabin Test;
        EXPECT_EQ(Test.Test(Prime.get(), 40, {}), TMillerRabin::TResult::ProbablePrime);
    }
}
