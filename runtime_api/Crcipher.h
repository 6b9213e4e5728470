// Unit Crcipher of the runtime package Cr208_r120: the symmetric key routines.
#pragma once

#include "System.h"

// Raised when a key routine cannot produce its bytes (the random generator or the key derivation
// failed, or the key buffer is nil). A routine that raises leaves no half-made key behind: either
// every requested byte is written or the buffer is left as it was.
CR_DECLARE_EXCEPTION(ECrCryptoError, Exception);

// Fills Key[0 .. Size-1] with bytes from the cryptographically secure generator of the private
// pool (OpenSSL's RAND_priv_bytes). Bytes after them are not touched; a Size of 0 or less does
// nothing. Raises ECrCryptoError when the generator fails, never returning unfilled bytes.
void GenerateRandomKey(Byte* Key, Integer Size);

// Derives Size bytes from the 8-bit pass phrase and writes them to Key[0 .. Size-1]; bytes after them
// are not touched and a Size of 0 or less does nothing. The derivation is deterministic, so a program
// can derive the same key at run time from the same pass phrase:
//
//   key = scrypt(P, S, N, r, p, dkLen)   (RFC 7914)
//     P     = the pass phrase's bytes exactly as given (any length and content, NUL bytes included,
//             no terminator; the caller has already converted the text to its code page)
//     S     = the 15 ASCII bytes "Cryvane CVD key" (no terminator)
//     N     = 32768 (2^15), r = 8, p = 1
//     dkLen = Size
//
// The same key from the command line (OpenSSL 3), here for the pass phrase "secret" and 33 bytes,
// which gives A7265D21537D33C85576C9C0AACA65FE26B19C594C5C0AA669996B51C80378E3E5; use
// -kdfopt hexpass:... for a pass phrase that is not printable ASCII:
//
//   openssl kdf -keylen 33 -kdfopt pass:secret -kdfopt "salt:Cryvane CVD key" -kdfopt n:32768
//               -kdfopt r:8 -kdfopt p:1 SCRYPT
//
// or in Python: hashlib.scrypt(b"secret", salt=b"Cryvane CVD key", n=32768, r=8, p=1,
// maxmem=2**26, dklen=33). The derivation needs about 32 MiB of memory (128 * r * N bytes). Raises
// ECrCryptoError when the derivation fails.
void GenerateCVDKey(Byte* Key, Integer Size, const AnsiString& Passphrase);
