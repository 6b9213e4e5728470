#include "CrScrypt.h"
#include "Crcipher.h"
#include "SysUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

std::vector<Byte> FromHex(std::string_view Hex) {
    std::vector<Byte> Bytes;
    auto Nibble = [](char C) { return C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10; };
    for (std::size_t I = 0; I + 1 < Hex.size(); I += 2)
        Bytes.push_back(static_cast<Byte>(Nibble(Hex[I]) << 4 | Nibble(Hex[I + 1])));
    return Bytes;
}

std::span<const Byte> AsBytes(std::string_view Text) {
    return {reinterpret_cast<const Byte*>(Text.data()), Text.size()};
}

// 1 MiB of the byte pattern 0, 1, ..., 250, 0, 1, ... (251 is prime, so the pattern does not line
// up with any power-of-two block boundary of the digest).
AnsiString LongPassphrase() {
    AnsiString Text(std::size_t(1) << 20, '\0');
    for (std::size_t I = 0; I < Text.size(); ++I)
        Text[I] = static_cast<char>(I % 251);
    return Text;
}

// The buffer the package passes: 33 bytes, here followed by canary bytes that no routine may touch.
constexpr Integer KeySize = 33;
constexpr Byte Canary = 0xC5;
struct TGuardedKey {
    std::array<Byte, KeySize + 8> Bytes;
    explicit TGuardedKey(Byte Fill = 0) {
        Bytes.fill(Canary);
        std::fill_n(Bytes.begin(), KeySize, Fill);
    }
    std::vector<Byte> Key(Integer Size = KeySize) const { return {Bytes.begin(), Bytes.begin() + Size}; }
    bool CanaryIntact(Integer From = KeySize) const {
        return std::all_of(Bytes.begin() + From, Bytes.end(), [](Byte B) { return B == Canary; });
    }
};

} // namespace

// The RFC 7914 section 12 vectors, through the same call GenerateCVDKey makes. The fourth vector
// (N = 1048576) needs 1 GiB of memory and is left out.
TEST(Scrypt, MatchesTheRfc7914Vectors) {
    struct TCase {
        std::string_view Password, Salt;
        std::uint64_t N;
        std::uint32_t R, P;
        std::string_view Expected;
    };
    const TCase Cases[] = {
        {"", "", 16, 1, 1,
         "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
         "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906"},
        {"password", "NaCl", 1024, 8, 16,
         "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
         "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"},
        {"pleaseletmein", "SodiumChloride", 16384, 8, 1,
         "7023bdcb3afd7348461c06cd81fd38ebfda8fbba904f8e3ea9b543f6545da1f2"
         "d5432955613f0fcf62d49705242a9af9e61e85dc0d651e40dfcf017b45575887"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::string(C.Password));
        std::vector<Byte> Out(64);
        // libgcrypt (the Windows build) derives only with r = 8, and refuses the others.
        if (!Cr::Runtime::ScryptBlockSizeSupported(C.R)) {
            EXPECT_THROW(Cr::Runtime::Scrypt(AsBytes(C.Password), AsBytes(C.Salt), C.N, C.R, C.P, Out),
                         ECrCryptoError);
            EXPECT_EQ(Out, std::vector<Byte>(64));
            continue;
        }
        Cr::Runtime::Scrypt(AsBytes(C.Password), AsBytes(C.Salt), C.N, C.R, C.P, Out);
        EXPECT_EQ(Out, FromHex(C.Expected));
    }
}

TEST(Scrypt, RefusedParametersRaiseAndLeaveTheOutputAlone) {
    // N must be a power of two greater than 1 (libgcrypt would derive with any N), p at least 1.
    struct TCase {
        std::uint64_t N;
        std::uint32_t R, P;
    };
    const TCase Cases[] = {{1000, 8, 1}, {1, 8, 1}, {0, 8, 1}, {1024 + 512, 8, 1}, {1024, 8, 0}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE("N = " + std::to_string(C.N) + ", p = " + std::to_string(C.P));
        std::vector<Byte> Out(16, 0x5A);
        EXPECT_THROW(Cr::Runtime::Scrypt(AsBytes("x"), AsBytes("y"), C.N, C.R, C.P, Out), ECrCryptoError);
        EXPECT_EQ(Out, std::vector<Byte>(16, 0x5A));
    }
}

// Known answers for the 33 bytes the package asks for. The expected bytes were computed outside this
// code, with Python's hashlib:
//   hashlib.scrypt(P, salt=b"Cryvane CVD key", n=32768, r=8, p=1, maxmem=2**26, dklen=33).hex()
// and agree with "openssl kdf -keylen 33 -kdfopt hexpass:... -kdfopt 'salt:Cryvane CVD key'
// -kdfopt n:32768 -kdfopt r:8 -kdfopt p:1 SCRYPT".
TEST(GenerateCVDKey, MatchesKnownAnswers) {
    struct TCase {
        const char* Label;
        AnsiString Passphrase;
        std::string_view Expected;
    };
    const TCase Cases[] = {
        {"short", "secret", "A7265D21537D33C85576C9C0AACA65FE26B19C594C5C0AA669996B51C80378E3E5"},
        // The upper-cased text, as the "Text" key type hands it over, is a different key.
        {"upper case", "SECRET", "EB54010245B49E379F660E88789B66DA6E6F4478EBFA1983937BC9C8463C5320FF"},
        {"empty", "", "7D4BBE11F1E5528FDA63264AA919DFE89F9E798550B9B26019984E80FC77982290"},
        // "Käse" in code page 1252: the bytes >= 0x80 go in unchanged, not as UTF-8.
        {"code page 1252", "\x4B\xE4\x73\x65",
         "B7EE035B4FB26198674DA55BDBD0FD43C4807D891BB14D7082572DD02DFB97E579"},
        // A NUL byte is part of the pass phrase, not its end.
        {"NUL inside", AnsiString("a\0b", 3),
         "9681354FB97FF1D79495926129B04066A72E8F309881ADE8F6878D9B13550225E8"},
        {"1 MiB", LongPassphrase(), "F19C3778C44151D0A5FD3473448AD6919F5D761886BB46B559E64ADC0D0FAA5C54"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Label);
        TGuardedKey Buffer;
        GenerateCVDKey(Buffer.Bytes.data(), KeySize, C.Passphrase);
        EXPECT_EQ(Buffer.Key(), FromHex(C.Expected));
        EXPECT_TRUE(Buffer.CanaryIntact());
    }
}

// A pass phrase with letters outside code page 1252 reaches the derivation as the platform's bytes:
// its look-alikes "AL8 Ox", never "??? ?x". Both builds derive this same key (known answer computed
// with Python's hashlib as above).
TEST(GenerateCVDKey, APassPhraseOutsideTheCodePageDerivesTheKeyOfItsLookAlikes) {
    const AnsiString Bytes = UnicodeToAnsi(u"\u0100\u0141\u221E \u03A9x", 1252);
    EXPECT_EQ(Bytes, "AL8 Ox");
    TGuardedKey FromText, FromBytes;
    GenerateCVDKey(FromText.Bytes.data(), KeySize, Bytes);
    GenerateCVDKey(FromBytes.Bytes.data(), KeySize, "AL8 Ox");
    EXPECT_EQ(FromText.Key(), FromBytes.Key());
    EXPECT_EQ(FromText.Key(), FromHex("770680F7C981468D7EAC24D38B68CD8BBC1FBE595CAD4A88A7FBF1298C585B1EC6"));
}

TEST(GenerateCVDKey, WritesExactlyTheRequestedBytes) {
    // A shorter key is the prefix of the 33-byte one; the bytes after it keep what they held.
    TGuardedKey Buffer(0x11);
    GenerateCVDKey(Buffer.Bytes.data(), 8, "secret");
    EXPECT_EQ(Buffer.Key(8), FromHex("A7265D21537D33C8"));
    EXPECT_EQ(Buffer.Bytes[8], 0x11);
    EXPECT_EQ(Buffer.Bytes[KeySize - 1], 0x11);

    for (Integer Size : {0, -1}) {
        TGuardedKey Untouched(0x22);
        GenerateCVDKey(Untouched.Bytes.data(), Size, "secret");
        EXPECT_EQ(Untouched.Key(), std::vector<Byte>(KeySize, 0x22)) << "size " << Size;
        EXPECT_TRUE(Untouched.CanaryIntact());
    }
}

TEST(GenerateRandomKey, FillsExactlyTheRequestedBytesWithFreshRandomBytes) {
    TGuardedKey First(0x00), Second(0x00);
    GenerateRandomKey(First.Bytes.data(), KeySize);
    GenerateRandomKey(Second.Bytes.data(), KeySize);
    // Two draws of 264 bits agree, or one equals the zero fill, with negligible probability.
    EXPECT_NE(First.Key(), Second.Key());
    EXPECT_NE(First.Key(), std::vector<Byte>(KeySize, 0x00));
    EXPECT_NE(Second.Key(), std::vector<Byte>(KeySize, 0x00));
    EXPECT_TRUE(First.CanaryIntact());
    EXPECT_TRUE(Second.CanaryIntact());

    // A short key leaves the rest of the buffer as it was.
    TGuardedKey Short(0x33);
    GenerateRandomKey(Short.Bytes.data(), 1);
    EXPECT_EQ(std::vector<Byte>(Short.Bytes.begin() + 1, Short.Bytes.begin() + KeySize),
              std::vector<Byte>(KeySize - 1, 0x33));

    for (Integer Size : {0, -1, -33}) {
        TGuardedKey Untouched(0x44);
        GenerateRandomKey(Untouched.Bytes.data(), Size);
        EXPECT_EQ(Untouched.Key(), std::vector<Byte>(KeySize, 0x44)) << "size " << Size;
        EXPECT_TRUE(Untouched.CanaryIntact());
    }
}

TEST(KeyRoutines, ANilBufferRaisesUnlessNothingIsAsked) {
    EXPECT_THROW(GenerateRandomKey(nullptr, KeySize), ECrCryptoError);
    EXPECT_THROW(GenerateCVDKey(nullptr, KeySize, "secret"), ECrCryptoError);
    EXPECT_NO_THROW(GenerateRandomKey(nullptr, 0));
    EXPECT_NO_THROW(GenerateCVDKey(nullptr, 0, "secret"));
}
