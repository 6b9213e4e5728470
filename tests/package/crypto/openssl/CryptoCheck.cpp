/*
 * Derives the scrypt key and tests RSA number pairs by round trip with OpenSSL, with a failed
 * derivation or unreadable number raising std::runtime_error.
 */
#include "crypto/CryptoCheck.h"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace CryptoCheck {

std::array<Byte, 33> CVDKey(const std::string& Passphrase) {
    static const std::string Salt = "Cryvane CVD key";
    std::array<Byte, 33> Key{};
    // scrypt needs slightly more than 128 * 8 * 32768 bytes, which is 32 MiB. The 64 MiB limit
    // leaves room for that; a limit below the need makes the call fail.
    if (EVP_PBE_scrypt(Passphrase.data(), Passphrase.size(),
                       reinterpret_cast<const unsigned char*>(Salt.data()), Salt.size(), 32768, 8, 1,
                       64 * 1024 * 1024, Key.data(), Key.size()) != 1)
        throw std::runtime_error("scrypt failed");
    return Key;
}

namespace {

using TBignum = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

TBignum FromHex(const std::string& Text) {
    BIGNUM* N = nullptr;
    // BN_hex2bn stops at the first character that is no hexadecimal digit and returns the length
    // it read, so "12G4" gives 2 instead of 4 and is refused.
    if (Text.empty() || BN_hex2bn(&N, Text.c_str()) != static_cast<int>(Text.size()))
        throw std::runtime_error("not a hexadecimal number: " + Text);
    return TBignum(N, &BN_free);
}

} // namespace

bool IsKeyPair(const std::string& Modulus, const std::string& PublicExponent,
               const std::string& PrivateExponent) {
    TBignum N = FromHex(Modulus), E = FromHex(PublicExponent), D = FromHex(PrivateExponent);
    std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> Ctx(BN_CTX_new(), &BN_CTX_free);
    for (unsigned long Word : {2ul, 0x1234567ul, 0xFEDCBA9ul}) {
        TBignum M(BN_new(), &BN_free), C(BN_new(), &BN_free), Back(BN_new(), &BN_free);
        BN_set_word(M.get(), Word);
        // Without this reduction a word of n or more could never equal Back, which is below n.
        BN_mod(M.get(), M.get(), N.get(), Ctx.get());
        BN_mod_exp(C.get(), M.get(), E.get(), N.get(), Ctx.get());
        BN_mod_exp(Back.get(), C.get(), D.get(), N.get(), Ctx.get());
        if (BN_cmp(Back.get(), M.get()) != 0)
            return false;
    }
    return true;
}

} // namespace CryptoCheck
