// Independent checks of what the runtime package makes, computed with the crypto library directly
// (OpenSSL on Linux, libgcrypt on Windows), not through the runtime's own code.
#pragma once

#include "System.h"

#include <array>
#include <string>

namespace CryptoCheck {

// scrypt of Passphrase with the documented parameters of GenerateCVDKey: salt "Cryvane CVD key",
// N = 32768, r = 8, p = 1, 33 bytes.
std::array<Byte, 33> CVDKey(const std::string& Passphrase);

// Whether the hexadecimal texts (n, e) and (n, d) undo each other: (m^e)^d = m mod n for a few m.
bool IsKeyPair(const std::string& Modulus, const std::string& PublicExponent,
               const std::string& PrivateExponent);

} // namespace CryptoCheck
