#include "PrimeSearch.h"

#include "Crcipher.h"

#include <algorithm>
#include <array>
#include <atomic>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif
#include <string>

namespace Cr::Runtime {

namespace {

// The process's counts, not a thread's: the runtime is a module that is unloaded, and keeps no
// thread-local object (the loader frees such storage apart from the module).
TPrimeSearchStats Stats;

// How many bases' bytes one call of the random generator draws at least.
constexpr std::size_t PoolBases = 32;

constexpr std::size_t MaxWords = MaxPrimeBits / 32;

// The odd primes up to MaxSieveBound with, for each, floor(2^64 / p).
struct TSmallPrimes {
    std::vector<std::uint32_t> Primes;
    std::vector<std::uint64_t> Reciprocals;

    TSmallPrimes() {
        std::vector<bool> Composite(MaxSieveBound + 1);
        for (std::uint32_t N = 3; N <= MaxSieveBound; N += 2) {
            if (Composite[N])
                continue;
            Primes.push_back(N);
            for (std::uint64_t M = std::uint64_t(N) * N; M <= MaxSieveBound; M += 2 * N)
                Composite[M] = true;
        }
        Reciprocals.resize(Primes.size());
        // P is odd, so 2^64 / P and (2^64 - 1) / P have the same integer part.
        for (std::size_t I = 0; I < Primes.size(); ++I)
            Reciprocals[I] = ~std::uint64_t(0) / Primes[I];
    }
};

const TSmallPrimes& SmallPrimes() {
    static const TSmallPrimes Tables;
    return Tables;
}

// For each sieve prime p, 2^(32 j) mod p for the 32-bit word positions j of a start. A start's
// residue is then the sum of its words times those powers, reduced once by a multiplication, instead
// of a long division per prime. The plain loop sums one prime's powers at a time and takes them by
// prime, one prime's in a row (one cache line); the vector loop sums a group of primes word by word
// and takes them by group: the powers of word J for the GroupPrimes primes of a group side by side,
// the last group padded with zeros. Each order is made the first time its loop runs, so that a
// processor holds the table of the loop it takes.
constexpr std::size_t GroupPrimes = 8;

enum class TPowerOrder { ByPrime, ByGroup };

std::vector<std::uint32_t> MakeWordPowers(TPowerOrder Order) {
    const std::vector<std::uint32_t>& Primes = SmallPrimes().Primes;
    const std::size_t Count = Primes.size();
    std::vector<std::uint32_t> Powers((Count + GroupPrimes - 1) / GroupPrimes * GroupPrimes * MaxWords);
    for (std::size_t I = 0; I < Count; ++I) {
        const std::uint64_t P = Primes[I];
        const std::uint64_t Shift = (std::uint64_t(1) << 32) % P;
        std::uint64_t Power = 1;
        for (std::size_t J = 0; J < MaxWords; ++J) {
            const std::size_t Index = Order == TPowerOrder::ByPrime
                                          ? I * MaxWords + J
                                          : (I / GroupPrimes * MaxWords + J) * GroupPrimes + I % GroupPrimes;
            Powers[Index] = static_cast<std::uint32_t>(Power);
            Power = Power * Shift % P;
        }
    }
    return Powers;
}

const std::uint32_t* PowersByPrime() {
    static const std::vector<std::uint32_t> Powers = MakeWordPowers(TPowerOrder::ByPrime);
    return Powers.data();
}

const std::uint32_t* PowersByGroup() {
    static const std::vector<std::uint32_t> Powers = MakeWordPowers(TPowerOrder::ByGroup);
    return Powers.data();
}

// A word sum (words under 2^32 times powers under the bound) must not overflow 64 bits. Below 2^64,
// one multiplication by floor(2^64 / P) leaves a remainder below 2P.
static_assert(MaxWords * (std::uint64_t(1) << 32) * MaxSieveBound < (std::uint64_t(1) << 63));

// The upper 64 bits of A * B; a compiler without 128-bit integers (32-bit targets) puts it together
// from four 32-bit products.
inline std::uint64_t MulHigh(std::uint64_t A, std::uint64_t B) {
#if defined(__SIZEOF_INT128__)
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(A) * B) >> 64);
#else
    const std::uint64_t A0 = A & 0xFFFFFFFFu, A1 = A >> 32, B0 = B & 0xFFFFFFFFu, B1 = B >> 32;
    const std::uint64_t P00 = A0 * B0, P01 = A0 * B1, P10 = A1 * B0, P11 = A1 * B1;
    const std::uint64_t Middle = (P00 >> 32) + (P01 & 0xFFFFFFFFu) + (P10 & 0xFFFFFFFFu);
    return P11 + (P01 >> 32) + (P10 >> 32) + (Middle >> 32);
#endif
}

inline std::uint32_t Reduce(std::uint64_t Sum, std::uint32_t P, std::uint64_t Reciprocal) {
    const std::uint64_t Quotient = MulHigh(Sum, Reciprocal);
    std::uint64_t R = Sum - Quotient * P;
    if (R >= P)
        R -= P;
    return static_cast<std::uint32_t>(R);
}

// The residues of the number with the given little-endian words modulo the first Count sieve primes;
// Words is a multiple of 4 so that the inner loop unrolls.
template <std::size_t Words>
void ComputeResidues(const TSmallPrimes& Tables, const std::uint32_t* Number, std::size_t Count,
                     std::uint32_t* Residues) {
    const std::uint32_t* Powers = PowersByPrime();
    for (std::size_t I = 0; I < Count; ++I, Powers += MaxWords) {
        std::uint64_t Sum = 0;
        for (std::size_t J = 0; J < Words; ++J)
            Sum += std::uint64_t(Number[J]) * Powers[J];
        Residues[I] = Reduce(Sum, Tables.Primes[I], Tables.Reciprocals[I]);
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CR_SIEVE_AVX2 1
// The same with the processor's 256-bit integer multiplications: one load takes a word's powers for
// the eight primes of a group, and two multiplications (the even and the odd 32-bit lanes) add them
// into eight 64-bit sums, which the compiler does not do by itself at the build's optimisation level.
// Only called where the processor has AVX2.
template <std::size_t Words>
__attribute__((target("avx2"))) void ComputeResiduesAvx2(const TSmallPrimes& Tables,
                                                         const std::uint32_t* Number, std::size_t Count,
                                                         std::uint32_t* Residues) {
    static_assert(GroupPrimes == 8);
    __m256i Word[Words]; // each word of the number in the low half of every 64-bit lane
    for (std::size_t J = 0; J < Words; ++J)
        Word[J] = _mm256_set1_epi64x(static_cast<long long>(Number[J]));
    const std::uint32_t* Powers = PowersByGroup();
    for (std::size_t First = 0; First < Count; First += GroupPrimes, Powers += MaxWords * GroupPrimes) {
        __m256i Even = _mm256_setzero_si256(), Odd = _mm256_setzero_si256();
        for (std::size_t J = 0; J < Words; ++J) {
            const __m256i Power =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Powers + J * GroupPrimes));
            Even = _mm256_add_epi64(Even, _mm256_mul_epu32(Power, Word[J]));
            Odd = _mm256_add_epi64(Odd, _mm256_mul_epu32(_mm256_srli_epi64(Power, 32), Word[J]));
        }
        alignas(32) std::uint64_t Sums[2][4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(Sums[0]), Even);
        _mm256_store_si256(reinterpret_cast<__m256i*>(Sums[1]), Odd);
        const std::size_t Last = std::min(Count - First, GroupPrimes);
        for (std::size_t L = 0; L < Last; ++L)
            Residues[First + L] =
                Reduce(Sums[L % 2][L / 2], Tables.Primes[First + L], Tables.Reciprocals[First + L]);
    }
}

bool HasAvx2() {
    static const bool Has = __builtin_cpu_supports("avx2");
    return Has;
}
#endif

std::atomic<bool> VectorSieve{true};

template <std::size_t Words>
void ComputeAllResidues(const TSmallPrimes& Tables, const std::uint32_t* Number, std::size_t Count,
                        std::uint32_t* Residues) {
#if defined(CR_SIEVE_AVX2)
    if (VectorSieve.load(std::memory_order_relaxed) && HasAvx2())
        return ComputeResiduesAvx2<Words>(Tables, Number, Count, Residues);
#endif
    ComputeResidues<Words>(Tables, Number, Count, Residues);
}

// The first k >= 0 with X + 2k = 0 (mod P), given R = X mod P, for an odd P. Without branches: R and
// the parity of P - R are as good as random, so a branch would be mispredicted half the time.
inline std::uint32_t FirstMultipleOffset(std::uint32_t R, std::uint32_t P) {
    const std::uint32_t T = R ? P - R : 0;
    return (T + (P & (0u - (T & 1)))) >> 1;
}

// Marks the first multiple in the window of each of the primes from First to Count, all of them at
// least the window's size, so that each marks it at most once; a multiple past the window goes to the
// spare slot at Marks[Window].
void MarkLargePrimes(const std::uint32_t* Primes, const std::uint32_t* Residues, std::size_t First,
                     std::size_t Count, std::uint32_t Window, Byte* Marks) {
    for (std::size_t I = First; I < Count; ++I)
        Marks[std::min(FirstMultipleOffset(Residues[I], Primes[I]), Window)] = 1;
}

#if defined(CR_SIEVE_AVX2)
// The same, the offsets of eight primes at once.
__attribute__((target("avx2"))) void MarkLargePrimesAvx2(const std::uint32_t* Primes,
                                                         const std::uint32_t* Residues, std::size_t First,
                                                         std::size_t Count, std::uint32_t Window,
                                                         Byte* Marks) {
    const __m256i Zero = _mm256_setzero_si256(), One = _mm256_set1_epi32(1);
    const __m256i Limit = _mm256_set1_epi32(static_cast<int>(Window));
    std::size_t I = First;
    for (; I + 8 <= Count; I += 8) {
        const __m256i R = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Residues + I));
        const __m256i P = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Primes + I));
        // T = R ? P - R : 0, then (T + (P if T is odd)) / 2, as FirstMultipleOffset does.
        const __m256i T = _mm256_andnot_si256(_mm256_cmpeq_epi32(R, Zero), _mm256_sub_epi32(P, R));
        const __m256i OddMask = _mm256_sub_epi32(Zero, _mm256_and_si256(T, One));
        const __m256i K = _mm256_srli_epi32(_mm256_add_epi32(T, _mm256_and_si256(P, OddMask)), 1);
        alignas(32) std::uint32_t Offsets[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(Offsets), _mm256_min_epu32(K, Limit));
        for (std::uint32_t Offset : Offsets)
            Marks[Offset] = 1;
    }
    MarkLargePrimes(Primes, Residues, I, Count, Window, Marks);
}
#endif

bool AskAbort(const TCrProgressEvent& Callback) {
    if (!Callback)
        return false;
    Boolean Abort = false;
    Callback(Abort);
    return Abort;
}

} // namespace

const TPrimeSearchStats& PrimeSearchStats() {
    return Stats;
}

void UseVectorSieve(bool Use) {
    VectorSieve.store(Use, std::memory_order_relaxed);
}

Integer MinimumMillerRabinRounds(Integer Bits) {
    struct TRow {
        Integer Bits, Rounds;
    };
    static constexpr TRow Rows[] = {{512, 7}, {384, 10}, {256, 16}, {128, 34}};
    for (const TRow& Row : Rows)
        if (Bits >= Row.Bits)
            return Row.Rounds;
    return 44;
}

Cardinal DefaultSieveBound(Integer Bits) {
    struct TRow {
        Integer Bits;
        Cardinal Bound;
    };
    static constexpr TRow Rows[] = {{384, 1 << 17}, {256, 1 << 15}, {128, 1 << 13}};
    for (const TRow& Row : Rows)
        if (Bits >= Row.Bits)
            return Row.Bound;
    return 1 << 12;
}

// ---------------------------------------------------------------------------------------------------

TCandidateSieve::TCandidateSieve(Cardinal Bound, Cardinal Window) : FWindow(Window), FMarks(Window + 1) {
    if (Bound < 3 || Bound > MaxSieveBound || Window == 0)
        throw ECrCryptoError("RSA key generation: sieve bound or window out of range");
    const std::vector<std::uint32_t>& Primes = SmallPrimes().Primes;
    FPrimeCount =
        static_cast<std::size_t>(std::upper_bound(Primes.begin(), Primes.end(), Bound) - Primes.begin());
    FResidues.resize(FPrimeCount);
}

TCandidateSieve::~TCandidateSieve() {
    // The residues tell much about the start, and so about the prime that follows it.
    Cleanse(FResidues.data(), FResidues.size() * sizeof FResidues[0]);
    Cleanse(&FResidueE, sizeof FResidueE);
}

void TCandidateSieve::Reset(const TNumber* X) {
    const TSmallPrimes& Tables = SmallPrimes();

    std::array<Byte, MaxWords * 4> Bytes;
    if (!Bn::ToLittleEndian(X, Bytes))
        throw ECrCryptoError("RSA key generation: the sieve's start is too large");
    std::array<std::uint32_t, MaxWords> Words;
    for (std::size_t J = 0; J < MaxWords; ++J)
        Words[J] = std::uint32_t(Bytes[4 * J]) | std::uint32_t(Bytes[4 * J + 1]) << 8 |
                   std::uint32_t(Bytes[4 * J + 2]) << 16 | std::uint32_t(Bytes[4 * J + 3]) << 24;
    switch ((Bn::NumBits(X) + 127) / 128) {
    case 1:
        ComputeAllResidues<4>(Tables, Words.data(), FPrimeCount, FResidues.data());
        break;
    case 2:
        ComputeAllResidues<8>(Tables, Words.data(), FPrimeCount, FResidues.data());
        break;
    case 3:
        ComputeAllResidues<12>(Tables, Words.data(), FPrimeCount, FResidues.data());
        break;
    default:
        ComputeAllResidues<16>(Tables, Words.data(), FPrimeCount, FResidues.data());
        break;
    }
    Cleanse(Bytes.data(), Bytes.size());
    Cleanse(Words.data(), sizeof Words);

    FResidueE = Bn::ModWord(X, RSAPublicExponent);

    FWindowStart = 0;
    Mark();
}

void TCandidateSieve::NextWindow() {
    const TSmallPrimes& Tables = SmallPrimes();
    const std::uint64_t Step = std::uint64_t(2) * FWindow;
    for (std::size_t I = 0; I < FPrimeCount; ++I) {
        const std::uint32_t P = Tables.Primes[I];
        std::uint32_t R = FResidues[I] + Reduce(Step, P, Tables.Reciprocals[I]);
        FResidues[I] = R >= P ? R - P : R;
    }
    FResidueE = static_cast<std::uint32_t>((FResidueE + Step) % RSAPublicExponent);
    FWindowStart += FWindow;
    Mark();
}

void TCandidateSieve::Mark() {
    // Locals throughout: a store through the byte pointer could alias any member, and the compiler
    // would reload them after every mark.
    const std::uint32_t* Primes = SmallPrimes().Primes.data();
    const std::uint32_t* Residues = FResidues.data();
    const std::size_t Count = FPrimeCount;
    const std::uint32_t Window = FWindow;
    Byte* Marks = FMarks.data();
    std::fill(Marks, Marks + Window, Byte(0));
    // Primes below the window mark it several times; the others at most once, which goes to the
    // spare slot at Marks[Window] when it falls past the window.
    std::size_t I = 0;
    for (; I < Count && Primes[I] < Window; ++I) {
        const std::uint32_t P = Primes[I];
        for (std::uint32_t K = FirstMultipleOffset(Residues[I], P); K < Window; K += P)
            Marks[K] = 1;
    }
#if defined(CR_SIEVE_AVX2)
    if (VectorSieve.load(std::memory_order_relaxed) && HasAvx2())
        MarkLargePrimesAvx2(Primes, Residues, I, Count, Window, Marks);
    else
#endif
        MarkLargePrimes(Primes, Residues, I, Count, Window, Marks);
    // p = 1 (mod e) would make e divide p - 1, and e would have no inverse modulo lcm(p - 1, q - 1):
    // the numbers 1 mod e are the multiples of e after X - 1.
    const auto E = static_cast<std::uint32_t>(RSAPublicExponent);
    const std::uint32_t ResidueBelow = FResidueE ? FResidueE - 1 : E - 1;
    for (std::uint32_t K = FirstMultipleOffset(ResidueBelow, E); K < Window; K += E)
        Marks[K] = 1;
}

// ---------------------------------------------------------------------------------------------------

TMillerRabin::TMillerRabin()
    : FW1(NewBignum()), FD(NewBignum()), FW3(NewBignum()), FBase(NewBignum()), FY(NewBignum()) {}

TMillerRabin::~TMillerRabin() {
    Cleanse(FPool.data(), FPool.size());
}

void TMillerRabin::DrawBase(std::size_t Count) {
    const auto Bytes = static_cast<std::size_t>(FBaseBytes);
    for (;;) {
        if (FPool.size() - FPoolUsed < Bytes) {
            FPool.assign(std::max(Count, PoolBases) * Bytes, 0);
            FPoolUsed = 0;
            Bn::RandomPublicBytes(FPool);
        }
        unsigned char* Chunk = FPool.data() + FPoolUsed;
        FPoolUsed += Bytes;
        Chunk[0] &= FTopMask;
        Bn::FromBytes(FBase.get(), {Chunk, Bytes});
        Cleanse(Chunk, Bytes);
        // Rejection keeps the base uniform; W - 3 has its top bit where the chunk's is, so at least
        // half the chunks are accepted.
        if (Bn::Compare(FBase.get(), FW3.get()) < 0)
            break;
    }
    Bn::AddWord(FBase.get(), 2);
}

TMillerRabin::TResult TMillerRabin::Test(const TNumber* W, Integer Rounds, const TCrProgressEvent& Callback) {
    ++Stats.Tested;
    // W - 1 = 2^S * D with D odd; the modulus and these numbers serve every round.
    FModulus.Set(W);
    Bn::Copy(FW1.get(), W);
    Bn::SubWord(FW1.get(), 1);
    int S = 1;
    while (!Bn::IsBitSet(FW1.get(), S))
        ++S;
    Bn::RightShift(FD.get(), FW1.get(), S);
    Bn::Copy(FW3.get(), W);
    Bn::SubWord(FW3.get(), 3);
    const int Bits = Bn::NumBits(FW3.get());
    if ((Bits + 7) / 8 != FBaseBytes)
        FPoolUsed = FPool.size(); // the pool's chunks are of another size
    FBaseBytes = (Bits + 7) / 8;
    FTopMask = static_cast<unsigned char>(0xFF >> (8 * FBaseBytes - Bits));

    for (Integer Round = 0; Round < Rounds; ++Round) {
        if (Round > 0 && AskAbort(Callback))
            return TResult::Aborted;
        DrawBase(Round == 0 ? 1 : static_cast<std::size_t>(Rounds - Round));
        // The exponent is the secret prime-to-be, hence the constant-time exponentiation.
        FModulus.PowConstTime(FY.get(), FBase.get(), FD.get());
        ++Stats.ModExps;
        if (Bn::IsOne(FY.get()) || Bn::Compare(FY.get(), FW1.get()) == 0)
            continue;
        bool Witness = true;
        for (int J = 1; J < S && Witness; ++J) {
            FModulus.Square(FY.get());
            if (Bn::Compare(FY.get(), FW1.get()) == 0)
                Witness = false;
            else if (Bn::IsOne(FY.get()))
                break;
        }
        if (Witness)
            return TResult::Composite;
    }
    return TResult::ProbablePrime;
}

// ---------------------------------------------------------------------------------------------------

// At least eight times the average distance between primes of that size (Bits * ln 2 / 2 odd
// numbers), so that a window seldom runs out before it yields one.
Cardinal SieveWindow(Integer Bits) {
    Cardinal Window = 64;
    while (Window < Cardinal(3) * static_cast<Cardinal>(Bits))
        Window *= 2;
    return Window;
}

namespace {

Integer CheckedBits(Integer Bits) {
    if (Bits < 64 || Bits > MaxPrimeBits)
        throw ECrCryptoError("RSA key generation: no prime search for " + std::to_string(Bits) +
                             "-bit primes");
    return Bits;
}

} // namespace

TPrimeSearch::TPrimeSearch(Integer Bits, Integer Rounds, TCrProgressEvent Callback, Cardinal SieveBound)
    : FBits(CheckedBits(Bits)), FRounds(std::max(Rounds, MinimumMillerRabinRounds(Bits))),
      FCallback(Callback), FSieve(SieveBound ? SieveBound : DefaultSieveBound(Bits), SieveWindow(Bits)),
      FStart(NewBignum()) {}

bool TPrimeSearch::Next(TNumber* Prime) {
    for (;;) {
        FRandom.PrimeStart(FStart.get(), FBits);
        ++Stats.Starts;
        switch (SearchFrom(FStart.get(), Prime)) {
        case TOutcome::Found:
            return true;
        case TOutcome::Aborted:
            return false;
        case TOutcome::PastEnd:
            break;
        }
    }
}

TPrimeSearch::TOutcome TPrimeSearch::SearchFrom(const TNumber* Start, TNumber* Prime) {
    FSieve.Reset(Start);
    for (;;) {
        for (Cardinal I = 0; I < FSieve.Window(); ++I) {
            ++Stats.Candidates;
            if (FSieve.IsMarked(I))
                continue;
            const std::uint64_t Offset = FSieve.WindowStart() + I;
            Bn::Copy(Prime, Start);
            Bn::AddWord(Prime, 2 * Offset);
            // Past 2^Bits the candidates would have a bit too many.
            if (Bn::NumBits(Prime) > FBits)
                return TOutcome::PastEnd;
            if (AskAbort(FCallback))
                return TOutcome::Aborted;
            switch (FTest.Test(Prime, FRounds, FCallback)) {
            case TMillerRabin::TResult::ProbablePrime:
                return TOutcome::Found;
            case TMillerRabin::TResult::Aborted:
                return TOutcome::Aborted;
            case TMillerRabin::TResult::Composite:
                break;
            }
        }
        FSieve.NextWindow();
    }
}

} // namespace Cr::Runtime
