// The scrypt key derivation (RFC 7914), as GenerateCVDKey uses it: OpenSSL's EVP_KDF "SCRYPT" in the
// Linux build, libgcrypt's gcry_kdf_derive in the Windows build (backend/). Internal to the runtime
// package; exported only so that the tests can check the primitive against the RFC's vectors through
// the very call the key routine makes.
#pragma once

#include "System.h"

#include <cstdint>
#include <span>

namespace Cr::Runtime {

// Whether the backend derives with the block size R at all: OpenSSL takes any, libgcrypt only 8 (the
// one GenerateCVDKey uses).
bool ScryptBlockSizeSupported(std::uint32_t R);

// Writes scrypt(Password, Salt, N, R, P, Out.size()) to Out. N must be a power of two greater than 1,
// and R a block size the backend supports. Raises ECrCryptoError when the parameters are refused or
// the derivation fails; Out is then left as it was.
void Scrypt(std::span<const Byte> Password, std::span<const Byte> Salt, std::uint64_t N, std::uint32_t R,
            std::uint32_t P, std::span<Byte> Out);

} // namespace Cr::Runtime
