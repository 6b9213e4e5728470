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

} // namespace

TEST(PrimeSearchOnTheBackend, SieveMarksExactlyTheNumbersWithSmallFactorsOrOneModE) {
    struct TCase {
        int Bits;
        Cardinal Bound, Window;
    };
    const TCase Cases[] = {
        {64, 1 << 10, 256}, {100, 1 << 12, 300}, {256, 1 << 14, 512}, {512, MaxSieveBound, 256}};
    const std::vector<std::uint32_t> Primes = OddPrimesUpTo(MaxSieveBound);
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Bits) + "-bit start");
        TBignum X = NewBignum(), Candidate = NewBignum();
        Bn::RandomPrimeStart(X.get(), C.Bits);
        ASSERT_EQ(Bn::NumBits(X.get()), C.Bits);
        ASSERT_TRUE(Bn::IsBitSet(X.get(), C.Bits - 2));
        ASSERT_TRUE(Bn::IsBitSet(X.get(), 0));
        TCandidateSieve Sieve(C.Bound, C.Window);
        Sieve.Reset(X.get());
        for (int W = 0; W < 2; ++W) {
            if (W == 1)
                Sieve.NextWindow();
            for (Cardinal I = 0; I < C.Window; ++I) {
                Bn::Copy(Candidate.get(), X.get());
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
