// The symmetric key editor and its dialog with the real runtime: what a developer sees when driving
// the dialog, and that the keys are the ones the runtime's routines make.
#include "CrKeyEd1.h"

#include "Crclass.h"
#include "PackageTestSupport.h"
#include "WipeObserver.h"
#include "crypto/CryptoCheck.h"

#include <array>
#include <memory>

namespace {

// The key that the runtime derives from an 8-bit pass phrase, computed with the crypto library's own
// scrypt and the documented parameters, independently of the runtime package.
std::array<Byte, 33> DerivedKey(const std::string& Passphrase) {
    return CryptoCheck::CVDKey(Passphrase);
}

std::u16string Hex(const Byte* Bytes, std::size_t Count) {
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string Text;
    for (std::size_t I = 0; I < Count; ++I) {
        Text += Digits[Bytes[I] >> 4];
        Text += Digits[Bytes[I] & 0x0F];
    }
    return Text;
}

class SymmetricKeyDialog : public TPackageTest {
protected:
    void SetUp() override {
        TPackageTest::SetUp();
        Cipher = Create<TCrBlowfish>(nullptr);
        Cipher->SetName(u"CrBlowfish1");
        Editor = Create<TCrSymmetricKeyEditor>(Cipher.get(), nullptr);
    }

    // Opens the dialog through the designer command, as the IDE does, while a user takes Steps.
    void RunDialog(std::vector<TStep> Steps) {
        WithUser(std::move(Steps), [&] { Editor->ExecuteVerb(0); });
    }

    static TfrmSymmetricKey& Dlg(TCustomForm& Form) { return DialogAs<TfrmSymmetricKey>(Form); }

    TOwned<TCrBlowfish> Cipher;
    TOwned<TCrSymmetricKeyEditor> Editor;
};

TEST_F(SymmetricKeyDialog, OpensFreshEvenAfterAnEarlierGeneration) {
    // A first dialog generates a 256-bit key and is closed.
    RunDialog({
        [](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(u"256"); },
        [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });

    // The next dialog shows nothing of it: size "128", type "Random", an empty key box and a
    // disabled, greyed pass-phrase box.
    TComponent* OwnerWhileOpen = nullptr;
    RunDialog({
        [&](TCustomForm& F) {
            TfrmSymmetricKey& D = Dlg(F);
            OwnerWhileOpen = D.Owner();
            EXPECT_EQ(D.cbxKeySize->Text(), u"128");
            EXPECT_EQ(D.cbxKeySize->ItemIndex(), 1);
            EXPECT_EQ(D.cbxKeyType->Text(), u"Random");
            EXPECT_EQ(D.cbxKeyType->ItemIndex(), 0);
            EXPECT_EQ(D.edtKey->Text(), u"");
            EXPECT_FALSE(D.edtPassphrase->Enabled());
            EXPECT_EQ(static_cast<Cardinal>(D.edtPassphrase->Color()), 0xFF00000Fu);
            EXPECT_EQ(D.edtPassphrase->Text(), u"");
        },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });
    EXPECT_EQ(OwnerWhileOpen, Application);
    ASSERT_EQ(Ended.size(), 2u);
    EXPECT_EQ(Ended[1].FormClass, "TfrmSymmetricKey");
    EXPECT_EQ(Ended[1].Result, mrOk);
    EXPECT_EQ(OwnedByApplication(TfrmSymmetricKey::StaticClass()), 0);
}

TEST_F(SymmetricKeyDialog, RandomShowsTheLeadingBytesOfTheKeyBufferForEachSize) {
    struct TCase {
        const char16_t* Size;
        std::size_t Bytes;
    };
    const TCase Cases[] = {{u"64", 8}, {u"128", 16}, {u"192", 24}, {u"256", 32}};
    std::vector<std::u16string> Shown;
    std::vector<std::u16string> Expected;
    std::vector<TStep> Steps;
    for (const TCase& C : Cases) {
        Steps.push_back([&C](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(C.Size); });
        Steps.push_back([&, C](TCustomForm& F) {
            Dlg(F).btnGenerate->UserClick();
            Shown.push_back(Dlg(F).edtKey->Text());
            Expected.push_back(Hex(CrKeyEd1::KeyBuffer, C.Bytes));
        });
    }
    Steps.push_back([](TCustomForm& F) { Dlg(F).btnClose->UserClick(); });
    RunDialog(std::move(Steps));

    ASSERT_EQ(Shown.size(), std::size(Cases));
    for (std::size_t I = 0; I < Shown.size(); ++I) {
        EXPECT_EQ(Shown[I].size(), 2 * Cases[I].Bytes) << U8(Cases[I].Size);
        EXPECT_EQ(Shown[I], Expected[I]) << U8(Cases[I].Size);
    }
    EXPECT_TRUE(Host.Reported.empty());
}

TEST_F(SymmetricKeyDialog, TextKeysIgnoreLetterCaseAndDigestTheUpperCasedAnsiText) {
    // Three spellings of one pass phrase, with a letter outside ASCII: the key is the digest of the
    // upper-cased text in code page 1252 ("CAFÉ" is 43 41 46 C9).
    const char16_t* Spellings[] = {u"café au lait", u"CAFÉ AU LAIT", u"CaFé Au LaIt"};
    std::vector<std::u16string> Shown;
    std::vector<TStep> Steps = {
        [](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(u"256"); },
        [](TCustomForm& F) { Dlg(F).cbxKeyType->UserSelect(u"Text"); },
    };
    for (const char16_t* Text : Spellings) {
        Steps.push_back([Text](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(Text); });
        Steps.push_back([&](TCustomForm& F) {
            Dlg(F).btnGenerate->UserClick();
            Shown.push_back(Dlg(F).edtKey->Text());
        });
    }
    Steps.push_back([](TCustomForm& F) { Dlg(F).btnClose->UserClick(); });
    RunDialog(std::move(Steps));

    std::array<Byte, 33> Key = DerivedKey("CAF\xC9 AU LAIT");
    ASSERT_EQ(Shown.size(), std::size(Spellings));
    for (const std::u16string& Text : Shown)
        EXPECT_EQ(Text, Hex(Key.data(), 32));
}

TEST_F(SymmetricKeyDialog, LettersOutsideTheCodePageDigestAsTheirLookAlikes) {
    // "ĀŁ∞ Ωx" in code page 1252 is written as the platform writes it, with look-alikes: "AL8 Ox".
    // So the key is the one of those six bytes, as on the platform, and not that of "??? ?x".
    struct TCase {
        const char16_t* KeyType;
        std::string Bytes;
    };
    const TCase Cases[] = {{u"Text (Case Sensitive)", "AL8 Ox"}, {u"Text", "AL8 OX"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(U8(C.KeyType));
        std::u16string Shown;
        RunDialog({
            [](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(u"256"); },
            [&](TCustomForm& F) { Dlg(F).cbxKeyType->UserSelect(C.KeyType); },
            [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"\u0100\u0141\u221E \u03A9x"); },
            [&](TCustomForm& F) {
                Dlg(F).btnGenerate->UserClick();
                Shown = Dlg(F).edtKey->Text();
            },
            [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
        });
        std::array<Byte, 33> Key = DerivedKey(C.Bytes);
        EXPECT_EQ(Shown, Hex(Key.data(), 32));
    }
}

TEST_F(SymmetricKeyDialog, CaseSensitiveTextReachesTheDigestAsTyped) {
    std::u16string Lower, Mixed, Accented;
    RunDialog({
        [](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(u"256"); },
        [](TCustomForm& F) { Dlg(F).cbxKeyType->UserSelect(u"Text (Case Sensitive)"); },
        [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"secret"); },
        [&](TCustomForm& F) {
            Dlg(F).btnGenerate->UserClick();
            Lower = Dlg(F).edtKey->Text();
        },
        [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"Secret"); },
        [&](TCustomForm& F) {
            Dlg(F).btnGenerate->UserClick();
            Mixed = Dlg(F).edtKey->Text();
        },
        [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"café"); },
        [&](TCustomForm& F) {
            Dlg(F).btnGenerate->UserClick();
            Accented = Dlg(F).edtKey->Text();
        },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });

    // The runtime's documented key for "secret", first 32 of its 33 bytes.
    EXPECT_EQ(Lower, u"A7265D21537D33C85576C9C0AACA65FE26B19C594C5C0AA669996B51C80378E3");
    std::array<Byte, 33> MixedKey = DerivedKey("Secret");
    EXPECT_EQ(Mixed, Hex(MixedKey.data(), 32));
    // Still converted to code page 1252: é is E9.
    std::array<Byte, 33> AccentedKey = DerivedKey("caf\xE9");
    EXPECT_EQ(Accented, Hex(AccentedKey.data(), 32));
}

// The copies of the pass phrase that the dialog makes for the digest are wiped before they are
// freed: the upper-cased text of a case-blind key, and the 8-bit text of either kind.
TEST_F(SymmetricKeyDialog, WipesItsCopiesOfThePassPhrase) {
    struct TCase {
        const char16_t* KeyType;
        std::vector<std::string> Wiped; // each copy's bytes, in the order they go
    };
    const std::u16string Upper = u"CAF\u00C9 NOIR";
    const TCase Cases[] = {
        {u"Text",
         {"CAF\xC9 NOIR", std::string(reinterpret_cast<const char*>(Upper.data()), 2 * Upper.size())}},
        {u"Text (Case Sensitive)", {"caf\xE9 noir"}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(U8(C.KeyType));
        std::vector<std::string> Wiped;
        TWipeObserverScope Observer([&](std::span<const Byte> Bytes) {
            Wiped.emplace_back(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
        });
        RunDialog({
            [&](TCustomForm& F) { Dlg(F).cbxKeyType->UserSelect(C.KeyType); },
            [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"caf\u00E9 noir"); },
            [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); },
            [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
        });
        EXPECT_EQ(Wiped, C.Wiped);
    }
}

TEST_F(SymmetricKeyDialog, SwitchingTheKeyTypeGreysThePassPhraseBoxButKeepsItsText) {
    struct TState {
        bool Enabled;
        Cardinal Color;
        std::u16string Text;
    };
    std::vector<TState> States;
    auto Record = [&](TCustomForm& F) {
        TEdit* E = Dlg(F).edtPassphrase;
        States.push_back({E->Enabled(), static_cast<Cardinal>(E->Color()), E->Text()});
    };
    RunDialog({
        [&](TCustomForm& F) {
            Dlg(F).cbxKeyType->UserSelect(u"Text");
            Record(F);
        },
        [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"my pass phrase"); },
        [&](TCustomForm& F) {
            Dlg(F).cbxKeyType->UserSelect(u"Random");
            Record(F);
        },
        [&](TCustomForm& F) {
            Dlg(F).cbxKeyType->UserSelect(u"Text (Case Sensitive)");
            Record(F);
        },
        [&](TCustomForm& F) {
            Dlg(F).cbxKeyType->UserSelect(u"Text");
            Record(F);
        },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });

    ASSERT_EQ(States.size(), 4u);
    EXPECT_TRUE(States[0].Enabled);
    EXPECT_EQ(States[0].Color, 0xFF000005u);
    EXPECT_FALSE(States[1].Enabled);
    EXPECT_EQ(States[1].Color, 0xFF00000Fu);
    EXPECT_EQ(States[1].Text, u"my pass phrase");
    for (int I : {2, 3}) {
        EXPECT_TRUE(States[I].Enabled) << I;
        EXPECT_EQ(States[I].Color, 0xFF000005u) << I;
        EXPECT_EQ(States[I].Text, u"my pass phrase") << I;
    }
}

TEST_F(SymmetricKeyDialog, ADisabledPassPhraseBoxTakesNoTyping) {
    UnicodeString Refusal;
    RunDialog({
        [&](TCustomForm& F) {
            try {
                Dlg(F).edtPassphrase->UserType(u"typed");
            } catch (const EUserAction& E) {
                Refusal = E.Message();
            }
        },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });
    EXPECT_NE(Refusal.find(u"edtPassphrase"), UnicodeString::npos) << U8(Refusal);
}

TEST_F(SymmetricKeyDialog, IsFreedAlsoWhenShowModalEndsByAnException) {
    // Typing into the read-only key box is refused, which ends the modal loop with the refusal.
    ExpectFreedWhenShowModalRaises([&] { Editor->ExecuteVerb(0); },
                                   [](TCustomForm& F) { Dlg(F).edtKey->UserType(u"typed"); },
                                   TfrmSymmetricKey::StaticClass());
}

TEST_F(SymmetricKeyDialog, ClosingWritesNothingToTheComponent) {
    auto Before = PublishedSnapshot(*Cipher);
    RunDialog({
        [](TCustomForm& F) { Dlg(F).cbxKeyType->UserSelect(u"Text"); },
        [](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(u"pass"); },
        [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });
    EXPECT_EQ(PublishedSnapshot(*Cipher), Before);
    EXPECT_EQ(Cipher->ComponentCount(), 0);
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, mrOk);
    EXPECT_EQ(OwnedByApplication(TfrmSymmetricKey::StaticClass()), 0);
}

} // namespace

namespace {

// The extremes of a pass phrase: none at all and ten mebibytes. Both give the digest of exactly that
// text (upper-cased for "Text"), the whole key shown, and the dialog closes normally.
TEST_F(SymmetricKeyDialog, AnEmptyAndATenMebibytePassPhraseGiveTheirDigests) {
    struct TCase {
        const char* What;
        std::u16string Typed;
        std::string Digested;
    };
    const TCase Cases[] = {
        {"0 bytes", u"", ""},
        {"10 MiB", std::u16string(10 << 20, u'q'), std::string(10 << 20, 'Q')},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Ended.clear();
        std::u16string Shown;
        RunDialog({
            [](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(u"256"); },
            [](TCustomForm& F) { Dlg(F).cbxKeyType->UserSelect(u"Text"); },
            [&](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(C.Typed); },
            [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); },
            [&](TCustomForm& F) { Shown = Dlg(F).edtKey->Text(); },
            [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
        });
        std::array<Byte, 33> Key = DerivedKey(C.Digested);
        EXPECT_EQ(Shown, Hex(Key.data(), 32));
        ASSERT_EQ(Ended.size(), 1u);
        EXPECT_EQ(Ended[0].Result, mrOk);
        EXPECT_TRUE(Host.Reported.empty());
    }
}

} // namespace
