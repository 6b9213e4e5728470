// The OpenSSL backend's number type: OpenSSL's bignum. The tests use OpenSSL's own functions on it to
// check the results independently.
#pragma once

#include <openssl/bn.h>

#include <memory>

namespace Cr::Runtime {

using TNumber = BIGNUM;

struct TBignumDeleter {
    void operator()(BIGNUM* Number) const { BN_clear_free(Number); }
};
using TBignum = std::unique_ptr<BIGNUM, TBignumDeleter>;

struct TBnCtxDeleter {
    void operator()(BN_CTX* Ctx) const { BN_CTX_free(Ctx); }
};
using TBnCtx = std::unique_ptr<BN_CTX, TBnCtxDeleter>;
TBnCtx NewBnCtx();

} // namespace Cr::Runtime
