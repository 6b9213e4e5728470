// The RSA key-pair generator of the runtime package against OpenSSL's own RSA key generation, measured
// side by side in one run, and the cost of the modular exponentiation that bounds the generator from
// below. After the usual report it prints a summary: time per key, the ratio to OpenSSL, and the ratio
// to the floor (exponentiations per key times the measured cost of one). bench/README.md has the
// command line.
#include "Crrsa.h"
#include "PrimeSearch.h"

#include <benchmark/benchmark.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Cr::Runtime;

namespace {

constexpr int KeyBits[] = {512, 768, 1024};

// Key generation times vary a lot with the distance to the next prime, so every series measures a
// fixed number of keys per repetition and many repetitions; the summary uses the medians.
constexpr int KeysPerRepetition = 20;
constexpr int Repetitions = 30;

TCrAsymKeySize SizeOf(int Bits) {
    switch (Bits) {
    case 512:
        return TCrAsymKeySize::ks512;
    case 768:
        return TCrAsymKeySize::ks768;
    case 1024:
        return TCrAsymKeySize::ks1024;
    }
    throw std::invalid_argument("no such key size");
}

// The prime search statistics of the series, per iteration: per key, or per prime in the tuning series.
void SetPerIterationCounters(benchmark::State& State, const TPrimeSearchStats& Before) {
    const TPrimeSearchStats& After = PrimeSearchStats();
    auto PerIteration = [](std::uint64_t Count) {
        return benchmark::Counter(static_cast<double>(Count), benchmark::Counter::kAvgIterations);
    };
    State.counters["modexp"] = PerIteration(After.ModExps - Before.ModExps);
    State.counters["candidates"] = PerIteration(After.Candidates - Before.Candidates);
    State.counters["tested"] = PerIteration(After.Tested - Before.Tested);
    State.counters["starts"] = PerIteration(After.Starts - Before.Starts);
}

void GenerateOurs(benchmark::State& State, int Bits, int Iterations) {
    TCrRSAKey PrivateObject(SizeOf(Bits)), PublicObject(SizeOf(Bits));
    TCrRSAKey* PrivateKey = &PrivateObject;
    TCrRSAKey* PublicKey = &PublicObject;
    const TPrimeSearchStats Before = PrimeSearchStats();
    for (auto _ : State) {
        GenerateRSAKeysEx(PrivateKey, PublicKey, SizeOf(Bits), static_cast<Byte>(Iterations), {});
        benchmark::DoNotOptimize(PrivateKey->IsEmpty());
    }
    SetPerIterationCounters(State, Before);
}

struct TPkeyCtxDeleter {
    void operator()(EVP_PKEY_CTX* Ctx) const { EVP_PKEY_CTX_free(Ctx); }
};

void GenerateOpenSSL(benchmark::State& State, int Bits) {
    std::unique_ptr<EVP_PKEY_CTX, TPkeyCtxDeleter> Ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
    TBignum E = NewBignum();
    if (!Ctx || EVP_PKEY_keygen_init(Ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(Ctx.get(), Bits) <= 0 || !BN_set_word(E.get(), RSAPublicExponent) ||
        EVP_PKEY_CTX_set1_rsa_keygen_pubexp(Ctx.get(), E.get()) <= 0) {
        State.SkipWithError("cannot set up EVP_PKEY_keygen");
        return;
    }
    for (auto _ : State) {
        EVP_PKEY* Key = nullptr;
        if (EVP_PKEY_keygen(Ctx.get(), &Key) <= 0) {
            State.SkipWithError("EVP_PKEY_keygen failed");
            break;
        }
        EVP_PKEY_free(Key);
    }
}

// One Miller-Rabin exponentiation as the generator does it: a random base to the odd part of p - 1,
// modulo a prime p of half the key's bits, with the modulus (OpenSSL's Montgomery context) set up
// beforehand, through the backend call the generator makes.
void ModExp(benchmark::State& State, int PrimeBits) {
    TBignum P = NewBignum(), D = NewBignum(), Base = NewBignum(), Y = NewBignum();
    Bn::TModulus Modulus;
    if (!BN_generate_prime_ex(P.get(), PrimeBits, 0, nullptr, nullptr, nullptr) ||
        !BN_sub(D.get(), P.get(), BN_value_one())) {
        State.SkipWithError("cannot make a prime");
        return;
    }
    int S = 0;
    while (!BN_is_bit_set(D.get(), S))
        ++S;
    BN_rshift(D.get(), D.get(), S);
    Modulus.Set(P.get());
    BN_priv_rand_range(Base.get(), P.get());
    for (auto _ : State)
        Modulus.PowConstTime(Y.get(), Base.get(), D.get());
}

// Random odd numbers of exactly Bits bits with their top two bits set, as the search's starts are.
std::vector<TBignum> RandomStarts(int Bits, std::size_t Count) {
    std::vector<TBignum> Numbers;
    while (Numbers.size() < Count) {
        TBignum Number = NewBignum();
        if (!BN_priv_rand_ex(Number.get(), Bits, BN_RAND_TOP_TWO, BN_RAND_BOTTOM_ODD, 0, nullptr))
            throw std::runtime_error("BN_priv_rand_ex failed");
        Numbers.push_back(std::move(Number));
    }
    return Numbers;
}

// One Montgomery set-up as the generator makes it for every candidate that reaches Miller-Rabin:
// OpenSSL's BN_MONT_CTX_set of an odd number of the prime's size, through the backend call. With
// ConstTime the numbers carry BN_FLG_CONSTTIME, which the generator's candidates do not: it sends the
// set-up's inverse down OpenSSL's other path, for comparison.
void MontgomerySetUp(benchmark::State& State, int PrimeBits, bool ConstTime) {
    Bn::TModulus Modulus;
    const std::vector<TBignum> Candidates = RandomStarts(PrimeBits, 64);
    if (ConstTime)
        for (const TBignum& Candidate : Candidates)
            BN_set_flags(Candidate.get(), BN_FLG_CONSTTIME);
    std::size_t Next = 0;
    for (auto _ : State) {
        Modulus.Set(Candidates[Next].get());
        Next = (Next + 1) % Candidates.size();
    }
}

// The sieve's own cost for one start: the residues of a random start of the prime size modulo every
// sieve prime of the default bound, and the marks of the first window, which is what a prime search
// spends on the sieve when its first window holds the prime (nearly always).
void SieveStart(benchmark::State& State, int PrimeBits) {
    TCandidateSieve Sieve(DefaultSieveBound(PrimeBits), SieveWindow(PrimeBits));
    const std::vector<TBignum> Starts = RandomStarts(PrimeBits, 64);
    std::size_t Next = 0;
    for (auto _ : State) {
        Sieve.Reset(Starts[Next].get());
        benchmark::DoNotOptimize(Sieve.IsMarked(0));
        Next = (Next + 1) % Starts.size();
    }
}

// The sieve tuning series: the search for one prime from each of a fixed set of random starts, the
// same starts at every bound of a size, so that the bounds differ only in what their sieve lets
// through (the prime found from a start is the same at every bound).
constexpr int TuningStarts = 200;

const std::vector<TBignum>& StartsFor(int PrimeBits) {
    static std::map<int, std::vector<TBignum>> Starts;
    std::vector<TBignum>& List = Starts[PrimeBits];
    if (List.empty())
        List = RandomStarts(PrimeBits, TuningStarts);
    return List;
}

void SearchPrimes(benchmark::State& State, int PrimeBits, Cardinal Bound) {
    TPrimeSearch Search(PrimeBits, 0, {}, Bound);
    TBignum Prime = NewBignum();
    const std::vector<TBignum>& Starts = StartsFor(PrimeBits);
    const TPrimeSearchStats Before = PrimeSearchStats();
    std::size_t Next = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Search.SearchFrom(Starts[Next].get(), Prime.get()));
        Next = (Next + 1) % Starts.size();
    }
    SetPerIterationCounters(State, Before);
}

std::string Name(const char* Family, int Bits, const char* Suffix = nullptr) {
    std::string Text = std::string(Family) + "/" + std::to_string(Bits);
    if (Suffix)
        Text += std::string("/") + Suffix;
    return Text;
}

void RegisterKeySeries() {
    auto Keys = [](benchmark::internal::Benchmark* Series) {
        Series->Iterations(KeysPerRepetition)->Repetitions(Repetitions)->ReportAggregatesOnly(true);
        Series->Unit(benchmark::kMillisecond);
    };
    for (int Bits : KeyBits) {
        Keys(benchmark::RegisterBenchmark(Name("GenerateRSAKeysEx", Bits, "20").c_str(), GenerateOurs, Bits,
                                          20));
        Keys(benchmark::RegisterBenchmark(Name("GenerateRSAKeysEx", Bits, "min").c_str(), GenerateOurs, Bits,
                                          0));
        Keys(benchmark::RegisterBenchmark(Name("OpenSSL_EVP", Bits).c_str(), GenerateOpenSSL, Bits));
        benchmark::RegisterBenchmark(Name("ModExp", Bits / 2).c_str(), ModExp, Bits / 2)
            ->Iterations(400)
            ->Repetitions(Repetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
        for (bool ConstTime : {false, true})
            benchmark::RegisterBenchmark(
                Name("MontgomerySetUp", Bits / 2, ConstTime ? "consttime" : nullptr).c_str(), MontgomerySetUp,
                Bits / 2, ConstTime)
                ->Iterations(2000)
                ->Repetitions(Repetitions)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(Name("SieveStart", Bits / 2).c_str(), SieveStart, Bits / 2)
            ->Iterations(400)
            ->Repetitions(Repetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    }
}

void RegisterSieveTuning() {
    for (int PrimeBits : {64, 128, 256, 384, 512}) {
        StartsFor(PrimeBits);
        for (Cardinal Bound = 1 << 8; Bound <= MaxSieveBound; Bound *= 2)
            benchmark::RegisterBenchmark(
                Name("PrimeSearch", PrimeBits, ("bound:" + std::to_string(Bound)).c_str()).c_str(),
                SearchPrimes, PrimeBits, Bound)
                ->Iterations(TuningStarts)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMicrosecond);
    }
}

// The console report, plus the medians kept for the summary.
class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    struct TResult {
        double Time = 0; // per iteration, in the series' time unit (milliseconds or microseconds)
        std::map<std::string, double> Counters;
    };

    void ReportRuns(const std::vector<Run>& Runs) override {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& R : Runs) {
            if (R.error_occurred || (R.run_type == Run::RT_Aggregate && R.aggregate_name != "median"))
                continue;
            TResult& Result = FResults[R.run_name.function_name];
            Result.Time = R.GetAdjustedCPUTime();
            for (const auto& [Key, Counter] : R.counters)
                Result.Counters[Key] = Counter.value;
        }
    }

    const TResult* Find(const std::string& Name) const {
        auto It = FResults.find(Name);
        return It == FResults.end() ? nullptr : &It->second;
    }

private:
    std::map<std::string, TResult> FResults;
};

// One line per key size whose four series all ran (a filter may have left some out).
void PrintSummary(const TSummaryReporter& Reporter) {
    bool Header = false;
    for (int Bits : KeyBits) {
        const auto* Ours = Reporter.Find(Name("GenerateRSAKeysEx", Bits, "20"));
        const auto* OursMin = Reporter.Find(Name("GenerateRSAKeysEx", Bits, "min"));
        const auto* Theirs = Reporter.Find(Name("OpenSSL_EVP", Bits));
        const auto* Exp = Reporter.Find(Name("ModExp", Bits / 2));
        if (!Ours || !OursMin || !Theirs || !Exp)
            continue;
        if (!Header) {
            std::printf("\nSummary (medians of CPU time; ms per key; floor = modexp per key x cost of one "
                        "ModExp):\n");
            std::printf("%6s %10s %10s %10s %9s %9s %8s %9s %9s %9s\n", "bits", "ours/20", "ours/min",
                        "OpenSSL", "ratio/20", "ratio/min", "modexp", "ModExp us", "floor ms", "vs floor");
            Header = true;
        }
        const double ModExps = Ours->Counters.at("modexp");
        const double FloorMs = ModExps * Exp->Time / 1000.0;
        std::printf("%6d %10.3f %10.3f %10.3f %9.3f %9.3f %8.1f %9.2f %9.3f %9.3f\n", Bits, Ours->Time,
                    OursMin->Time, Theirs->Time, Ours->Time / Theirs->Time, OursMin->Time / Theirs->Time,
                    ModExps, Exp->Time, FloorMs, Ours->Time / FloorMs);
    }
    // What the two other costs that every key of ours/20 has to pay add to its floor: a Montgomery
    // set-up for each tested candidate and a sieve for each start.
    Header = false;
    for (int Bits : KeyBits) {
        const auto* Ours = Reporter.Find(Name("GenerateRSAKeysEx", Bits, "20"));
        const auto* Exp = Reporter.Find(Name("ModExp", Bits / 2));
        const auto* SetUp = Reporter.Find(Name("MontgomerySetUp", Bits / 2));
        const auto* Sieve = Reporter.Find(Name("SieveStart", Bits / 2));
        if (!Ours || !Exp || !SetUp || !Sieve)
            continue;
        if (!Header) {
            std::printf("\nFixed parts of ours/20 (ms per key; parts = floor + tested x set-up + starts x "
                        "sieve, as a ratio to the floor):\n");
            std::printf("%6s %8s %9s %8s %9s %10s %9s %9s\n", "bits", "tested", "set-up us", "starts",
                        "sieve us", "set-ups ms", "sieve ms", "parts");
            Header = true;
        }
        const double FloorMs = Ours->Counters.at("modexp") * Exp->Time / 1000.0;
        const double Tested = Ours->Counters.at("tested"), Starts = Ours->Counters.at("starts");
        const double SetUpsMs = Tested * SetUp->Time / 1000.0, SieveMs = Starts * Sieve->Time / 1000.0;
        std::printf("%6d %8.1f %9.2f %8.2f %9.2f %10.3f %9.3f %9.3f\n", Bits, Tested, SetUp->Time, Starts,
                    Sieve->Time, SetUpsMs, SieveMs, (FloorMs + SetUpsMs + SieveMs) / FloorMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    // --sieve-tuning adds the PrimeSearch series, which show the time per prime for each sieve bound.
    bool SieveTuning = false;
    std::vector<char*> Args;
    for (int I = 0; I < argc; ++I) {
        if (std::strcmp(argv[I], "--sieve-tuning") == 0)
            SieveTuning = true;
        else
            Args.push_back(argv[I]);
    }
    int Count = static_cast<int>(Args.size());
    benchmark::Initialize(&Count, Args.data());
    if (benchmark::ReportUnrecognizedArguments(Count, Args.data()))
        return 1;

    RegisterKeySeries();
    if (SieveTuning)
        RegisterSieveTuning();
    TSummaryReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    benchmark::Shutdown();
    PrintSummary(Reporter);
    return 0;
}
