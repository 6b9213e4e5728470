/*
 * Derives the scrypt key and tests RSA number pairs by round trip with libgcrypt, with a failed
 * derivation or unreadable number raising std::runtime_error.
 */
#include "crypto/CryptoCheck.h"

#include <gcrypt.h>

#include <memory>
#include <stdexcept>

namespace CryptoCheck {

std::array<Byte, 33> CVDKey(const std::string& Passphrase) {
    static const std::string Salt = "Cryvane CVD key";
    std::array<Byte, 33> Key{};
    static const char Empty = 0;
    // For scrypt, libgcrypt takes N = 32768 in the subalgorithm argument and p = 1 in the
    // iteration argument; it sets r = 8 itself.
    if (gcry_kdf_derive(Passphrase.empty() ? &Empty : Passphrase.data(), Passphrase.size(), GCRY_KDF_SCRYPT,
                        32768, Salt.data(), Salt.size(), 1, Key.size(), Key.data()) != 0)
        throw std::runtime_error("scrypt failed");
    return Key;
}

namespace {

struct TRelease {
    void operator()(gcry_mpi_t N) const { gcry_mpi_release(N); }
};
using TMpi = std::unique_ptr<gcry_mpi, TRelease>;

TMpi FromHex(const std::string& Text) {
    gcry_mpi_t N = nullptr;
    // Length 0 makes the hexadecimal scan read up to the terminating zero.
    if (Text.empty() || gcry_mpi_scan(&N, GCRYMPI_FMT_HEX, Text.c_str(), 0, nullptr) != 0)
        throw std::runtime_error("not a hexadecimal number: " + Text);
    return TMpi(N);
}

} // namespace

bool IsKeyPair(const std::string& Modulus, const std::string& PublicExponent,
               const std::string& PrivateExponent) {
    TMpi N = FromHex(Modulus), E = FromHex(PublicExponent), D = FromHex(PrivateExponent);
    for (unsigned long Word : {2ul, 0x1234567ul, 0xFEDCBA9ul}) {
        TMpi M(gcry_mpi_set_ui(nullptr, Word)), C(gcry_mpi_new(0)), Back(gcry_mpi_new(0));
        // The power results lie below n, so the word must too before comparing. With n = 33, e =
        // 3, d = 7, word 2 gives 8, then 2 again.
        gcry_mpi_mod(M.get(), M.get(), N.get());
        gcry_mpi_powm(C.get(), M.get(), E.get(), N.get());
        gcry_mpi_powm(Back.get(), C.get(), D.get(), N.get());
        if (gcry_mpi_cmp(Back.get(), M.get()) != 0)
            return false;
    }
    return true;
}

} // namespace CryptoCheck
