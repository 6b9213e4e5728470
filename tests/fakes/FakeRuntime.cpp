// The fake runtime's key routines and their control. Everything runs on the one UI thread of the
// test program, so the state is plain module data.
#include "FakeRuntime.h"

#include "Crcipher.h"
#include "Crutils.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

using namespace CrFake;

// FParts owns one of these once a generation has filled the key. A null FParts is an empty key,
// for which the getters return empty text.
struct TCrRSAKey::TParts {
    UnicodeString Modulus;
    UnicodeString Exponent;
};

// The delete has to stay in this file, where TParts is a complete type.
void TCrRSAKey::TPartsDeleter::operator()(TParts* Parts) const {
    delete Parts;
}

namespace {

struct TFakeState {
    std::vector<TFakeCall> Calls;
    std::map<TFakeRoutine, Integer> Counts;
    // Entries stay after they fire, but since a routine's count only rises until Reset, each one
    // raises at most once.
    std::set<std::pair<TFakeRoutine, Integer>> Failures;
    std::function<void(const TFakeCall&)> CallHook;
    std::function<void(Integer, Boolean)> ProgressHook;
    Integer CallbackCount = 1;
    Integer NextSerial = 1;
    // Keyed by address, so the destructor has to erase its entry, or a new key at a reused address
    // could be taken for the old one.
    std::map<const TCrRSAKey*, Integer> Serials;
};

TFakeState& State() {
    static TFakeState Instance;
    return Instance;
}

const char* RoutineName(TFakeRoutine Routine) {
    switch (Routine) {
    case TFakeRoutine::frGenerateRandomKey:
        return "GenerateRandomKey";
    case TFakeRoutine::frGenerateCVDKey:
        return "GenerateCVDKey";
    case TFakeRoutine::frBufferToHex:
        return "BufferToHex";
    case TFakeRoutine::frCreateRSAKey:
        return "TCrRSAKey.Create";
    case TFakeRoutine::frDestroyRSAKey:
        return "TCrRSAKey.Destroy";
    case TFakeRoutine::frGenerateRSAKeysEx:
        return "GenerateRSAKeysEx";
    case TFakeRoutine::frGetModulusAsString:
        return "TCrRSAKey.GetModulusAsString";
    case TFakeRoutine::frGetExponentAsString:
        return "TCrRSAKey.GetExponentAsString";
    }
    return "?";
}

// Gives 0 for null and for a key that was never registered. It uses find, as operator[] would add
// an entry for each unknown address.
Integer SerialOf(const TCrRSAKey* Key) {
    auto It = State().Serials.find(Key);
    return It == State().Serials.end() ? 0 : It->second;
}

// Records the call, runs the hook and raises the injected failure, if this is the chosen call.
// Returns the call's number among the calls of its routine and its index in the record.
struct TEntered {
    Integer Occurrence;
    std::size_t Index;
};

// Each routine except the destructor passes through here before it changes anything, so an
// injected failure leaves buffers and keys as they were. After FailAt(frBufferToHex, 2), the first
// call counts 1 and finds no entry, while the second counts 2, is recorded with Raised set, is
// shown to the hook and then raises.
TEntered Enter(TFakeCall Call) {
    TFakeState& S = State();
    Integer Occurrence = ++S.Counts[Call.Routine];
    bool Fails = S.Failures.count({Call.Routine, Occurrence}) != 0;
    Call.Raised = Fails;
    S.Calls.push_back(Call);
    // Taken before the hook runs, because a hook that calls fake routines appends further records.
    // Callers keep this index and not a reference, which a growing vector would invalidate.
    std::size_t Index = S.Calls.size() - 1;
    if (S.CallHook)
        S.CallHook(Call);
    if (Fails)
        throw ECrCryptoError(std::string(RoutineName(Call.Routine)) +
                             " failed (injected by the fake runtime, call " + std::to_string(Occurrence) +
                             ")");
    return {Occurrence, Index};
}

// The digits are plain ASCII, so widening them one by one to char16_t is enough.
UnicodeString Numbered(const char16_t* Text, Integer Generation) {
    std::string Digits = std::to_string(Generation);
    return UnicodeString(Text) + UnicodeString(Digits.begin(), Digits.end());
}

// Keeps the low byte of each code unit, which loses nothing for the ASCII texts of the fake.
std::vector<Byte> BytesOfText(const UnicodeString& Text) {
    std::vector<Byte> Bytes;
    for (char16_t C : Text)
        Bytes.push_back(static_cast<Byte>(C));
    return Bytes;
}

} // namespace

namespace CrFake {

// Serials is left alone so that living keys can still be looked up. As numbering restarts at 1, a
// key created afterwards can share its number with an older one still alive.
void Reset() {
    TFakeState& S = State();
    S.Calls.clear();
    S.Counts.clear();
    S.Failures.clear();
    S.CallHook = {};
    S.ProgressHook = {};
    S.CallbackCount = 1;
    S.NextSerial = 1;
}

// Refers to the live record, which later calls extend and Reset empties; CallsOf returns a copy
// instead.
const std::vector<TFakeCall>& Calls() {
    return State().Calls;
}

std::vector<TFakeCall> CallsOf(TFakeRoutine Routine) {
    std::vector<TFakeCall> Result;
    std::copy_if(State().Calls.begin(), State().Calls.end(), std::back_inserter(Result),
                 [Routine](const TFakeCall& Call) { return Call.Routine == Routine; });
    return Result;
}

// Naming the same call twice has no further effect, nor does naming an occurrence that has already
// passed.
void FailAt(TFakeRoutine Routine, Integer Occurrence) {
    State().Failures.insert({Routine, Occurrence});
}

void SetCallHook(std::function<void(const TFakeCall& Call)> Hook) {
    State().CallHook = std::move(Hook);
}

// With zero or less, the generator fills the keys without calling back at all.
void SetCallbackCount(Integer Count) {
    State().CallbackCount = Count;
}

void SetProgressHook(std::function<void(Integer Index, Boolean Abort)> Hook) {
    State().ProgressHook = std::move(Hook);
}

UnicodeString PrivateModulusText(Integer Generation) {
    return Numbered(u"PRIVATE MODULUS ", Generation);
}

UnicodeString PrivateExponentText(Integer Generation) {
    return Numbered(u"PRIVATE EXPONENT ", Generation);
}

UnicodeString PublicModulusText(Integer Generation) {
    return Numbered(u"PUBLIC MODULUS ", Generation);
}

UnicodeString PublicExponentText(Integer Generation) {
    return Numbered(u"PUBLIC EXPONENT ", Generation);
}

} // namespace CrFake

extern "C" Boolean CrFakeRuntimeLoaded() {
    return true;
}

void GenerateRandomKey(Byte* Key, Integer Size) {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frGenerateRandomKey;
    Call.Buffer = Key;
    Call.Size = Size;
    Integer N = Enter(Call).Occurrence;
    // The second call with Size 3 writes 2, 3, 4; the cast wraps sums above 255.
    for (Integer I = 0; I < Size; ++I)
        Key[I] = static_cast<Byte>(I + N);
}

void GenerateCVDKey(Byte* Key, Integer Size, const AnsiString& Passphrase) {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frGenerateCVDKey;
    Call.Buffer = Key;
    Call.Size = Size;
    Call.Passphrase = Passphrase;
    Integer N = Enter(Call).Occurrence;
    for (Integer I = 0; I < Size; ++I)
        Key[I] = static_cast<Byte>(0x80 + I + N);
}

UnicodeString BufferToHex(const Byte* Buffer, Cardinal Count) {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frBufferToHex;
    Call.Buffer = Buffer;
    Call.Size = Count;
    std::size_t Index = Enter(Call).Index;
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    UnicodeString Text;
    for (Cardinal I = 0; I < Count; ++I) {
        // High half first: 0xA5 becomes "a5".
        Text += Digits[Buffer[I] >> 4];
        Text += Digits[Buffer[I] & 0x0F];
    }
    // The text is known only now, so the call hook saw this record with an empty Result.
    State().Calls[Index].Result = Text;
    return Text;
}

TCrRSAKey::TCrRSAKey(TCrAsymKeySize Size) : FSize(Size) {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frCreateRSAKey;
    Call.Key = this;
    Call.SizeOrdinal = static_cast<Integer>(Size);
    Call.KeySerial = State().NextSerial;
    Enter(Call);
    // The number is used up only after Enter returns. If the first constructor call raises, the
    // next one is recorded with serial 1 again.
    State().Serials[this] = State().NextSerial++;
}

TCrRSAKey::~TCrRSAKey() {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frDestroyRSAKey;
    Call.Key = this;
    // Must be read before the erase below, after which it would be 0.
    Call.KeySerial = SerialOf(this);
    State().Serials.erase(this);
    // A destructor must not raise: it is recorded and shown to the hook, and FailAt does not apply.
    State().Calls.push_back(Call);
    if (State().CallHook)
        State().CallHook(Call);
}

TClass TCrRSAKey::StaticClass() {
    return DefineClass<TCrRSAKey>("TCrRSAKey");
}

void TCrRSAKey::Clear() {
    FParts.reset();
}

UnicodeString TCrRSAKey::GetModulusAsString() const {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frGetModulusAsString;
    Call.Key = this;
    Call.KeySerial = SerialOf(this);
    std::size_t Index = Enter(Call).Index;
    UnicodeString Text = FParts ? FParts->Modulus : UnicodeString();
    State().Calls[Index].Result = Text;
    return Text;
}

UnicodeString TCrRSAKey::GetExponentAsString() const {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frGetExponentAsString;
    Call.Key = this;
    Call.KeySerial = SerialOf(this);
    std::size_t Index = Enter(Call).Index;
    UnicodeString Text = FParts ? FParts->Exponent : UnicodeString();
    State().Calls[Index].Result = Text;
    return Text;
}

std::vector<Byte> TCrRSAKey::ModulusBytes() const {
    return FParts ? BytesOfText(FParts->Modulus) : std::vector<Byte>();
}

std::vector<Byte> TCrRSAKey::ExponentBytes() const {
    return FParts ? BytesOfText(FParts->Exponent) : std::vector<Byte>();
}

// Both key objects must exist already, since they are filled in place and not created here.
void GenerateRSAKeysEx(TCrRSAKey*& PrivateKey, TCrRSAKey*& PublicKey, TCrAsymKeySize Size, Byte Iterations,
                       TCrProgressEvent Callback) {
    TFakeCall Call;
    Call.Routine = TFakeRoutine::frGenerateRSAKeysEx;
    Call.SizeOrdinal = static_cast<Integer>(Size);
    Call.Iterations = Iterations;
    Call.PrivateKey = PrivateKey;
    Call.PublicKey = PublicKey;
    Call.PrivateKeySerial = SerialOf(PrivateKey);
    Call.PublicKeySerial = SerialOf(PublicKey);
    Call.Callback = Callback;
    TEntered Entered = Enter(Call);

    // With a count of 3 and a callback that sets the flag on its second call, AbortFlags ends as
    // {false, true}, the progress hook gets (0, false) and (1, true), and no third call follows.
    for (Integer I = 0; I < State().CallbackCount; ++I) {
        Boolean Abort = false;
        Callback(Abort);
        // The record is looked up afresh each round, as the callback may itself call fake routines
        // and make the vector move.
        State().Calls[Entered.Index].AbortFlags.push_back(Abort);
        if (State().ProgressHook)
            State().ProgressHook(I, Abort);
        if (Abort) {
            PrivateKey->Clear();
            PublicKey->Clear();
            return;
        }
    }
    // Aborted and failed generations count too: if the first was aborted, the next writes "PRIVATE
    // MODULUS 2".
    Integer N = Entered.Occurrence;
    PrivateKey->FParts.reset(new TCrRSAKey::TParts{PrivateModulusText(N), PrivateExponentText(N)});
    PublicKey->FParts.reset(new TCrRSAKey::TParts{PublicModulusText(N), PublicExponentText(N)});
}
