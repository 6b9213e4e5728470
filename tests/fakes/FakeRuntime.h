// The control side of the fake runtime package: a Cr208_r120.bpl with the real component classes and
// resource strings but key routines of its own, which record every call, answer with recognisable
// values and raise where a test tells them to. A test program that links it (instead of the real
// runtime) gets these routines for the design-time package too, since the dynamic loader binds a
// package's dependency on Cr208_r120.bpl to the module of that name that is loaded already.
//
// The fake answers:
//   GenerateRandomKey, call n: Key[i] = Byte(i + n)          (n counts this routine's calls from 1)
//   GenerateCVDKey,    call n: Key[i] = Byte(0x80 + i + n)
//   BufferToHex:       lower-case hexadecimal, two digits a byte (the real one writes upper case)
//   GenerateRSAKeysEx, call n: the private key gets the texts "PRIVATE MODULUS n" and
//                      "PRIVATE EXPONENT n", the public key "PUBLIC MODULUS n" and "PUBLIC EXPONENT n",
//                      so that a text in a box tells which key object it was read from.
#pragma once

#include "Crrsa.h"
#include "System.h"

#include <functional>
#include <vector>

namespace CrFake {

enum class TFakeRoutine {
    frGenerateRandomKey,
    frGenerateCVDKey,
    frBufferToHex,
    frCreateRSAKey,  // the TCrRSAKey constructor
    frDestroyRSAKey, // the TCrRSAKey destructor
    frGenerateRSAKeysEx,
    frGetModulusAsString,
    frGetExponentAsString,
};

// One call of a fake routine, with the arguments it was given. Fields that a routine has no
// argument for keep their defaults.
struct TFakeCall {
    TFakeRoutine Routine = TFakeRoutine::frGenerateRandomKey;
    // The key buffer (GenerateRandomKey, GenerateCVDKey) or the buffer (BufferToHex).
    const void* Buffer = nullptr;
    // The byte count: Size of the key routines, Count of BufferToHex.
    Int64 Size = 0;
    // The 8-bit pass phrase of GenerateCVDKey, byte for byte.
    AnsiString Passphrase;
    // The TCrAsymKeySize ordinal of the TCrRSAKey constructor and of GenerateRSAKeysEx.
    Integer SizeOrdinal = -1;
    Integer Iterations = -1;
    // The key object: its address and its serial number (1 for the first object created since
    // Reset, 2 for the next, ...), for the constructor, the destructor and the two text getters.
    const TCrRSAKey* Key = nullptr;
    Integer KeySerial = 0;
    // GenerateRSAKeysEx: the objects the two variables referred to, and their serial numbers.
    const TCrRSAKey* PrivateKey = nullptr;
    const TCrRSAKey* PublicKey = nullptr;
    Integer PrivateKeySerial = 0;
    Integer PublicKeySerial = 0;
    TCrProgressEvent Callback;
    // GenerateRSAKeysEx: the abort flag as the callback left it, for each time it was called.
    std::vector<Boolean> AbortFlags;
    // What the routine returned: BufferToHex's text and the key texts.
    UnicodeString Result;
    // Whether the routine raised the injected exception.
    Boolean Raised = false;
};

// Forgets every recorded call, injected failure, hook and counter, sets the callback count back to 1
// and numbers the next key object 1 again. Key objects that are still alive keep working and keep
// their serial numbers.
void Reset();

// Every call since Reset, in the order the routines were entered.
const std::vector<TFakeCall>& Calls();
// The recorded calls of one routine.
std::vector<TFakeCall> CallsOf(TFakeRoutine Routine);

// Makes the Occurrence-th call (from 1, counted since Reset) of Routine raise ECrCryptoError, after
// the call was recorded and the call hook ran, before the routine changes anything. A constructor
// that raises creates no object, so no destructor call follows it. A destructor never raises, so
// frDestroyRSAKey takes no failure.
void FailAt(TFakeRoutine Routine, Integer Occurrence);

// Called at the entry of every routine with its record, before an injected failure is raised: a
// test observes from here what the caller had set up around the call (the cursor, a status text).
void SetCallHook(std::function<void(const TFakeCall& Call)> Hook);

// How many times GenerateRSAKeysEx calls the progress callback (1 unless set). It stops at the
// first call that sets the abort flag and then leaves both key objects empty, as the real
// generator does.
void SetCallbackCount(Integer Count);
// Called after each callback call with its index (from 0) and the abort flag it reported.
void SetProgressHook(std::function<void(Integer Index, Boolean Abort)> Hook);

// The texts the fake's n-th generation gives the keys (see the head of this file).
UnicodeString PrivateModulusText(Integer Generation);
UnicodeString PrivateExponentText(Integer Generation);
UnicodeString PublicModulusText(Integer Generation);
UnicodeString PublicExponentText(Integer Generation);

} // namespace CrFake

// Exported by the fake module only, so that a test can make sure which runtime it got.
extern "C" Boolean CrFakeRuntimeLoaded();
