// The libgcrypt backend's number type: libgcrypt's multi-precision integer.
#pragma once

#include <memory>

struct gcry_mpi;

namespace Cr::Runtime {

using TNumber = gcry_mpi;

// Releases a number; libgcrypt wipes a number's limbs when it frees them.
struct TBignumDeleter {
    void operator()(gcry_mpi* Number) const;
};
using TBignum = std::unique_ptr<gcry_mpi, TBignumDeleter>;

} // namespace Cr::Runtime
