#include "PrimeSearch.h"

#include "Crcipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <string>

namespace Cr::Runtime {

namespace {

thread_local TPrimeSearchStats Stats;

constexpr std::size_t MaxWords = MaxPrimeBits / 32;

// The odd primes up to MaxSieveBound and, for each, 2^(32 j) mod p for the 32-bit word positions j of
// a start. A start's residue is then the sum of its words times those powers, reduced once, instead
// of a long division per prime. Stored by word position, so that a small start only reads the first
// rows and a small bound only the first columns.
struct TSmallPrimes {
    std::vector<std::uint32_t> Primes;
    std::vector<std::uint32_t> WordPowers; // [J * Primes.size() + I] = 2^(32 J) mod Primes[I]

    TSmallPrimes() {
        std::vector<bool> Composite(MaxSieveBound + 1);
        for (std::uint32_t N = 3; N <= MaxSieveBound; N += 2) {
            if (Composite[N])
                continue;
            Primes.push_back(N);
            for (std::uint64_t M = std::uint64_t(N) * N; M <= MaxSieveBound; M += 2 * N)
                Composite[M] = true;
        }
        const std::size_t Count = Primes.size();
        WordPowers.resize(MaxWords * Count);
        for (std::size_t I = 0; I < Count; ++I) {
            const std::uint64_t P = Primes[I];
            const std::uint64_t Shift = (std::uint64_t(1) << 32) % P;
            std::uint64_t Power = 1 % P;
            for (std::size_t J = 0; J < MaxWords; ++J) {
                WordPowers[J * Count + I] = static_cast<std::uint32_t>(Power);
                Power = Power * Shift % P;
            }
        }
    }
};

const TSmallPrimes& SmallPrimes() {
    static const TSmallPrimes Tables;
    return Tables;
}

// The first k >= 0 with X + 2k = Target (mod P), given R = X mod P, for an odd P.
inline std::uint64_t FirstOffset(std::uint32_t R, std::uint32_t Target, std::uint32_t P) {
    const std::uint32_t T = Target >= R ? Target - R : Target + P - R;
    return (T & 1) ? (std::uint64_t(T) + P) / 2 : T / 2;
}

bool AskAbort(const TCrProgressEvent& Callback) {
    if (!Callback)
        return false;
    Boolean Abort = false;
    Callback(Abort);
    return Abort;
}

void Check(int Ok, const char* What) {
    if (!Ok)
        RaiseOpenSSLError(What);
}

} // namespace

TBignum NewBignum() {
    TBignum Number(BN_new());
    if (!Number)
        RaiseOpenSSLError("BN_new");
    return Number;
}

TBnCtx NewBnCtx() {
    TBnCtx Ctx(BN_CTX_new());
    if (!Ctx)
        RaiseOpenSSLError("BN_CTX_new");
    return Ctx;
}

void RaiseOpenSSLError(const char* What) {
    unsigned long Code = ERR_get_error();
    std::string Reason = "no reason given";
    if (Code != 0) {
        char Text[256];
        ERR_error_string_n(Code, Text, sizeof Text);
        Reason = Text;
    }
    ERR_clear_error();
    throw ECrCryptoError("RSA key generation: " + std::string(What) + " failed (" + Reason + ")");
}

const TPrimeSearchStats& PrimeSearchStats() {
    return Stats;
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
    static constexpr TRow Rows[] = {{512, 1 << 16}, {384, 1 << 15}, {256, 1 << 13}, {128, 1 << 11}};
    for (const TRow& Row : Rows)
        if (Bits >= Row.Bits)
            return Row.Bound;
    return 1 << 10;
}

// ---------------------------------------------------------------------------------------------------

TCandidateSieve::TCandidateSieve(Cardinal Bound, Cardinal Window) : FWindow(Window), FMarks(Window) {
    if (Bound < 3 || Bound > MaxSieveBound || Window == 0)
        throw ECrCryptoError("RSA key generation: sieve bound or window out of range");
    const std::vector<std::uint32_t>& Primes = SmallPrimes().Primes;
    FPrimeCount = static_cast<std::size_t>(std::upper_bound(Primes.begin(), Primes.end(), Bound) - Primes.begin());
    FResidues.resize(FPrimeCount);
    FSums.resize(FPrimeCount);
}

TCandidateSieve::~TCandidateSieve() {
    // The residues tell much about the start, and so about the prime that follows it.
    OPENSSL_cleanse(FResidues.data(), FResidues.size() * sizeof FResidues[0]);
    OPENSSL_cleanse(FSums.data(), FSums.size() * sizeof FSums[0]);
    OPENSSL_cleanse(&FResidueE, sizeof FResidueE);
}

void TCandidateSieve::Reset(const BIGNUM* X) {
    const TSmallPrimes& Tables = SmallPrimes();
    const std::size_t Total = Tables.Primes.size();

    std::array<unsigned char, MaxWords * 4> Bytes;
    if (BN_bn2lebinpad(X, Bytes.data(), static_cast<int>(Bytes.size())) < 0)
        throw ECrCryptoError("RSA key generation: the sieve's start is too large");
    const std::size_t Words = (static_cast<std::size_t>(BN_num_bits(X)) + 31) / 32;

    std::fill(FSums.begin(), FSums.end(), 0);
    for (std::size_t J = 0; J < Words; ++J) {
        const std::uint64_t Word = std::uint64_t(Bytes[4 * J]) | std::uint64_t(Bytes[4 * J + 1]) << 8 |
                                   std::uint64_t(Bytes[4 * J + 2]) << 16 | std::uint64_t(Bytes[4 * J + 3]) << 24;
        const std::uint32_t* Powers = Tables.WordPowers.data() + J * Total;
        for (std::size_t I = 0; I < FPrimeCount; ++I)
            FSums[I] += Word * Powers[I];
    }
    OPENSSL_cleanse(Bytes.data(), Bytes.size());
    for (std::size_t I = 0; I < FPrimeCount; ++I)
        FResidues[I] = static_cast<std::uint32_t>(FSums[I] % Tables.Primes[I]);

    const BN_ULONG ResidueE = BN_mod_word(X, RSAPublicExponent);
    if (ResidueE == static_cast<BN_ULONG>(-1))
        RaiseOpenSSLError("BN_mod_word");
    FResidueE = static_cast<std::uint32_t>(ResidueE);

    FWindowStart = 0;
    Mark();
}

void TCandidateSieve::NextWindow() {
    const std::uint32_t* Primes = SmallPrimes().Primes.data();
    const std::uint64_t Step = std::uint64_t(2) * FWindow;
    for (std::size_t I = 0; I < FPrimeCount; ++I)
        FResidues[I] = static_cast<std::uint32_t>((FResidues[I] + Step) % Primes[I]);
    FResidueE = static_cast<std::uint32_t>((FResidueE + Step) % RSAPublicExponent);
    FWindowStart += FWindow;
    Mark();
}

void TCandidateSieve::Mark() {
    const std::uint32_t* Primes = SmallPrimes().Primes.data();
    std::fill(FMarks.begin(), FMarks.end(), Byte(0));
    for (std::size_t I = 0; I < FPrimeCount; ++I) {
        const std::uint32_t P = Primes[I];
        for (std::uint64_t K = FirstOffset(FResidues[I], 0, P); K < FWindow; K += P)
            FMarks[K] = 1;
    }
    // p = 1 (mod e) would make e divide p - 1, and e would have no inverse modulo lcm(p - 1, q - 1).
    const auto E = static_cast<std::uint32_t>(RSAPublicExponent);
    for (std::uint64_t K = FirstOffset(FResidueE, 1, E); K < FWindow; K += E)
        FMarks[K] = 1;
}

// ---------------------------------------------------------------------------------------------------

TMillerRabin::TMillerRabin()
    : FCtx(NewBnCtx()), FMont(BN_MONT_CTX_new()), FW1(NewBignum()), FD(NewBignum()), FW3(NewBignum()),
      FBase(NewBignum()), FY(NewBignum()) {
    if (!FMont)
        RaiseOpenSSLError("BN_MONT_CTX_new");
}

TMillerRabin::~TMillerRabin() {
    BN_MONT_CTX_free(FMont);
}

TMillerRabin::TResult TMillerRabin::Test(const BIGNUM* W, Integer Rounds, const TCrProgressEvent& Callback) {
    BN_CTX* Ctx = FCtx.get();
    ++Stats.Tested;
    // W - 1 = 2^S * D with D odd; the context and these numbers serve every round.
    Check(BN_MONT_CTX_set(FMont, W, Ctx), "BN_MONT_CTX_set");
    Check(BN_copy(FW1.get(), W) != nullptr && BN_sub_word(FW1.get(), 1), "BN_sub_word");
    int S = 1;
    while (!BN_is_bit_set(FW1.get(), S))
        ++S;
    Check(BN_rshift(FD.get(), FW1.get(), S), "BN_rshift");
    Check(BN_copy(FW3.get(), W) != nullptr && BN_sub_word(FW3.get(), 3), "BN_sub_word");

    for (Integer Round = 0; Round < Rounds; ++Round) {
        if (Round > 0 && AskAbort(Callback))
            return TResult::Aborted;
        Check(BN_priv_rand_range(FBase.get(), FW3.get()) && BN_add_word(FBase.get(), 2), "BN_priv_rand_range");
        // The exponent is the secret prime-to-be, hence the constant-time exponentiation.
        Check(BN_mod_exp_mont_consttime(FY.get(), FBase.get(), FD.get(), W, Ctx, FMont), "BN_mod_exp_mont_consttime");
        ++Stats.ModExps;
        if (BN_is_one(FY.get()) || BN_cmp(FY.get(), FW1.get()) == 0)
            continue;
        bool Witness = true;
        for (int J = 1; J < S && Witness; ++J) {
            Check(BN_mod_mul(FY.get(), FY.get(), FY.get(), W, Ctx), "BN_mod_mul");
            if (BN_cmp(FY.get(), FW1.get()) == 0)
                Witness = false;
            else if (BN_is_one(FY.get()))
                break;
        }
        if (Witness)
            return TResult::Composite;
    }
    return TResult::ProbablePrime;
}

// ---------------------------------------------------------------------------------------------------

namespace {

// About eight times the average distance between primes of that size, counted in odd numbers, so
// that a window seldom runs out before it yields one.
Cardinal WindowFor(Integer Bits) {
    Cardinal Window = 64;
    while (Window < Cardinal(3) * static_cast<Cardinal>(Bits))
        Window *= 2;
    return Window;
}

Integer CheckedBits(Integer Bits) {
    if (Bits < 64 || Bits > MaxPrimeBits)
        throw ECrCryptoError("RSA key generation: no prime search for " + std::to_string(Bits) + "-bit primes");
    return Bits;
}

} // namespace

TPrimeSearch::TPrimeSearch(Integer Bits, Integer Rounds, TCrProgressEvent Callback, Cardinal SieveBound)
    : FBits(CheckedBits(Bits)), FRounds(std::max(Rounds, MinimumMillerRabinRounds(Bits))), FCallback(Callback),
      FSieve(SieveBound ? SieveBound : DefaultSieveBound(Bits), WindowFor(Bits)), FCtx(NewBnCtx()),
      FStart(NewBignum()) {}

bool TPrimeSearch::Next(BIGNUM* Prime) {
    for (;;) {
        Check(BN_priv_rand_ex(FStart.get(), FBits, BN_RAND_TOP_TWO, BN_RAND_BOTTOM_ODD, 0, FCtx.get()),
              "BN_priv_rand_ex");
        ++Stats.Starts;
        FSieve.Reset(FStart.get());
        bool PastEnd = false;
        while (!PastEnd) {
            for (Cardinal I = 0; I < FSieve.Window(); ++I) {
                ++Stats.Candidates;
                if (FSieve.IsMarked(I))
                    continue;
                const std::uint64_t Offset = FSieve.WindowStart() + I;
                Check(BN_copy(Prime, FStart.get()) != nullptr && BN_add_word(Prime, 2 * Offset), "BN_add_word");
                // Past 2^Bits the candidates would have a bit too many: start afresh.
                if (BN_num_bits(Prime) > FBits) {
                    PastEnd = true;
                    break;
                }
                if (AskAbort(FCallback))
                    return false;
                switch (FTest.Test(Prime, FRounds, FCallback)) {
                case TMillerRabin::TResult::ProbablePrime:
                    return true;
                case TMillerRabin::TResult::Aborted:
                    return false;
                case TMillerRabin::TResult::Composite:
                    break;
                }
            }
            if (!PastEnd)
                FSieve.NextWindow();
        }
    }
}

} // namespace Cr::Runtime
