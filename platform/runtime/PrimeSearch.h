// The prime search behind GenerateRSAKeysEx: a random start, an incremental sieve of small primes over
// the odd numbers after it, then Miller-Rabin with random bases on the survivors. Internal to the
// runtime package; the tests and the benchmark include it to check and measure the parts.
#pragma once

#include "Crrsa.h"
#include "System.h"

#include "CrBignum.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Cr::Runtime {

// The public exponent of every generated key. It is prime, so gcd(e, p - 1) = 1 exactly when
// p mod e != 1, which the sieve already excludes.
inline constexpr std::uint32_t RSAPublicExponent = 65537;

// What the prime search did in this process since it started. The numbers only grow: take the
// difference across a call to see what that call cost (the IDE makes its keys on one thread at a
// time; searches on two threads at once would count into one another).
struct TPrimeSearchStats {
    std::uint64_t ModExps = 0;    // full modular exponentiations, one per Miller-Rabin round
    std::uint64_t Candidates = 0; // odd numbers the search passed over, the sieved-out ones included
    std::uint64_t Tested = 0;     // candidates that survived the sieve and met Miller-Rabin
    std::uint64_t Starts = 0;     // random starting points drawn
};
const TPrimeSearchStats& PrimeSearchStats();

// The fewest Miller-Rabin rounds with random bases after which a random candidate of Bits bits that
// passes is composite with probability at most 2^-100 (the FIPS 186-4 and 186-5 tables of rounds for
// randomly chosen candidates). Sizes between the table's rows take the row below, which asks for more
// rounds. Meant for Bits of 64 and more, the smallest primes the generator makes.
Integer MinimumMillerRabinRounds(Integer Bits);

// The sieve bound used for primes of Bits bits, tuned by measurement (bench/README.md): the sieve
// removes every candidate with a prime factor up to the bound.
Cardinal DefaultSieveBound(Integer Bits);
// The odd numbers in each window of the sieve for primes of Bits bits.
Cardinal SieveWindow(Integer Bits);
// The largest sieve bound the small-prime tables hold (about 1.7 MB of them), one step past the
// largest default so that the tuning series show the optimum from both sides.
inline constexpr Cardinal MaxSieveBound = Cardinal(1) << 18;
// The largest prime the search makes, so that a start fits the residue tables.
inline constexpr Integer MaxPrimeBits = 512;

// Whether the sieve computes a start's residues and the marks of its larger primes with the
// processor's vector instructions where it has them (AVX2; the default) or always with the plain
// loops. The tests check both against trial division; nothing else calls it.
void UseVectorSieve(bool Use);

// Marks, in windows of consecutive odd numbers X, X + 2, X + 4, ..., those that have a prime factor
// up to the bound or are 1 mod RSAPublicExponent. It keeps the residue of the window's first number
// modulo every sieve prime, so that moving on to the next window costs no bignum division; marking
// steps through the window once per sieve prime.
class TCandidateSieve {
public:
    // Bound is in [3, MaxSieveBound]; Window is the number of odd numbers per window.
    TCandidateSieve(Cardinal Bound, Cardinal Window);
    ~TCandidateSieve();
    TCandidateSieve(const TCandidateSieve&) = delete;
    TCandidateSieve& operator=(const TCandidateSieve&) = delete;

    // Starts over at the odd number X, which is larger than the bound and has at most MaxPrimeBits
    // bits, and marks the first window.
    void Reset(const TNumber* X);
    // Marks the window after the current one.
    void NextWindow();

    Cardinal Window() const { return FWindow; }
    // The offset k of the current window's first number X + 2k.
    std::uint64_t WindowStart() const { return FWindowStart; }
    // Whether X + 2 * (WindowStart() + I) is ruled out, for I below Window().
    bool IsMarked(Cardinal I) const { return FMarks[I] != 0; }

private:
    void Mark();

    Cardinal FWindow;
    std::size_t FPrimeCount; // the sieve primes are the first FPrimeCount odd primes
    std::uint64_t FWindowStart = 0;
    std::vector<std::uint32_t> FResidues; // of the window's first number, one a sieve prime
    std::uint32_t FResidueE = 0;          // of the window's first number, modulo RSAPublicExponent
    std::vector<Byte> FMarks;
};

// Miller-Rabin with random bases in [2, W - 2]. One Montgomery context serves every round on a
// candidate. The bases come from a pool of random bytes that one call of the generator fills for many
// of them: a call costs about as much as a few bases' bytes, and most candidates need only one.
class TMillerRabin {
public:
    enum class TResult { Composite, ProbablePrime, Aborted };

    TMillerRabin();
    ~TMillerRabin();
    TMillerRabin(const TMillerRabin&) = delete;
    TMillerRabin& operator=(const TMillerRabin&) = delete;

    // Tests the odd number W > 3 with Rounds rounds (at least 1), stopping at the first witness of
    // compositeness. Callback is called between rounds; Aborted when it set the flag.
    TResult Test(const TNumber* W, Integer Rounds, const TCrProgressEvent& Callback);

private:
    // Sets FBase to a uniform random number in [2, W - 2], taking bytes from FPool, which is
    // refilled when it runs out with enough for at least Count more bases.
    void DrawBase(std::size_t Count);

    Bn::TModulus FModulus;
    TBignum FW1, FD, FW3, FBase, FY;
    int FBaseBytes = 0;         // bytes of a number below W - 3
    unsigned char FTopMask = 0; // the bits of its first byte that W - 3 uses
    std::vector<unsigned char> FPool;
    std::size_t FPoolUsed = 0;
};

// Draws random primes of exactly Bits bits (64 to MaxPrimeBits) whose top two bits are set and which
// are not 1 mod RSAPublicExponent.
class TPrimeSearch {
public:
    // Rounds is the caller's count; the search raises it to MinimumMillerRabinRounds(Bits). A
    // SieveBound of 0 takes DefaultSieveBound(Bits).
    TPrimeSearch(Integer Bits, Integer Rounds, TCrProgressEvent Callback, Cardinal SieveBound = 0);

    Integer Rounds() const { return FRounds; }

    // Writes the next prime to Prime. Calls the callback before testing each candidate and between the
    // rounds; returns false, with Prime unspecified, as soon as it set the flag.
    bool Next(TNumber* Prime);

    enum class TOutcome { Found, PastEnd, Aborted };
    // The search from one start, which Next draws at random: the first candidate from the odd number
    // Start (of Bits bits and above MaxSieveBound) upwards that passes the sieve and the rounds.
    // PastEnd when the candidates reach 2^Bits first.
    TOutcome SearchFrom(const TNumber* Start, TNumber* Prime);

private:
    Integer FBits;
    Integer FRounds;
    TCrProgressEvent FCallback;
    TCandidateSieve FSieve;
    TMillerRabin FTest;
    Bn::TSecretRandom FRandom; // one generator for the starts of every prime of one key
    TBignum FStart;
};

} // namespace Cr::Runtime
