// Unit Crasym of the runtime package Cr208_r120: what the asymmetric algorithms share.
#pragma once

#include "System.h"

// The key sizes of the asymmetric algorithms. The ordinals are part of the interface: the RSA
// key-pair dialog passes the index of its size list (0 to 4) as the ordinal.
enum class TCrAsymKeySize : Byte { ks128, ks256, ks512, ks768, ks1024 };

// The number of bits of a key of that size (the bits of the RSA modulus), or 0 for a value that is
// none of the sizes, as a stored ordinal out of range would give.
constexpr Integer AsymKeySizeBits(TCrAsymKeySize Size) {
    switch (Size) {
    case TCrAsymKeySize::ks128:
        return 128;
    case TCrAsymKeySize::ks256:
        return 256;
    case TCrAsymKeySize::ks512:
        return 512;
    case TCrAsymKeySize::ks768:
        return 768;
    case TCrAsymKeySize::ks1024:
        return 1024;
    }
    return 0;
}
