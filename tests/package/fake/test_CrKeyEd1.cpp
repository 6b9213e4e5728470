// The symmetric key dialog against the fake runtime: what it hands to the key routines, what it does
// with their answers, and how it behaves when a routine raises.
#include "CrKeyEd1.h"

#include "Crclass.h"
#include "FakeRuntime.h"
#include "PackageTestSupport.h"

#include <memory>

using namespace CrFake;

namespace {

// The fake's text for bytes that GenerateRandomKey's n-th call wrote: i + n for byte i.
std::u16string FakeRandomHex(Integer Call, std::size_t Count) {
    static constexpr char16_t Digits[] = u"0123456789abcdef";
    std::u16string Text;
    for (std::size_t I = 0; I < Count; ++I) {
        auto B = static_cast<Byte>(I + Call);
        Text += Digits[B >> 4];
        Text += Digits[B & 0x0F];
    }
    return Text;
}

class SymmetricKeyDialogFake : public TPackageTest {
protected:
    void SetUp() override {
        TPackageTest::SetUp();
        Reset();
        Cipher = Create<TCrRijndael>(nullptr);
        Editor = Create<TCrSymmetricKeyEditor>(Cipher.get(), nullptr);
    }
    void TearDown() override {
        Reset();
        TPackageTest::TearDown();
    }

    void RunDialog(std::vector<TStep> Steps) {
        WithUser(std::move(Steps), [&] { Editor->ExecuteVerb(0); });
    }
    static TfrmSymmetricKey& Dlg(TCustomForm& F) { return DialogAs<TfrmSymmetricKey>(F); }
    static TStep Select(TComboBox* TfrmSymmetricKey::*Box, const char16_t* Item) {
        return [Box, Item](TCustomForm& F) { (Dlg(F).*Box)->UserSelect(Item); };
    }
    static TStep Type(const char16_t* Text) {
        return [Text](TCustomForm& F) { Dlg(F).edtPassphrase->UserType(Text); };
    }
    static TStep Generate() {
        return [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); };
    }
    static TStep Close() {
        return [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); };
    }
    TStep Read(std::u16string& Key) {
        return [&Key](TCustomForm& F) { Key = Dlg(F).edtKey->Text(); };
    }

    TOwned<TCrRijndael> Cipher;
    TOwned<TCrSymmetricKeyEditor> Editor;
};

TEST_F(SymmetricKeyDialogFake, RandomAsksFor33BytesAndShowsOnlyTheSelectedSize) {
    struct TCase {
        const char16_t* Size;
        Int64 Shown;
    };
    const TCase Cases[] = {{u"64", 8}, {u"128", 16}, {u"192", 24}, {u"256", 32}};
    std::vector<std::u16string> Keys(std::size(Cases));
    std::vector<TStep> Steps;
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        Steps.push_back(Select(&TfrmSymmetricKey::cbxKeySize, Cases[I].Size));
        Steps.push_back(Generate());
        Steps.push_back(Read(Keys[I]));
    }
    Steps.push_back(Close());
    RunDialog(std::move(Steps));

    // Each Generate makes exactly two calls: the key into the whole buffer, then the text of the
    // leading bytes, which the key box shows as it comes.
    ASSERT_EQ(Calls().size(), 2 * std::size(Cases));
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        const TFakeCall& Key = Calls()[2 * I];
        const TFakeCall& Text = Calls()[2 * I + 1];
        EXPECT_EQ(Key.Routine, TFakeRoutine::frGenerateRandomKey);
        EXPECT_EQ(Key.Buffer, CrKeyEd1::KeyBuffer);
        EXPECT_EQ(Key.Size, 33);
        EXPECT_EQ(Text.Routine, TFakeRoutine::frBufferToHex);
        EXPECT_EQ(Text.Buffer, CrKeyEd1::KeyBuffer);
        EXPECT_EQ(Text.Size, Cases[I].Shown) << U8(Cases[I].Size);
        EXPECT_EQ(Keys[I], Text.Result);
        EXPECT_EQ(Keys[I], FakeRandomHex(Integer(I + 1), std::size_t(Cases[I].Shown)));
    }
    // All 33 bytes were written by the last call, the 33rd as well.
    EXPECT_EQ(CrKeyEd1::KeyBuffer[32], static_cast<Byte>(32 + 4));
}

TEST_F(SymmetricKeyDialogFake, ChangingSizeTypeOrPassPhraseEmptiesTheKeyAndGeneratesNothing) {
    struct TCase {
        const char* What;
        TStep Change;
    };
    const TCase Cases[] = {
        {"another size", Select(&TfrmSymmetricKey::cbxKeySize, u"192")},
        {"the same size again", Select(&TfrmSymmetricKey::cbxKeySize, u"128")},
        {"another type", Select(&TfrmSymmetricKey::cbxKeyType, u"Text (Case Sensitive)")},
        {"the pass phrase", Type(u"new text")},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Reset();
        std::u16string Before, After;
        RunDialog({Select(&TfrmSymmetricKey::cbxKeyType, u"Text"), Type(u"old text"), Generate(),
                   Read(Before), C.Change, Read(After), Close()});
        EXPECT_FALSE(Before.empty());
        EXPECT_EQ(After, u"");
        // The one generation and its text: the change called nothing.
        EXPECT_EQ(Calls().size(), 2u);
    }
}

// The generation follows the key type's index: an index that names no type (no item chosen, or an
// item that a program added to the list) generates nothing, and the box shows the buffer as it was.
TEST_F(SymmetricKeyDialogFake, AKeyTypeIndexOutsideTheTypesGeneratesNothing) {
    struct TCase {
        const char* What;
        TStep Choose;
    };
    const TCase Cases[] = {
        {"no item", [](TCustomForm& F) { Dlg(F).cbxKeyType->SetItemIndex(-1); }},
        {"a fourth item",
         [](TCustomForm& F) {
             Dlg(F).cbxKeyType->Items()->Add(u"Other");
             Dlg(F).cbxKeyType->UserSelect(u"Other");
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Reset();
        std::u16string Before, After;
        RunDialog({Generate(), Read(Before), C.Choose, Generate(), Read(After), Close()});
        EXPECT_FALSE(Before.empty());
        EXPECT_EQ(After, Before);
        // The first generation and its text, then the text alone.
        ASSERT_EQ(Calls().size(), 3u);
        EXPECT_EQ(Calls()[0].Routine, TFakeRoutine::frGenerateRandomKey);
        EXPECT_EQ(Calls()[2].Routine, TFakeRoutine::frBufferToHex);
    }
}

TEST_F(SymmetricKeyDialogFake, PassPhraseReachesTheDigestAsAnsiBytes) {
    struct TCase {
        const char16_t* Type;
        const char16_t* Typed;
        AnsiString Bytes;
    };
    const TCase Cases[] = {
        {u"Text", u"Hello World", "HELLO WORLD"},
        {u"Text", u"", ""},
        {u"Text", u"maß", "MA\xDF"},    // ß has no one-letter capital
        {u"Text", u"ÿ", "\x9F"},        // Ÿ is 9F in code page 1252
        {u"Text", u"aΩb", "AOB"},       // Ω is outside the code page; its look-alike is O
        {u"Text", u"€uro", "\x80URO"},  // € is 80
        {u"Text", u"x😀y", "X??Y"},      // a pair outside the BMP, one substitute for each unit
        {u"Text", u"ĀŁ∞ Ωx", "AL8 OX"}, // look-alikes, then upper case
        {u"Text", u"ſı", "?i"},         // both keep their case; ſ has no look-alike, ı is written as i
        {u"Text (Case Sensitive)", u"Hello World", "Hello World"},
        {u"Text (Case Sensitive)", u"aΩb", "aOb"},
        {u"Text (Case Sensitive)", u"ĀŁ∞ Ωx", "AL8 Ox"},
        {u"Text (Case Sensitive)", u"café", "caf\xE9"},
        {u"Text (Case Sensitive)", u"", ""},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(U8(C.Type) + " / " + U8(C.Typed));
        Reset();
        RunDialog({Select(&TfrmSymmetricKey::cbxKeyType, C.Type), Type(C.Typed), Generate(), Close()});
        auto Derivations = CallsOf(TFakeRoutine::frGenerateCVDKey);
        ASSERT_EQ(Derivations.size(), 1u);
        EXPECT_EQ(Derivations[0].Passphrase, C.Bytes);
        EXPECT_EQ(Derivations[0].Buffer, CrKeyEd1::KeyBuffer);
        EXPECT_EQ(Derivations[0].Size, 33);
        EXPECT_TRUE(CallsOf(TFakeRoutine::frGenerateRandomKey).empty());
    }
}

TEST_F(SymmetricKeyDialogFake, CursorIsBusyInsideEveryRoutineAndDefaultAfterwards) {
    std::vector<std::pair<TFakeRoutine, TCursor>> Inside;
    SetCallHook([&](const TFakeCall& Call) { Inside.push_back({Call.Routine, Screen->Cursor()}); });
    TCursor After = -1;
    RunDialog({Generate(), [&](TCustomForm&) { After = Screen->Cursor(); },
               Select(&TfrmSymmetricKey::cbxKeyType, u"Text"), Generate(), Close()});

    using R = TFakeRoutine;
    std::vector<std::pair<TFakeRoutine, TCursor>> Expected = {
        {R::frGenerateRandomKey, crHourGlass},
        {R::frBufferToHex, crHourGlass},
        {R::frGenerateCVDKey, crHourGlass},
        {R::frBufferToHex, crHourGlass},
    };
    EXPECT_EQ(Inside, Expected);
    EXPECT_EQ(After, crDefault);
    EXPECT_EQ(Cursors, (std::vector<TCursor>{crHourGlass, crDefault, crHourGlass, crDefault}));
}

TEST_F(SymmetricKeyDialogFake, ARoutineThatRaisesLeavesTheKeyShownRestoresTheCursorAndReachesTheHost) {
    struct TCase {
        const char16_t* Type;
        TFakeRoutine Fails;
        Integer Occurrence; // counted over the dialog's whole life
    };
    const TCase Cases[] = {
        {u"Random", TFakeRoutine::frGenerateRandomKey, 2},
        {u"Text", TFakeRoutine::frGenerateCVDKey, 2},
        {u"Text (Case Sensitive)", TFakeRoutine::frGenerateCVDKey, 2},
        {u"Random", TFakeRoutine::frBufferToHex, 2},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(U8(C.Type));
        Reset();
        Host.Reported.clear();
        FailAt(C.Fails, C.Occurrence);
        TCursor InsideFailing = 0;
        SetCallHook([&](const TFakeCall& Call) {
            if (Call.Raised)
                InsideFailing = Screen->Cursor();
        });
        std::u16string First, AfterFailure, AfterRecovery;
        TCursor CursorAfterFailure = -1;
        std::vector<TStep> Steps = {Select(&TfrmSymmetricKey::cbxKeyType, C.Type)};
        if (C.Type != std::u16string_view(u"Random"))
            Steps.push_back(Type(u"pass"));
        Steps.insert(Steps.end(), {
                                      Generate(),
                                      Read(First),
                                      // Raises inside the handler; the modal loop hands it to the host.
                                      Generate(),
                                      [&](TCustomForm& F) {
                                          AfterFailure = Dlg(F).edtKey->Text();
                                          CursorAfterFailure = Screen->Cursor();
                                      },
                                      Generate(),
                                      Read(AfterRecovery),
                                      Close(),
                                  });
        RunDialog(std::move(Steps));
        EXPECT_FALSE(First.empty());
        EXPECT_EQ(AfterFailure, First);
        EXPECT_EQ(InsideFailing, crHourGlass);
        EXPECT_EQ(CursorAfterFailure, crDefault);
        ASSERT_EQ(Host.Reported.size(), 1u);
        EXPECT_EQ(Host.Reported[0].ClassName, "ECrCryptoError");
        EXPECT_TRUE(Unreported.empty());
        // The dialog stayed usable and the next generation shows a key again.
        EXPECT_FALSE(AfterRecovery.empty());
        EXPECT_NE(AfterRecovery, First);
        ASSERT_FALSE(Ended.empty());
        EXPECT_EQ(Ended.back().Result, mrOk);
    }
    EXPECT_EQ(OwnedByApplication(TfrmSymmetricKey::StaticClass()), 0);
}

} // namespace
