// Keys at scale: thousands of RSA pairs over every size and several iteration counts, each checked
// with the crypto library's own means, and 100,000 random symmetric keys under a loose statistical
// check, so that a broken random source or prime test shows here even when it fails only now and then.
// These tests carry the ctest label "slow": CI runs them, `ctest -LE slow` leaves them out.
#include "Crcipher.h"
#include "RsaChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>

using namespace RsaChecks;

namespace {

struct TSizeCase {
    TCrAsymKeySize Size;
    int Bits;
};

// What the test's listing and a failure show of a parameter (gtest would print its bytes).
void PrintTo(const TSizeCase& C, std::ostream* Out) {
    *Out << C.Bits << "-bit keys";
}

class KeysAtScale : public ::testing::TestWithParam<TSizeCase> {};

// 100 pairs for each of the four counts: 400 a size, 2,000 over the five sizes.
TEST_P(KeysAtScale, EveryPairIsAValidKeyPair) {
    const TSizeCase& C = GetParam();
    std::set<std::vector<Byte>> Moduli;
    for (Byte Iterations : {Byte(0), Byte(1), Byte(20), Byte(255)})
        for (int I = 0; I < 100; ++I) {
            SCOPED_TRACE(std::to_string(C.Bits) + " bits, " + std::to_string(Iterations) +
                         " iterations, pair " + std::to_string(I));
            TKeyPairObjects Keys(C.Size);
            Keys.Generate(C.Size, Iterations);
            ExpectValidKeyPair(Keys, C.Bits);
            ASSERT_FALSE(::testing::Test::HasFailure());
            EXPECT_TRUE(Moduli.insert(Keys.Private->ModulusBytes()).second) << "a modulus came twice";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, KeysAtScale,
    ::testing::Values(TSizeCase{TCrAsymKeySize::ks128, 128}, TSizeCase{TCrAsymKeySize::ks256, 256},
                      TSizeCase{TCrAsymKeySize::ks512, 512}, TSizeCase{TCrAsymKeySize::ks768, 768},
                      TSizeCase{TCrAsymKeySize::ks1024, 1024}),
    [](const ::testing::TestParamInfo<TSizeCase>& Info) { return "Bits" + std::to_string(Info.param.Bits); });

// 100,000 keys of 16 bytes: no key twice, and every byte value about as often as the others. The
// bounds are loose (a sound source fails them far less often than once in 10^9 runs); a source that
// repeats itself or favours some values fails them at once.
TEST(RandomKeysAtScale, NoKeyRepeatsAndTheBytesAreEvenlySpread) {
    constexpr int Keys = 100000;
    constexpr int KeySize = 16;
    std::set<std::array<Byte, KeySize>> Seen;
    std::array<long, 256> Counts{};
    for (int I = 0; I < Keys; ++I) {
        std::array<Byte, KeySize> Key{};
        GenerateRandomKey(Key.data(), KeySize);
        ASSERT_TRUE(Seen.insert(Key).second) << "key " << I << " came before";
        for (Byte B : Key)
            ++Counts[B];
    }
    const double Expected = double(Keys) * KeySize / 256; // 6,250
    double ChiSquare = 0;
    for (int Value = 0; Value < 256; ++Value) {
        EXPECT_NEAR(double(Counts[Value]), Expected, Expected * 0.1) << "byte value " << Value;
        ChiSquare += (Counts[Value] - Expected) * (Counts[Value] - Expected) / Expected;
    }
    // 255 degrees of freedom: mean 255, standard deviation about 22.6.
    EXPECT_LT(ChiSquare, 450.0);
}

} // namespace
