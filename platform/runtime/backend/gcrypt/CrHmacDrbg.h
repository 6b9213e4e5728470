// HMAC_DRBG of NIST SP 800-90A (section 10.1.2) with SHA-256, on libgcrypt's HMAC: the generator of
// one key's secret starts in the Windows build (TSecretRandom in CrBignum.h says why). Without
// reseeding (a key takes a few hundred bytes, far below the 2^48 requests one seed may serve),
// without personalisation and additional input. Internal to the runtime package.
#pragma once

#include "System.h"

#include <array>
#include <span>

namespace Cr::Runtime {

class THmacDrbg {
public:
    // Instantiates from Entropy (at least 32 bytes for the full strength) and Nonce.
    THmacDrbg(std::span<const Byte> Entropy, std::span<const Byte> Nonce);
    // Wipes the state.
    ~THmacDrbg();
    THmacDrbg(const THmacDrbg&) = delete;
    THmacDrbg& operator=(const THmacDrbg&) = delete;

    void Generate(std::span<Byte> Out);

private:
    void Update(std::span<const Byte> First, std::span<const Byte> Second = {});

    std::array<Byte, 32> FKey{}, FValue{};
};

} // namespace Cr::Runtime
