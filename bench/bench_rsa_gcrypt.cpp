// The RSA key-pair generator of the Windows build against libgcrypt's own RSA key generation
// (gcry_pk_genkey), side by side in one process under Wine, with the cost of the exponentiation that
// bounds the generator from below and of the random draws it makes. Google Benchmark has no MinGW
// build, so this is a small harness of its own: every repetition runs each series once, in a shuffled
// order, so that a slow phase of the machine spreads over all of them; the summary gives medians over
// the repetitions of wall time (the process times have a granularity of 10 ms under Wine).
//
//   bench_rsa_gcrypt [REPETITIONS [KEYS]]     25 repetitions of 8 keys a series by default
//
// bench/README.md has the command line (`./dev bench win32`) and how to read the summary.
#include "CrBignum.h"
#include "Crrsa.h"
#include "PrimeSearch.h"

#include <gcrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Cr::Runtime;

namespace {

using TClock = std::chrono::steady_clock;

constexpr int KeyBits[] = {512, 768, 1024};
constexpr int DrawSizes[] = {16, 32, 64, 128};
constexpr int ModExpsPerRepetition = 40;
constexpr int DrawsPerRepetition = 3;

TCrAsymKeySize SizeOf(int Bits) {
    switch (Bits) {
    case 512:
        return TCrAsymKeySize::ks512;
    case 768:
        return TCrAsymKeySize::ks768;
    default:
        return TCrAsymKeySize::ks1024;
    }
}

[[noreturn]] void Fail(const std::string& What) {
    std::fprintf(stderr, "bench_rsa_gcrypt: %s\n", What.c_str());
    std::exit(1);
}

// One series: Run does Count operations and returns their number of exponentiations (0 where the
// series counts none); the harness keeps the time per operation of every repetition.
struct TSeries {
    std::string Name;
    int Count;
    std::function<std::uint64_t(int Count)> Run;
    std::vector<double> Times; // milliseconds per operation, one a repetition
    std::uint64_t ModExps = 0;
    std::uint64_t Operations = 0;
};

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const std::size_t N = Values.size();
    return N % 2 ? Values[N / 2] : (Values[N / 2 - 1] + Values[N / 2]) / 2;
}

std::uint64_t GenerateOurs(int Bits, int Count) {
    TCrRSAKey PrivateObject(SizeOf(Bits)), PublicObject(SizeOf(Bits));
    TCrRSAKey* PrivateKey = &PrivateObject;
    TCrRSAKey* PublicKey = &PublicObject;
    const std::uint64_t Before = PrimeSearchStats().ModExps;
    for (int I = 0; I < Count; ++I) {
        GenerateRSAKeysEx(PrivateKey, PublicKey, SizeOf(Bits), 20, {});
        if (PrivateKey->IsEmpty())
            Fail("GenerateRSAKeysEx made no key");
    }
    return PrimeSearchStats().ModExps - Before;
}

std::uint64_t GenerateLibgcrypt(gcry_sexp_t Parameters, int Count) {
    for (int I = 0; I < Count; ++I) {
        gcry_sexp_t Key = nullptr;
        if (gcry_error_t Error = gcry_pk_genkey(&Key, Parameters))
            Fail(std::string("gcry_pk_genkey failed: ") + gcry_strerror(Error));
        gcry_sexp_release(Key);
    }
    return 0;
}

// One Miller-Rabin exponentiation as the generator does it: a random base to the odd part of p - 1
// modulo a prime p of half the key's bits, through the backend call the generator makes.
struct TModExp {
    TBignum P = NewBignum(), D = NewBignum(), Base = NewBignum(), Y = NewBignum();
    Bn::TModulus Modulus;

    explicit TModExp(int PrimeBits) {
        TPrimeSearch Search(PrimeBits, 0, {});
        if (!Search.Next(P.get()))
            Fail("no prime");
        Bn::Copy(D.get(), P.get());
        Bn::SubWord(D.get(), 1);
        int S = 0;
        while (!Bn::IsBitSet(D.get(), S))
            ++S;
        Bn::RightShift(D.get(), D.get(), S);
        std::vector<Byte> Bytes(static_cast<std::size_t>(PrimeBits / 8 - 1));
        Bn::RandomPublicBytes(Bytes);
        Bn::FromBytes(Base.get(), Bytes);
        Modulus.Set(P.get());
    }

    std::uint64_t Run(int Count) {
        for (int I = 0; I < Count; ++I)
            Modulus.PowConstTime(Y.get(), Base.get(), D.get());
        return 0;
    }
};

std::uint64_t Draw(gcry_random_level Level, int Bytes, int Count) {
    std::vector<unsigned char> Buffer(static_cast<std::size_t>(Bytes));
    for (int I = 0; I < Count; ++I)
        gcry_randomize(Buffer.data(), Buffer.size(), Level);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int Repetitions = argc > 1 ? std::atoi(argv[1]) : 25;
    const int Keys = argc > 2 ? std::atoi(argv[2]) : 8;
    if (Repetitions < 1 || Keys < 1)
        Fail("usage: bench_rsa_gcrypt [REPETITIONS [KEYS]]");

    // The runtime initialises libgcrypt on its first call; this makes that call before the first
    // series so that gcry_pk_genkey never meets an uninitialised library.
    TBignum Warm = NewBignum();

    std::vector<TSeries> Series;
    std::map<int, gcry_sexp_t> Parameters;
    std::vector<std::unique_ptr<TModExp>> ModExps;
    for (int Bits : KeyBits) {
        const std::string B = std::to_string(Bits);
        gcry_sexp_t& P = Parameters[Bits];
        const std::string Request =
            "(genkey (rsa (nbits " + std::to_string(B.size()) + ":" + B + ")(rsa-use-e 5:65537)))";
        if (gcry_sexp_new(&P, Request.c_str(), 0, 1))
            Fail("cannot build the key parameters");
        Series.push_back({"ours/" + B, Keys, [Bits](int N) { return GenerateOurs(Bits, N); }, {}});
        Series.push_back({"libgcrypt/" + B, Keys, [P](int N) { return GenerateLibgcrypt(P, N); }, {}});
        ModExps.push_back(std::make_unique<TModExp>(Bits / 2));
        TModExp* M = ModExps.back().get();
        Series.push_back({"modexp/" + std::to_string(Bits / 2),
                          ModExpsPerRepetition,
                          [M](int N) { return M->Run(N); },
                          {}});
    }
    for (int Bytes : DrawSizes) {
        const std::string B = std::to_string(Bytes);
        Series.push_back({"strong/" + B,
                          DrawsPerRepetition,
                          [Bytes](int N) { return Draw(GCRY_STRONG_RANDOM, Bytes, N); },
                          {}});
        Series.push_back({"very-strong/" + B,
                          DrawsPerRepetition,
                          [Bytes](int N) { return Draw(GCRY_VERY_STRONG_RANDOM, Bytes, N); },
                          {}});
    }

    std::mt19937 Shuffle(std::random_device{}());
    std::vector<std::size_t> Order(Series.size());
    for (std::size_t I = 0; I < Order.size(); ++I)
        Order[I] = I;
    for (int R = 0; R < Repetitions; ++R) {
        std::shuffle(Order.begin(), Order.end(), Shuffle);
        for (std::size_t I : Order) {
            TSeries& S = Series[I];
            const TClock::time_point Start = TClock::now();
            S.ModExps += S.Run(S.Count);
            const double Ms = std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
            S.Times.push_back(Ms / S.Count);
            S.Operations += static_cast<std::uint64_t>(S.Count);
        }
        std::fprintf(stderr, "repetition %d of %d\n", R + 1, Repetitions);
    }

    std::map<std::string, const TSeries*> ByName;
    for (const TSeries& S : Series)
        ByName[S.Name] = &S;
    std::printf("Medians of wall time over %d repetitions (%d keys, %d exponentiations, %d draws each)\n\n",
                Repetitions, Keys, ModExpsPerRepetition, DrawsPerRepetition);
    std::printf("%6s %10s %10s %8s %8s %10s %9s %9s\n", "bits", "ours ms", "gcrypt ms", "ratio", "modexp",
                "ModExp us", "floor ms", "vs floor");
    for (int Bits : KeyBits) {
        const TSeries& Ours = *ByName.at("ours/" + std::to_string(Bits));
        const TSeries& Theirs = *ByName.at("libgcrypt/" + std::to_string(Bits));
        const TSeries& Exp = *ByName.at("modexp/" + std::to_string(Bits / 2));
        const double OursMs = Median(Ours.Times), TheirsMs = Median(Theirs.Times);
        const double PerKey = double(Ours.ModExps) / double(Ours.Operations);
        const double ExpUs = Median(Exp.Times) * 1000;
        const double FloorMs = PerKey * ExpUs / 1000;
        std::printf("%6d %10.2f %10.2f %8.3f %8.1f %10.1f %9.2f %9.3f\n", Bits, OursMs, TheirsMs,
                    OursMs / TheirsMs, PerKey, ExpUs, FloorMs, OursMs / FloorMs);
    }
    std::printf("\n%6s %12s %16s\n", "bytes", "strong ms", "very-strong ms");
    for (int Bytes : DrawSizes)
        std::printf("%6d %12.3f %16.2f\n", Bytes, Median(ByName.at("strong/" + std::to_string(Bytes))->Times),
                    Median(ByName.at("very-strong/" + std::to_string(Bytes))->Times));
    for (auto& [Bits, P] : Parameters)
        gcry_sexp_release(P);
    return 0;
}
