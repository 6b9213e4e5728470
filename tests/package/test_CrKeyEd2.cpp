// The RSA key-pair editor and its dialog with the real runtime: the verbs, a fresh dialog, and key
// pairs that really are RSA key pairs.
#include "CrKeyEd2.h"

#include "Crrsa.h"
#include "PackageTestSupport.h"
#include "crypto/CryptoCheck.h"

#include <memory>

namespace {

// Holds copies of the three hex texts, taken while the dialog is open. The form is freed once it
// closes, so checks made after RunDialog can't go back to its edit boxes.
struct TBoxes {
    std::u16string Modulus, PublicExponent, PrivateExponent;
};

// The empty text needs its own test: find_first_not_of also returns npos when there is nothing to
// search, so an unfilled box would otherwise pass as hex.
bool IsUpperHex(const std::u16string& Text) {
    return !Text.empty() && Text.find_first_not_of(u"0123456789ABCDEF") == std::u16string::npos;
}

// Whether (n, e) and (n, d) undo each other: (m^e)^d = m mod n for a few messages m.
bool IsKeyPair(const TBoxes& Keys) {
    return CryptoCheck::IsKeyPair(U8(Keys.Modulus), U8(Keys.PublicExponent), U8(Keys.PrivateExponent));
}

class RSAKeyDialog : public TPackageTest {
protected:
    void SetUp() override {
        TPackageTest::SetUp();
        Component = Create<TCrRSASSA>(nullptr);
        Editor = Create<TCrRSAKeyEditor>(Component.get(), nullptr);
    }

    // Returns only after the modal dialog has ended, so the last step has to close it, and locals
    // captured by reference in the steps stay alive throughout.
    void RunDialog(std::vector<TStep> Steps) {
        WithUser(std::move(Steps), [&] { Editor->ExecuteVerb(0); });
    }
    static TfrmRSAKeys& Dlg(TCustomForm& F) { return DialogAs<TfrmRSAKeys>(F); }

    // Declared before Editor, which is built on a raw pointer to it. Members are destroyed in
    // reverse order, so the editor goes first.
    TOwned<TCrRSASSA> Component;
    TOwned<TCrRSAKeyEditor> Editor;
};

TEST_F(RSAKeyDialog, OpensWithSize128Iterations20AndEmptyBoxes) {
    TComponent* OwnerWhileOpen = nullptr;
    RunDialog({
        [&](TCustomForm& F) {
            TfrmRSAKeys& D = Dlg(F);
            OwnerWhileOpen = D.Owner();
            EXPECT_EQ(D.cbxKeySize->Text(), u"128");
            EXPECT_EQ(D.cbxKeySize->ItemIndex(), 0);
            EXPECT_EQ(D.edtIterations->Text(), u"20");
            EXPECT_EQ(D.edtModulus->Text(), u"");
            EXPECT_EQ(D.edtPublicExponent->Text(), u"");
            EXPECT_EQ(D.edtPrivateExponent->Text(), u"");
            EXPECT_EQ(D.StatusBar1->SimpleText(), u"");
        },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });
    EXPECT_EQ(OwnerWhileOpen, Application);
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].FormClass, "TfrmRSAKeys");
    EXPECT_EQ(Ended[0].Result, mrOk);
    EXPECT_EQ(OwnedByApplication(TfrmRSAKeys::StaticClass()), 0);
}

// Typing into the modulus box is expected to raise, which ends ShowModal without a click on Close.
// The form must be freed on that path too.
TEST_F(RSAKeyDialog, IsFreedAlsoWhenShowModalEndsByAnException) {
    ExpectFreedWhenShowModalRaises([&] { Editor->ExecuteVerb(0); },
                                   [](TCustomForm& F) { Dlg(F).edtModulus->UserType(u"typed"); },
                                   TfrmRSAKeys::StaticClass());
}

TEST_F(RSAKeyDialog, GeneratesWorkingKeyPairsOfTheChosenSize) {
    struct TCase {
        const char16_t* Size;
        std::size_t Digits;
    };
    // One hex digit carries four bits, so a 128-bit modulus takes 128 / 4 = 32 digits.
    const TCase Cases[] = {{u"128", 32}, {u"256", 64}, {u"512", 128}};
    std::vector<TBoxes> Results;
    std::vector<TStep> Steps;
    for (const TCase& C : Cases) {
        // C refers to an element of Cases, not to a loop-local copy, so the captured reference is
        // still valid when the step runs after the loop.
        Steps.push_back([&C](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(C.Size); });
        Steps.push_back([&](TCustomForm& F) {
            TfrmRSAKeys& D = Dlg(F);
            D.btnGenerate->UserClick();
            // All sizes are generated in one dialog and each run overwrites the same boxes, so the
            // texts are copied right after each click.
            Results.push_back(
                {D.edtModulus->Text(), D.edtPublicExponent->Text(), D.edtPrivateExponent->Text()});
        });
    }
    Steps.push_back([](TCustomForm& F) { Dlg(F).btnClose->UserClick(); });
    auto Before = PublishedSnapshot(*Component);
    RunDialog(std::move(Steps));

    // Stops the test here if a step did not record its result, since the loop below indexes
    // Results by case.
    ASSERT_EQ(Results.size(), std::size(Cases));
    for (std::size_t I = 0; I < std::size(Cases); ++I) {
        SCOPED_TRACE(U8(Cases[I].Size));
        const TBoxes& K = Results[I];
        EXPECT_TRUE(IsUpperHex(K.Modulus)) << U8(K.Modulus);
        EXPECT_EQ(K.Modulus.size(), Cases[I].Digits);
        // Exactly the chosen number of bits: the leading digit has its top bit set.
        EXPECT_GE(K.Modulus[0], u'8');
        // Hexadecimal for 65537, shown without leading zeros.
        EXPECT_EQ(K.PublicExponent, u"10001");
        EXPECT_TRUE(IsUpperHex(K.PrivateExponent)) << U8(K.PrivateExponent);
        // Only the absence of a leading zero is checked, not a length, because a private exponent
        // can be shorter than its modulus.
        EXPECT_NE(K.PrivateExponent[0], u'0');
        EXPECT_TRUE(IsKeyPair(K));
    }
    EXPECT_TRUE(Host.Reported.empty());
    EXPECT_EQ(PublishedSnapshot(*Component), Before);
    EXPECT_EQ(OwnedByApplication(TfrmRSAKeys::StaticClass()), 0);
}

TEST_F(RSAKeyDialog, ClearAfterARealGenerationEmptiesTheBoxes) {
    std::u16string Modulus, AfterClear;
    RunDialog({
        [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); },
        [&](TCustomForm& F) { Modulus = Dlg(F).edtModulus->Text(); },
        [](TCustomForm& F) { Dlg(F).btnClear->UserClick(); },
        [&](TCustomForm& F) {
            TfrmRSAKeys& D = Dlg(F);
            // The joined text is empty only if all three boxes are.
            AfterClear = D.edtModulus->Text() + D.edtPublicExponent->Text() + D.edtPrivateExponent->Text();
        },
        [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); },
    });
    // Shows that the default 128-bit size had filled the box before Clear. Without this, the check
    // for empty boxes would also pass if nothing had been generated.
    EXPECT_EQ(Modulus.size(), 32u);
    EXPECT_EQ(AfterClear, u"");
}

} // namespace
