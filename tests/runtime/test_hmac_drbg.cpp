// The Windows build's generator of a key's secret starts (backend/gcrypt/CrHmacDrbg.h) against the
// known answers of NIST's HMAC_DRBG validation vectors (SHA-256, no reseed, no personalisation, no
// additional input): instantiate, generate 128 bytes twice, and the second 128 are the answer.
#include "CrHmacDrbg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Cr::Runtime;

namespace {

std::vector<Byte> HexBytes(const std::string& Text) {
    std::vector<Byte> Bytes;
    for (std::size_t I = 0; I + 1 < Text.size(); I += 2)
        Bytes.push_back(static_cast<Byte>(std::stoi(Text.substr(I, 2), nullptr, 16)));
    return Bytes;
}

} // namespace

TEST(HmacDrbg, GivesTheKnownAnswers) {
    struct TCase {
        const char* Entropy;
        const char* Nonce;
        const char* Answer;
    };
    const TCase Cases[] = {
        {"ca851911349384bffe89de1cbdc46e6831e44d34a4fb935ee285dd14b71a7488",
         "659ba96c601dc69fc902940805ec0ca8",
         "e528e9abf2dece54d47c7e75e5fe302149f817ea9fb4bee6f4199697d04d5b89d54fbb978a15b5c443c9ec21036d2460"
         "b6f73ebad0dc2aba6e624abf07745bc107694bb7547bb0995f70de25d6b29e2d3011bb19d27676c07162c8b5ccde0668"
         "961df86803482cb37ed6d5c0bb8d50cf1f50d476aa0458bdaba806f48be9dcb8"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Entropy);
        THmacDrbg Generator(HexBytes(C.Entropy), HexBytes(C.Nonce));
        std::vector<Byte> Out(128);
        Generator.Generate(Out);
        Generator.Generate(Out);
        EXPECT_EQ(Out, HexBytes(C.Answer));
    }
}
