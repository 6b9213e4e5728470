#include "Crcipher.h"
#include "Crrsa.h"
#include "PrimeSearch.h"
#include "RsaChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Cr::Runtime;
using namespace RsaChecks;

namespace {

// For example, (64, 59) gives 18446744073709551557, the largest prime below 2^64.
TBigNumber PowerOfTwoMinus(int Exponent, std::uint32_t Minus) {
    return TBigNumber::PowerOfTwo(Exponent) - Minus;
}

// Records the generator's calls and asks it to stop on a chosen one.
class TProgressRecorder : public TObject {
public:
    int Calls = 0;
    int AbortOnCall = 0; // 0: never
    int ThrowOnCall = 0; // 0: never

    // Counts before it compares, so calls are numbered from 1 and a 0 in either field never
    // matches.
    void Progress(Boolean& Abort) {
        ++Calls;
        EXPECT_FALSE(Abort) << "the generator passes the flag cleared";
        if (Calls == ThrowOnCall)
            throw EAbort(u"stopped by the callback");
        if (Calls == AbortOnCall)
            Abort = true;
    }

    // The event is bound to this object, which must therefore live until the generation that uses
    // it has returned.
    TCrProgressEvent Event() { return TCrProgressEvent::Bind<&TProgressRecorder::Progress>(this); }
};

// Looks at the texts and bytes as well as the flag: a key that calls itself empty but still shows
// old digits would pass a check of IsEmpty alone.
void ExpectEmpty(const TCrRSAKey& Key) {
    EXPECT_TRUE(Key.IsEmpty());
    EXPECT_EQ(Key.GetModulusAsString(), u"");
    EXPECT_EQ(Key.GetExponentAsString(), u"");
    EXPECT_TRUE(Key.ModulusBytes().empty());
    EXPECT_TRUE(Key.ExponentBytes().empty());
}

} // namespace

TEST(Crrsa, EverySizeGivesValidKeyPairs) {
    struct TCase {
        TCrAsymKeySize Size;
        int Bits;
        // Pairs to generate; the larger sizes get fewer, since the time for a key rises steeply
        // with its size.
        int Keys;
    };
    const TCase Cases[] = {
        {TCrAsymKeySize::ks128, 128, 5}, {TCrAsymKeySize::ks256, 256, 5},   {TCrAsymKeySize::ks512, 512, 5},
        {TCrAsymKeySize::ks768, 768, 3}, {TCrAsymKeySize::ks1024, 1024, 2},
    };
    for (const TCase& C : Cases) {
        EXPECT_EQ(AsymKeySizeBits(C.Size), C.Bits);
        for (int I = 0; I < C.Keys; ++I) {
            SCOPED_TRACE(std::to_string(C.Bits) + " bits, key " + std::to_string(I));
            TKeyPairObjects Keys(C.Size);
            Keys.Generate(C.Size, 20);
            ExpectValidKeyPair(Keys, C.Bits);
        }
    }
}

// The caller's count is the number of rounds, but never below the minimum for the primes' size: every
// prime found costs exactly its rounds, every rejected candidate one (its first round fails).
TEST(Crrsa, IterationCountIsTheRoundsAboveTheMinimum) {
    const TCrAsymKeySize Size = TCrAsymKeySize::ks512; // 256-bit primes: at least 16 rounds
    struct TCase {
        Byte Iterations;
        int Rounds;
    };
    // 0 and 1 are raised to the minimum of 16, 16 and 20 are taken as given, and 255 is the
    // largest count a Byte can hold.
    const TCase Cases[] = {{0, 16}, {1, 16}, {16, 16}, {20, 20}, {255, 255}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE("iterations " + std::to_string(C.Iterations));
        TKeyPairObjects Keys(Size);
        // Has to be a copy: the counters move on during Generate, and a reference could show the
        // new values.
        const TPrimeSearchStats Before = PrimeSearchStats();
        Keys.Generate(Size, C.Iterations);
        const TPrimeSearchStats& After = PrimeSearchStats();
        const std::uint64_t Tested = After.Tested - Before.Tested;
        // Each tested candidate costs one exponentiation for its first round, and each of the two
        // primes adds its remaining rounds. With 16 rounds and 50 candidates tested that is 50 + 2
        // * 15 = 80.
        EXPECT_EQ(After.ModExps - Before.ModExps, Tested + 2 * (C.Rounds - 1));
        ExpectValidKeyPair(Keys, 512);
    }
}

TEST(Crrsa, MinimumRoundsFollowTheTableForRandomCandidates) {
    struct TCase {
        Integer Bits, Rounds;
    };
    // Larger sizes need fewer rounds, because a large random composite is less likely to pass one.
    // The neighbours 383 and 384, and 511 and 512, pin the exact places where the count drops.
    const TCase Cases[] = {
        {64, 44},  {100, 44}, {128, 34}, {200, 34}, {256, 16},
        {383, 16}, {384, 10}, {511, 10}, {512, 7},  {1024, 7},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(MinimumMillerRabinRounds(C.Bits), C.Rounds) << C.Bits << " bits";
}

TEST(Crrsa, KeysDifferBetweenRuns) {
    // A set drops duplicates, so a repeated modulus would leave fewer than four entries.
    std::set<std::vector<Byte>> Moduli;
    for (int I = 0; I < 4; ++I) {
        TKeyPairObjects Keys(TCrAsymKeySize::ks128);
        Keys.Generate(TCrAsymKeySize::ks128, 0);
        Moduli.insert(Keys.Private->ModulusBytes());
    }
    EXPECT_EQ(Moduli.size(), 4u);
}

TEST(Crrsa, RegeneratingReplacesTheKeys) {
    TKeyPairObjects Keys(TCrAsymKeySize::ks256);
    Keys.Generate(TCrAsymKeySize::ks256, 0);
    const UnicodeString First = Keys.Private->GetModulusAsString();
    // Uses the same key objects again, so the second run has to replace numbers that are already
    // stored.
    Keys.Generate(TCrAsymKeySize::ks256, 0);
    EXPECT_NE(Keys.Private->GetModulusAsString(), First);
    ExpectValidKeyPair(Keys, 256);
}

TEST(Crrsa, NewKeyIsEmpty) {
    TCrRSAKey Key(TCrAsymKeySize::ks768);
    EXPECT_EQ(Key.Size(), TCrAsymKeySize::ks768);
    ExpectEmpty(Key);
    EXPECT_EQ(Key.ClassType(), TCrRSAKey::StaticClass());
    EXPECT_EQ(TCrRSAKey::StaticClass()->ClassName(), "TCrRSAKey");
}

TEST(Crrsa, CallbackIsAskedBetweenCandidatesAndRounds) {
    TProgressRecorder Recorder;
    TKeyPairObjects Keys(TCrAsymKeySize::ks512);
    const TPrimeSearchStats Before = PrimeSearchStats();
    // 20 is above the minimum of 16 for 256-bit primes, so each of the two primes takes exactly 20
    // rounds, 19 of them after its first.
    Keys.Generate(TCrAsymKeySize::ks512, 20, Recorder.Event());
    const TPrimeSearchStats& After = PrimeSearchStats();
    // Once before each tested candidate and once before each round after a candidate's first.
    EXPECT_EQ(static_cast<std::uint64_t>(Recorder.Calls), (After.Tested - Before.Tested) + 2 * 19);
    ExpectValidKeyPair(Keys, 512);
}

// An abort ends the generation at the call that asks for it, leaves both keys empty (also keys that
// held an earlier pair) and raises nothing.
TEST(Crrsa, AbortStopsAtOnceAndLeavesBothKeysEmpty) {
    // Call 1 comes before any candidate is tested. Even the luckiest run makes 2 + 2 * 19 = 40
    // calls, so call 10 is always reached.
    for (int AbortOnCall : {1, 3, 10}) {
        SCOPED_TRACE("abort on call " + std::to_string(AbortOnCall));
        TKeyPairObjects Keys(TCrAsymKeySize::ks1024);
        Keys.Generate(TCrAsymKeySize::ks1024, 0);
        // Without a stored pair, finding the keys empty at the end would not show that the abort
        // cleared them.
        ASSERT_FALSE(Keys.Private->IsEmpty());

        TProgressRecorder Recorder;
        Recorder.AbortOnCall = AbortOnCall;
        EXPECT_NO_THROW(Keys.Generate(TCrAsymKeySize::ks1024, 20, Recorder.Event()));
        EXPECT_EQ(Recorder.Calls, AbortOnCall);
        ExpectEmpty(*Keys.Private);
        ExpectEmpty(*Keys.Public);
    }
}

// A callback that stops as soon as a candidate has passed its first round is asked before the second;
// no further exponentiation follows.
TEST(Crrsa, AbortBetweenRoundsEndsTheRounds) {
    // A rejected candidate raises ModExps and Tested by one each and leaves their difference at
    // Base. The first larger difference therefore shows that a candidate has got past its first
    // round.
    struct TBetweenRounds : TObject {
        std::uint64_t Base = 0; // ModExps - Tested before the generation
        std::uint64_t ModExpsAtAbort = 0, TestedAtAbort = 0;
        int CallsAfterAbort = 0;
        void Progress(Boolean& Abort) {
            const TPrimeSearchStats& Now = PrimeSearchStats();
            // A nonzero ModExpsAtAbort doubles as the sign that the stop has been asked for.
            if (ModExpsAtAbort != 0)
                ++CallsAfterAbort;
            else if (Now.ModExps > Now.Tested + Base) {
                ModExpsAtAbort = Now.ModExps;
                TestedAtAbort = Now.Tested;
            }
            // Repeats the request on later calls, so a generator that went on would still be told
            // to stop, and CallsAfterAbort would show it.
            Abort = ModExpsAtAbort != 0;
        }
    } Recorder;
    const TPrimeSearchStats& Stats = PrimeSearchStats();
    Recorder.Base = Stats.ModExps - Stats.Tested;
    TKeyPairObjects Keys(TCrAsymKeySize::ks1024);
    Keys.Generate(TCrAsymKeySize::ks1024, 20, TCrProgressEvent::Bind<&TBetweenRounds::Progress>(&Recorder));
    // If no abort was recorded, the comparisons below would mean nothing.
    ASSERT_NE(Recorder.ModExpsAtAbort, 0u);
    EXPECT_EQ(Recorder.ModExpsAtAbort - Recorder.TestedAtAbort, Recorder.Base + 1)
        << "asked after the first round";
    EXPECT_EQ(Recorder.CallsAfterAbort, 0);
    EXPECT_EQ(PrimeSearchStats().ModExps, Recorder.ModExpsAtAbort);
    ExpectEmpty(*Keys.Private);
    ExpectEmpty(*Keys.Public);
}

TEST(Crrsa, ExceptionFromTheCallbackLeavesTheKeysAsTheyWere) {
    TKeyPairObjects Keys(TCrAsymKeySize::ks256);
    Keys.Generate(TCrAsymKeySize::ks256, 0);
    const UnicodeString Modulus = Keys.Private->GetModulusAsString();
    const UnicodeString Exponent = Keys.Private->GetExponentAsString();

    TProgressRecorder Recorder;
    // Always reached: the 128-bit primes take at least 34 rounds each, with a call before each
    // round after the first.
    Recorder.ThrowOnCall = 5;
    // An abort empties both keys, but an exception passes through to the caller and leaves the
    // earlier pair in place. Generate may therefore not touch the stored numbers while the
    // callback can still throw.
    EXPECT_THROW(Keys.Generate(TCrAsymKeySize::ks256, 0, Recorder.Event()), EAbort);
    EXPECT_EQ(Keys.Private->GetModulusAsString(), Modulus);
    EXPECT_EQ(Keys.Private->GetExponentAsString(), Exponent);
    EXPECT_EQ(Keys.Public->GetModulusAsString(), Modulus);
}

// Bad arguments raise before anything is touched: keys from an earlier generation stay as they were.
TEST(Crrsa, BadArgumentsRaiseAndLoseNothing) {
    TKeyPairObjects Keys(TCrAsymKeySize::ks128);
    Keys.Generate(TCrAsymKeySize::ks128, 0);
    const UnicodeString Modulus = Keys.Private->GetModulusAsString();
    TCrRSAKey Other(TCrAsymKeySize::ks256);
    TCrRSAKey* Private = Keys.Private.get();
    TCrRSAKey* Public = Keys.Public.get();
    TCrRSAKey* Nil = nullptr;
    TCrRSAKey* OtherSize = &Other;

    struct TCase {
        const char* Name;
        // A reference member still names a modifiable pointer when the table is const, so the
        // variable itself can be handed to a parameter taken by reference.
        TCrRSAKey*& PrivateKey;
        TCrRSAKey*& PublicKey;
        TCrAsymKeySize Size;
    };
    // The ordinals 5 and 255 name no size; AsymKeySizeBits gives 0 for 5, as checked after the
    // loop.
    const TCase Cases[] = {
        {"nil private key", Nil, Public, TCrAsymKeySize::ks128},
        {"nil public key", Private, Nil, TCrAsymKeySize::ks128},
        {"one object for both", Private, Private, TCrAsymKeySize::ks128},
        {"size ordinal 5", Private, Public, static_cast<TCrAsymKeySize>(5)},
        {"size ordinal 255", Private, Public, static_cast<TCrAsymKeySize>(255)},
        {"keys made for another size", Private, Public, TCrAsymKeySize::ks256},
        {"one key made for another size", Private, OtherSize, TCrAsymKeySize::ks128},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_THROW(GenerateRSAKeysEx(C.PrivateKey, C.PublicKey, C.Size, 20, {}), ECrCryptoError);
        EXPECT_EQ(Keys.Private->GetModulusAsString(), Modulus);
        EXPECT_EQ(Keys.Public->GetModulusAsString(), Modulus);
        // Matters most for the row that passes Other as the public key: it must not receive any
        // numbers.
        ExpectEmpty(Other);
    }
    EXPECT_EQ(AsymKeySizeBits(static_cast<TCrAsymKeySize>(5)), 0);
    EXPECT_THROW(TCrRSAKey(static_cast<TCrAsymKeySize>(5)), ECrCryptoError);
}

// The designer registers both components on the palette and binds the RSA key editor to each.
TEST(Crrsa, ComponentClassesDeriveFromTheLibrarysBase) {
    for (TClass Class : {TCrRSA::StaticClass(), TCrRSASSA::StaticClass()}) {
        EXPECT_TRUE(Class->InheritsFrom(TCRBaseComponent::StaticClass()));
        ASSERT_TRUE(Class->CanCreate());
        // No owner is given, so the handle alone deletes the component.
        TOwned<TComponent> Component(Class->Create<TComponent>(static_cast<TComponent*>(nullptr)));
        EXPECT_EQ(Component->ClassType(), Class);
    }
    EXPECT_EQ(TCrRSA::StaticClass()->ClassName(), "TCrRSA");
    EXPECT_EQ(TCrRSASSA::StaticClass()->ClassName(), "TCrRSASSA");
    // The two classes are separate branches under the base, so a binding made for TCrRSA does not
    // reach TCrRSASSA by inheritance.
    EXPECT_FALSE(TCrRSASSA::StaticClass()->InheritsFrom(TCrRSA::StaticClass()));
}

// ---------------------------------------------------------------------------------------------------
// The parts of the prime search.
// ---------------------------------------------------------------------------------------------------

// The sieve against trial division of every number of two windows, for starts of every word count,
// starts that are multiples of sieve primes and starts whose window holds numbers that are 1 mod e,
// with and without the sieve's vector instructions.
// The starts of the 1-mod-e cases are fixed and chosen so that the number 1 mod e has no factor up
// to the bound: a random one is mostly marked by a small prime anyway, which would hide a missing or
// misplaced 1-mod-e mark.
TEST(PrimeSearch, SieveMarksExactlyTheNumbersWithSmallFactorsOrOneModE) {
    // An odd start of Bits bits with the top two set (the last bit set cannot carry past the top).
    auto Start = [](int Bits) {
        TBigNumber X = TBigNumber::RandomWithTopTwoBits(Bits);
        return X.IsOdd() ? X : X + 1;
    };
    auto HasFactorUpTo = [](const TBigNumber& N, Cardinal Bound) {
        for (std::uint32_t D = 3; D <= Bound; D += 2)
            if (N.ModWord(D) == 0)
                return true;
        return false;
    };
    // The first odd start after 2^(Bits-1) + 2^(Bits-2) for which X + 2 * Offset is 1 mod e and has no
    // factor up to Bound.
    auto OneModEAt = [&](int Bits, std::uint32_t Offset, Cardinal Bound) {
        const std::uint32_t E = 65537;
        TBigNumber X = TBigNumber::PowerOfTwo(Bits - 1) + TBigNumber::PowerOfTwo(Bits - 2);
        const std::uint32_t R = X.ModWord(2 * E); // X + 2 * Offset = 1 (mod 2e) makes it odd too
        const std::uint32_t Target = (1 + 2 * E * 4 - 2 * Offset % (2 * E)) % (2 * E);
        X = X + (Target + 2 * E - R) % (2 * E);
        while (HasFactorUpTo(X + 2 * Offset, Bound))
            X = X + 2 * E;
        return X;
    };
    // An odd multiple of 3 * 5 * 7 * 11 * 13.
    auto MultipleOfSmallPrimes = [](int Bits) {
        TBigNumber X = TBigNumber::RandomWithTopTwoBits(Bits);
        const std::uint32_t M = 2 * 3 * 5 * 7 * 11 * 13;
        return X - X.ModWord(M) + M / 2;
    };
    struct TCase {
        const char* Name;
        TBigNumber X;
        Cardinal Bound, Window;
    };
    TCase Cases[] = {
        {"64-bit start", Start(64), 1 << 10, 256},
        {"100-bit start", Start(100), 1 << 12, 300},
        {"256-bit start", Start(256), 1 << 16, 512},
        {"384-bit start", Start(384), 1 << 13, 512},
        {"512-bit start", Start(512), MaxSieveBound, 256},
        {"512-bit start, bound 3", Start(512), 3, 64},
        {"multiple of small primes", MultipleOfSmallPrimes(512), 1 << 10, 256},
        {"1 mod e first", OneModEAt(128, 0, 1 << 8), 1 << 8, 128},
        {"1 mod e last of the first window", OneModEAt(512, 127, 1 << 8), 1 << 8, 128},
        {"1 mod e in the second window", OneModEAt(256, 200, 1 << 8), 1 << 8, 128},
        {"1 mod e in the second window, large bound", OneModEAt(512, 300, 1 << 12), 1 << 12, 256},
    };
    std::vector<std::uint32_t> Primes;
    for (std::uint32_t N = 3; N <= MaxSieveBound; N += 2) {
        bool Prime = true;
        for (std::uint32_t D = 3; D * D <= N && Prime; D += 2)
            Prime = N % D != 0;
        if (Prime)
            Primes.push_back(N);
    }
    // With and without the vector instructions, whichever this processor would take.
    struct TRestoreVector {
        ~TRestoreVector() { UseVectorSieve(true); }
    } Restore;
    for (bool Vector : {true, false})
        for (TCase& C : Cases) {
            SCOPED_TRACE(std::string(C.Name) + (Vector ? ", vector sieve" : ", plain sieve"));
            UseVectorSieve(Vector);
            ASSERT_TRUE(C.X.IsOdd());
            TCandidateSieve Sieve(C.Bound, C.Window);
            Sieve.Reset(C.X.Native());
            for (int W = 0; W < 2; ++W) {
                if (W == 1)
                    Sieve.NextWindow();
                ASSERT_EQ(Sieve.WindowStart(), std::uint64_t(W) * C.Window);
                for (Cardinal I = 0; I < C.Window; ++I) {
                    const TBigNumber Candidate = C.X + 2 * (Sieve.WindowStart() + I);
                    bool Expected = Candidate.ModWord(65537) == 1;
                    for (std::size_t J = 0; J < Primes.size() && Primes[J] <= C.Bound && !Expected; ++J)
                        Expected = Candidate.ModWord(Primes[J]) == 0;
                    ASSERT_EQ(Sieve.IsMarked(I), Expected) << "window " << W << ", offset " << I;
                }
            }
        }
}

// The backend's gcd (for lambda = lcm(p - 1, q - 1)) against the checking library's, over numbers
// of every size up to the largest primes and past them, with common factors, powers of two, equal
// numbers and zero.
TEST(PrimeSearch, GcdAgreesWithTheCryptoLibrary) {
    struct TCase {
        std::string Name;
        TBigNumber A, B;
    };
    std::vector<TCase> Cases = {
        {"2^512 - 1 and 2^511 - 1", PowerOfTwoMinus(512, 1), PowerOfTwoMinus(511, 1)},
        {"2^512 - 2 and 2^510 - 2", PowerOfTwoMinus(512, 2), PowerOfTwoMinus(510, 2)},
        {"a number and itself", PowerOfTwoMinus(127, 1), PowerOfTwoMinus(127, 1)},
        {"zero", TBigNumber(), PowerOfTwoMinus(89, 1)},
        {"one", TBigNumber(1), PowerOfTwoMinus(400, 3)},
        {"powers of two", TBigNumber::PowerOfTwo(300), TBigNumber::PowerOfTwo(200)},
        {"513 bits, past the constant-time sizes", PowerOfTwoMinus(513, 2), PowerOfTwoMinus(300, 2)},
    };
    for (int I = 0; I < 200; ++I) {
        const int Bits = 64 + (I * 37) % 449;
        // p - 1 and q - 1 of a key, and numbers with a large common factor times powers of two.
        TBigNumber A = TBigNumber::RandomWithTopTwoBits(Bits) - 1, B = TBigNumber::RandomWithTopTwoBits(Bits);
        if (I % 2) {
            const TBigNumber Common = TBigNumber::RandomWithTopTwoBits(2 + I % 60) + 1;
            A = (TBigNumber::RandomWithTopTwoBits(Bits - 62) * Common) * TBigNumber::PowerOfTwo(I % 5);
            B = (TBigNumber::RandomWithTopTwoBits(Bits - 62) * Common) * TBigNumber::PowerOfTwo(I % 3);
        }
        Cases.push_back({std::to_string(Bits) + "-bit pair " + std::to_string(I), A, B});
    }
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBigNumber Out, Swapped;
        Bn::Gcd(Out.Native(), C.A.Native(), C.B.Native());
        Bn::Gcd(Swapped.Native(), C.B.Native(), C.A.Native());
        EXPECT_EQ(Out, Gcd(C.A, C.B));
        EXPECT_EQ(Swapped, Gcd(C.A, C.B));
    }
}

TEST(PrimeSearch, MillerRabinTellsPrimesFromComposites) {
    struct TCase {
        const char* Name;
        TBigNumber W;
        bool Prime;
    };
    // The strong pseudoprimes pass for the fixed bases named, so a test limited to those bases
    // would call them prime. 5 leaves little choice of a base: just 2 and 3 lie strictly between 1
    // and 4.
    TCase Cases[] = {
        {"2^61 - 1", PowerOfTwoMinus(61, 1), true},
        {"2^89 - 1", PowerOfTwoMinus(89, 1), true},
        {"2^127 - 1", PowerOfTwoMinus(127, 1), true},
        {"2^521 - 1", PowerOfTwoMinus(521, 1), true},
        {"the largest prime below 2^64", PowerOfTwoMinus(64, 59), true},
        {"5", TBigNumber::FromDecimal("5"), true},
        {"Carmichael number 561", TBigNumber::FromDecimal("561"), false},
        {"1093^2, a strong pseudoprime to base 2", TBigNumber::FromDecimal("1194649"), false},
        {"strong pseudoprime to bases 2, 3, 5, 7", TBigNumber::FromDecimal("3215031751"), false},
        {"strong pseudoprime to the bases up to 37", TBigNumber::FromDecimal("318665857834031151167461"),
         false},
        {"2^64 - 57", PowerOfTwoMinus(64, 57), false},
        {"2^127 + 1", TBigNumber::PowerOfTwo(127) + 1, false},
    };
    TMillerRabin Test;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // For a base drawn at random, a composite passes one round with probability at most 1/4.
        EXPECT_EQ(Test.Test(C.W.Native(), 30, {}),
                  C.Prime ? TMillerRabin::TResult::ProbablePrime : TMillerRabin::TResult::Composite);
    }
}

TEST(PrimeSearch, MillerRabinAsksBetweenRounds) {
    TMillerRabin Test;
    const TBigNumber Prime = PowerOfTwoMinus(127, 1);
    TProgressRecorder Recorder;
    EXPECT_EQ(Test.Test(Prime.Native(), 5, Recorder.Event()), TMillerRabin::TResult::ProbablePrime);
    // Five rounds have four gaps between them. There is no call before the first round; in a
    // search, the call before the candidate covers that.
    EXPECT_EQ(Recorder.Calls, 4);

    TProgressRecorder Stopper;
    // The second call comes between rounds 2 and 3, so the test stops with three of its five
    // rounds not run.
    Stopper.AbortOnCall = 2;
    EXPECT_EQ(Test.Test(Prime.Native(), 5, Stopper.Event()), TMillerRabin::TResult::Aborted);
    EXPECT_EQ(Stopper.Calls, 2);
}

// The search never returns a number of more bits than asked for: from a start after the last prime
// below 2^64 it runs out instead, and from that prime itself it finds it.
TEST(PrimeSearch, SearchStopsAtTheTopOfTheRange) {
    TPrimeSearch Search(64, 0, {});
    TBigNumber Prime;
    // 2^64 - 57 is odd and lies above the last prime, so each odd number from there to 2^64 - 1 is
    // composite.
    const TBigNumber AfterLast = PowerOfTwoMinus(64, 57);
    EXPECT_EQ(Search.SearchFrom(AfterLast.Native(), Prime.Native()), TPrimeSearch::TOutcome::PastEnd);
    const TBigNumber Last = PowerOfTwoMinus(64, 59);
    // The same search object is used again, so running past the end must leave it usable.
    ASSERT_EQ(Search.SearchFrom(Last.Native(), Prime.Native()), TPrimeSearch::TOutcome::Found);
    EXPECT_EQ(Prime, Last);
}

TEST(PrimeSearch, PrimesHaveTheSizeAndShapeAskedFor) {
    for (Integer Bits : {64, 128, 192, 256, 384, 512}) {
        SCOPED_TRACE(std::to_string(Bits) + " bits");
        TPrimeSearch Search(Bits, 0, {});
        EXPECT_EQ(Search.Rounds(), MinimumMillerRabinRounds(Bits));
        TBigNumber Prime;
        ASSERT_TRUE(Search.Next(Prime.Native()));
        EXPECT_EQ(Prime.Bits(), Bits);
        // With the top two bits set a prime is at least 3/4 of 2^Bits. The product of two such
        // primes is at least 9/16 of 2^(2 * Bits), so a modulus never comes out one bit short.
        EXPECT_TRUE(Prime.Bit(Bits - 2));
        EXPECT_TRUE(Prime.IsProbablePrime()) << Prime;
        EXPECT_NE(Prime.ModWord(65537), 1u);
    }
    // 40 is above the minimum of 16 for 256 bits, so the caller's count stands.
    EXPECT_EQ(TPrimeSearch(256, 40, {}).Rounds(), 40);
    // Sizes outside the range are refused on construction, before a search can start: 32 bits is
    // too small, and one bit more than MaxPrimeBits is too large.
    EXPECT_THROW(TPrimeSearch(32, 0, {}), ECrCryptoError);
    EXPECT_THROW(TPrimeSearch(MaxPrimeBits + 1, 0, {}), ECrCryptoError);
}
