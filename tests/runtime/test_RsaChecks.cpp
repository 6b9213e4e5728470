// The checks that the RSA tests rely on (RsaChecks.h and crypto/CryptoCheck.h, on the build's crypto
// library) catch what they are there for: the number type gives known answers, a pair built here from
// known primes passes, and a pair spoilt in one way fails with the check that names the fault.
#include "RsaChecks.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace RsaChecks;
using CryptoCheck::TBigNumber;

namespace {

// Takes bare digits of either case; a prefix, a sign, a blank or an empty text raises
// std::invalid_argument, as BadOperandsRaise checks.
TBigNumber Hex(const char* Text) {
    return TBigNumber::FromHex(Text);
}

TEST(CryptoCheck, NumbersGiveKnownAnswers) {
    const TBigNumber M127 = TBigNumber::PowerOfTwo(127) - 1;
    struct TCase {
        const char* Name;
        TBigNumber Value, Expected;
    };
    // Several rows can be checked by hand: 3^5 = 243 is 43 modulo 100, and the bytes 0, 0, 1, 2
    // read high byte first are 258. In the gcd row 210 and 385 share 35, and both are multiplied
    // by M127, which leaves 35 * M127.
    const TCase Cases[] = {
        {"decimal text", TBigNumber::FromDecimal("318665857834031151167461"), Hex("437AE92817F9FC85B7E5")},
        {"lower-case hexadecimal text", Hex("437ae92817f9fc85b7e5"), Hex("437AE92817F9FC85B7E5")},
        {"a word of 64 bits", TBigNumber(0xFEDCBA9876543210ull), Hex("FEDCBA9876543210")},
        {"bytes with leading zeros", TBigNumber::FromBytes(std::vector<Byte>{0, 0, 1, 2}), 258u},
        {"no bytes", TBigNumber::FromBytes(std::vector<Byte>{}), 0u},
        {"2^64", TBigNumber::PowerOfTwo(64), Hex("10000000000000000")},
        {"sum", M127 + 1, TBigNumber::PowerOfTwo(127)},
        {"difference", TBigNumber::PowerOfTwo(64) - 59, 18446744073709551557ull},
        {"product", Hex("FFFFFFFFFFFFFFFF") * Hex("FFFFFFFFFFFFFFFF"),
         Hex("FFFFFFFFFFFFFFFE0000000000000001")},
        {"quotient, rounded down", M127 / 12345,
         TBigNumber::FromDecimal("13782193880961460650602454735997092")},
        {"remainder", M127 % 12345, 4987u},
        {"remainder of a word", M127.ModWord(12345), 4987u},
        {"gcd", Gcd(TBigNumber(2 * 3 * 5 * 7) * M127, TBigNumber(5 * 7 * 11) * M127), TBigNumber(35) * M127},
        {"lcm", Lcm(TBigNumber(12u), 18u), 36u},
        {"power modulo 2^89 - 1", PowMod(0x1234567u, 0xFEDCBA9u, TBigNumber::PowerOfTwo(89) - 1),
         TBigNumber::FromDecimal("292740102105660915040362509")},
        {"power modulo an even number", PowMod(TBigNumber(3u), 5u, 100u), 43u},
        {"inverse", ModInverse(65537u, TBigNumber::PowerOfTwo(64) - 59), 12403850005954384821ull},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(C.Value, C.Expected) << C.Name;

    EXPECT_EQ(Hex("437AE92817F9FC85B7E5").ToHex(), "437AE92817F9FC85B7E5");
    // Leading zeros are dropped, so 0x0ABC gives three digits. Zero still gives one digit as text,
    // but no bytes at all.
    EXPECT_EQ(TBigNumber(0x0ABCu).ToHex(), "ABC");
    EXPECT_EQ(TBigNumber().ToHex(), "0");
    EXPECT_EQ(TBigNumber(258u).ToBytes(), (std::vector<Byte>{1, 2}));
    EXPECT_TRUE(TBigNumber().ToBytes().empty());
    // 2^127 - 1 consists of 127 one bits, numbered 0 to 126, so bit 127 lies past the top and
    // reads as clear.
    EXPECT_EQ(M127.Bits(), 127);
    EXPECT_TRUE(M127.Bit(126));
    EXPECT_FALSE(M127.Bit(127));
    EXPECT_FALSE(TBigNumber(6u).IsOdd());
    EXPECT_LT(M127, TBigNumber::PowerOfTwo(127));
    EXPECT_GT(M127, TBigNumber::PowerOfTwo(126));
}

TEST(CryptoCheck, PrimalityAndRandomNumbers) {
    struct TCase {
        const char* Name;
        TBigNumber W;
        bool Prime;
    };
    // The composites include numbers that weak tests accept: 561 = 3 * 11 * 17 passes Fermat's
    // test for every base that shares no factor with it. 2^127 + 1 is a plain case, being
    // divisible by 3.
    const TCase Cases[] = {
        {"2^127 - 1", TBigNumber::PowerOfTwo(127) - 1, true},
        {"2^521 - 1", TBigNumber::PowerOfTwo(521) - 1, true},
        {"the largest prime below 2^64", TBigNumber::PowerOfTwo(64) - 59, true},
        {"Carmichael number 561", 561u, false},
        {"strong pseudoprime to the bases up to 37", TBigNumber::FromDecimal("318665857834031151167461"),
         false},
        {"2^127 + 1", TBigNumber::PowerOfTwo(127) + 1, false},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(C.W.IsProbablePrime(), C.Prime) << C.Name;

    const TBigNumber Limit = 1000u;
    std::vector<bool> Seen(1000);
    // A given value is absent from 20000 even draws with probability 0.999^20000, about 2e-9. Over
    // 1000 values that makes about two false alarms in a million runs.
    for (int I = 0; I < 20000; ++I) {
        const TBigNumber R = TBigNumber::RandomBelow(Limit);
        ASSERT_LT(R, Limit);
        Seen[R.ModWord(1000)] = true;
    }
    EXPECT_EQ(std::count(Seen.begin(), Seen.end(), false), 0) << "some value below 1000 never came";
    // 2 is the smallest size that has two top bits; the only number of that shape is 3.
    for (int Bits : {2, 64, 100, 512}) {
        const TBigNumber R = TBigNumber::RandomWithTopTwoBits(Bits);
        EXPECT_EQ(R.Bits(), Bits);
        EXPECT_TRUE(R.Bit(Bits - 2)) << Bits;
    }
    EXPECT_NE(TBigNumber::RandomWithTopTwoBits(512), TBigNumber::RandomWithTopTwoBits(512));
}

TEST(CryptoCheck, BadOperandsRaise) {
    // The type holds no negative numbers, so a difference below zero raises instead of wrapping.
    EXPECT_THROW(TBigNumber(1u) - 2u, std::domain_error);
    EXPECT_THROW(TBigNumber(1u) / 0u, std::domain_error);
    EXPECT_THROW(TBigNumber(1u) % 0u, std::domain_error);
    EXPECT_THROW(TBigNumber(1u).ModWord(0), std::domain_error);
    EXPECT_THROW(PowMod(TBigNumber(2u), 3u, 0u), std::domain_error);
    // gcd(6, 9) = 3, so 6 has no inverse modulo 9.
    EXPECT_THROW(ModInverse(TBigNumber(6u), 9u), std::domain_error);
    for (const char* Text : {"", "12G", "-1", "0x12", " 12"})
        EXPECT_THROW(TBigNumber::FromHex(Text), std::invalid_argument) << '"' << Text << '"';
    EXPECT_THROW(TBigNumber::FromDecimal("12A"), std::invalid_argument);
}

// The numbers of a pair (n, e, d) as sound key objects would show them.
TPairNumbers PairOf(const TBigNumber& N, const TBigNumber& E, const TBigNumber& D) {
    auto Text = [](const TBigNumber& X) { return Utf8ToUnicode(X.ToHex()); };
    // Filled by position: modulus and exponent of the private key, then of the public key, first
    // as bytes and then as text. Neighbours have the same type, so a change of the member order in
    // TPairNumbers would mix them up without a compile error.
    return {N.ToBytes(), D.ToBytes(), N.ToBytes(), E.ToBytes(), Text(N), Text(D), Text(N), Text(E)};
}

// Primes of 64 bits with their top two bits set, neither 1 mod 65537 nor 1 mod 257, far apart.
const TBigNumber P = Hex("FD7443E11D50751B"), Q = Hex("E408EBC47AEA249D");

// The pair of n = First * Second, e and d = e^-1 mod lambda.
TPairNumbers SoundPair(const TBigNumber& First, const TBigNumber& Second, std::uint32_t E = 65537) {
    // The inverse exists only if E shares no factor with First - 1 or Second - 1; otherwise
    // ModInverse raises. That is why P and Q are not 1 modulo either exponent used here.
    return PairOf(First * Second, E, ModInverse(E, Lcm(First - 1, Second - 1)));
}

// Pair is a copy, so just the returned pair carries the changed text.
TPairNumbers WithModulusText(TPairNumbers Pair, const std::string& Text) {
    Pair.ModulusText = Utf8ToUnicode(Text);
    return Pair;
}

// The messages of the failures that Check reports.
std::vector<std::string> FailuresOf(const std::function<void()>& Check) {
    ::testing::TestPartResultArray Results;
    {
        ::testing::ScopedFakeTestPartResultReporter Reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &Results);
        // While the reporter lives, failures on this thread go to Results and do not fail the
        // running test. The inner block ends right after the call, so that later expectations
        // report normally again.
        Check();
    }
    std::vector<std::string> Messages;
    for (int I = 0; I < Results.size(); ++I)
        Messages.push_back(Results.GetTestPartResult(I).message());
    return Messages;
}

TEST(RsaChecks, ASoundPairPasses) {
    // P and Q are fixed, so the runs differ only in what the check may draw for itself. Comparing
    // with an empty list prints the messages if there are some.
    for (int Run = 0; Run < 20; ++Run)
        EXPECT_EQ(FailuresOf([] { ExpectValidPair(SoundPair(P, Q), 128); }), std::vector<std::string>{});
}

// Each row spoils a pair, or the size it is checked for, and names a piece of text that must
// appear in one of the failures. Further failures may come along, since one fault can break
// several checks; where two messages are wanted for the same fault, it has two rows.
TEST(RsaChecks, EachFaultFailsItsCheck) {
    const TBigNumber N = P * Q, Lambda = Lcm(P - 1, Q - 1), D = ModInverse(65537u, Lambda);
    const std::string NHex = N.ToHex();
    std::string Lower = D.ToHex();
    // The row that uses Lower needs at least one letter among the digits of D, or the change of
    // case would do nothing. D is the same in each run because P and Q are.
    std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](char C) { return char(std::tolower(C)); });
    // Three primes, the first two of 32 bits whose product has 64 bits and its top two set.
    const TBigNumber R1 = Hex("E708D835"), R2 = Hex("DEBAD2A3");
    // This is the right lambda for three primes, so e and d still undo each other. What remains
    // wrong is that splitting n in two leaves a factor that is not prime.
    const TBigNumber Carmichael = Lcm(Lcm(R1 - 1, R2 - 1), Q - 1);

    struct TCase {
        const char* Name;
        // Called in the loop, so a pair is built when its row runs. The lambdas refer to the
        // locals above and must not outlive them.
        std::function<TPairNumbers()> Pair;
        int Bits;
        const char* Failure;
    };
    // In the row without the second bit, 985E... begins with the bits 1001. Times Q it still gives
    // about 0.595 * 0.89 = 0.53 of 2^128, so n keeps its 128 bits and the prime's shape is what is
    // wrong.
    const TCase Cases[] = {
        {"d + lambda, an inverse of e modulo a multiple of lambda",
         [&] { return PairOf(N, 65537u, D + Lambda); }, 128, "d is below lambda"},
        {"d modulo lambda / 2, which n still factors with",
         [&] { return PairOf(N, 65537u, ModInverse(65537u, Lambda / 2)); }, 128, "e * d = 1 mod lambda"},
        {"d + 2", [&] { return PairOf(N, 65537u, D + 2); }, 128, "n did not factor"},
        {"d + 2", [&] { return PairOf(N, 65537u, D + 2); }, 128, "a message comes back"},
        {"e = 257", [] { return SoundPair(P, Q, 257); }, 128, "e is 65537"},
        {"a prime without its second bit", [] { return SoundPair(Hex("985EE450BB4952C9"), Q); }, 128,
         "the top two bits are set"},
        {"primes 2^7 apart", [] { return SoundPair(P, Hex("FD7443E11D50756F")); }, 128,
         "p and q lie too close"},
        {"three primes", [&] { return PairOf(R1 * R2 * Q, 65537u, ModInverse(65537u, Carmichael)); }, 128,
         "a factor is prime"},
        {"checked as a pair of 130 bits", [] { return SoundPair(P, Q); }, 130, "n has the size's bits"},
        {"checked as a pair of 130 bits", [] { return SoundPair(P, Q); }, 130,
         "each prime has half the bits"},
        {"the public key's modulus differs",
         [&] {
             TPairNumbers Pair = SoundPair(P, Q);
             // N + 2 stays odd and keeps its length, so the value differs without looking
             // malformed.
             Pair.PublicModulus = (N + 2).ToBytes();
             return Pair;
         },
         128, "both keys hold the same n"},
        {"a modulus text with a leading zero", [&] { return WithModulusText(SoundPair(P, Q), "0" + NHex); },
         128, "no leading zero: 0"},
        {"a modulus text with a prefix", [&] { return WithModulusText(SoundPair(P, Q), "0x" + NHex); }, 128,
         "upper-case hexadecimal digits only"},
        {"a modulus text of another number",
         [&] { return WithModulusText(SoundPair(P, Q), (N + 2).ToHex()); }, 128, "the text shows the number"},
        {"a lower-case exponent text",
         [&] {
             TPairNumbers Pair = SoundPair(P, Q);
             // The value is still right; the case of the letters is the whole fault.
             Pair.PrivateExponentText = Utf8ToUnicode(Lower);
             return Pair;
         },
         128, "upper-case hexadecimal digits only"},
        {"an empty exponent text",
         [&] {
             TPairNumbers Pair = SoundPair(P, Q);
             Pair.PrivateExponentText = u"";
             return Pair;
         },
         128, "a text for every number"},
        {"a public exponent text with a leading zero",
         [&] {
             TPairNumbers Pair = SoundPair(P, Q);
             // 65537 is 10001 in hexadecimal, here with one zero in front.
             Pair.PublicExponentText = u"010001";
             return Pair;
         },
         128, "no leading zero digit"},
    };
    for (const TCase& C : Cases) {
        // Built outside FailuresOf, so that trouble in making the pair is not taken for a finding
        // of the check.
        const TPairNumbers Pair = C.Pair();
        const std::vector<std::string> Failures = FailuresOf([&] { ExpectValidPair(Pair, C.Bits); });
        // Only now: a trace would be part of the messages looked through.
        SCOPED_TRACE(std::string(C.Name) + ": " + C.Failure);
        // One matching message is enough; if none matches, the whole list is printed.
        EXPECT_TRUE(std::any_of(Failures.begin(), Failures.end(), [&](const std::string& M) {
            return M.find(C.Failure) != std::string::npos;
        })) << ::testing::PrintToString(Failures);
    }
}

} // namespace
