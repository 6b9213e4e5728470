// The scrypt key derivation (RFC 7914) through OpenSSL's EVP_KDF "SCRYPT", as GenerateCVDKey uses it.
// Internal to the runtime package; exported only so that the tests can check the primitive against
// the RFC's vectors through the very call the key routine makes.
#pragma once

#include "System.h"

#include <cstdint>
#include <span>

namespace Cr::Runtime {

// Writes scrypt(Password, Salt, N, R, P, Out.size()) to Out. The memory limit handed to OpenSSL is
// what the parameters need (128 * R * (N + 2) + 128 * R * P bytes) plus a margin, so any valid
// parameter set runs. Raises ECrCryptoError when OpenSSL refuses the parameters or the derivation
// fails; Out is then left as it was.
void Scrypt(std::span<const Byte> Password, std::span<const Byte> Salt, std::uint64_t N, std::uint32_t R,
            std::uint32_t P, std::span<Byte> Out);

} // namespace Cr::Runtime
