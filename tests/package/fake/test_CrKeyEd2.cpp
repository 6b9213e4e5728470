// The RSA key-pair dialog against the fake runtime: the key objects it creates and frees, what it
// hands to the generator, which object each box is read from, the abort callback, and what is left
// behind when anything raises.
#include "CrKeyEd2.h"

#include "Crrsa.h"
#include "FakeRuntime.h"
#include "PackageTestSupport.h"
#include "SysUtils.h"

#include <memory>

using namespace CrFake;
using R = TFakeRoutine;

namespace {

const char16_t* const GeneratingText = u"Generating key pair, this may take a while";

struct TBoxes {
    std::u16string Modulus, PublicExponent, PrivateExponent;
    friend bool operator==(const TBoxes&, const TBoxes&) = default;
};

// The life of the key objects as the fake saw it: "+1" for the creation of object 1, "-1" for its
// destruction, "!2" for a creation of object 2 that raised.
std::vector<std::string> KeyLife() {
    std::vector<std::string> Life;
    for (const TFakeCall& Call : Calls()) {
        if (Call.Routine == R::frCreateRSAKey)
            Life.push_back((Call.Raised ? "!" : "+") + std::to_string(Call.KeySerial));
        else if (Call.Routine == R::frDestroyRSAKey)
            Life.push_back("-" + std::to_string(Call.KeySerial));
    }
    return Life;
}

class RSAKeyDialogFake : public TPackageTest {
protected:
    void SetUp() override {
        TPackageTest::SetUp();
        Reset();
        Component = Create<TCrRSA>(nullptr);
        Editor = Create<TCrRSAKeyEditor>(Component.get(), nullptr);
    }
    void TearDown() override {
        Reset();
        TPackageTest::TearDown();
    }

    void RunDialog(std::vector<TStep> Steps) {
        WithUser(std::move(Steps), [&] { Editor->ExecuteVerb(0); });
    }
    static TfrmRSAKeys& Dlg(TCustomForm& F) { return DialogAs<TfrmRSAKeys>(F); }
    static TStep SelectSize(const char16_t* Item) {
        return [Item](TCustomForm& F) { Dlg(F).cbxKeySize->UserSelect(Item); };
    }
    static TStep TypeIterations(const char16_t* Text) {
        return [Text](TCustomForm& F) { Dlg(F).edtIterations->UserType(Text); };
    }
    static TStep Generate() {
        return [](TCustomForm& F) { Dlg(F).btnGenerate->UserClick(); };
    }
    static TStep Clear() {
        return [](TCustomForm& F) { Dlg(F).btnClear->UserClick(); };
    }
    static TStep Close() {
        return [](TCustomForm& F) { Dlg(F).btnClose->UserClick(); };
    }
    static TBoxes BoxesOf(TfrmRSAKeys& D) {
        return {D.edtModulus->Text(), D.edtPublicExponent->Text(), D.edtPrivateExponent->Text()};
    }
    static TStep Read(TBoxes& Boxes) {
        return [&Boxes](TCustomForm& F) { Boxes = BoxesOf(Dlg(F)); };
    }
    static TBoxes FakeKeys(Integer Generation) {
        return {PrivateModulusText(Generation), PublicExponentText(Generation),
                PrivateExponentText(Generation)};
    }

    TOwned<TCrRSA> Component;
    TOwned<TCrRSAKeyEditor> Editor;
};

TEST_F(RSAKeyDialogFake, EachSizeItemReachesTheKeysAndTheGeneratorAsItsOrdinal) {
    const char16_t* Items[] = {u"128", u"256", u"512", u"768", u"1024"};
    std::vector<TStep> Steps;
    for (const char16_t* Item : Items) {
        Steps.push_back(SelectSize(Item));
        Steps.push_back(Generate());
    }
    Steps.push_back(Close());
    RunDialog(std::move(Steps));

    auto Creations = CallsOf(R::frCreateRSAKey);
    auto Generations = CallsOf(R::frGenerateRSAKeysEx);
    ASSERT_EQ(Creations.size(), 2 * std::size(Items));
    ASSERT_EQ(Generations.size(), std::size(Items));
    for (Integer Ordinal = 0; Ordinal < Integer(std::size(Items)); ++Ordinal) {
        SCOPED_TRACE(U8(Items[Ordinal]));
        EXPECT_EQ(Creations[2 * Ordinal].SizeOrdinal, Ordinal);
        EXPECT_EQ(Creations[2 * Ordinal + 1].SizeOrdinal, Ordinal);
        EXPECT_EQ(Generations[Ordinal].SizeOrdinal, Ordinal);
    }
}

TEST_F(RSAKeyDialogFake, IterationTextBecomesTheLowEightBitsOfItsIntegerOr20) {
    struct TCase {
        const char16_t* Text;
        Integer Iterations;
    };
    const TCase Cases[] = {
        {u"abc", 20}, {u"", 20},     {u"300", 44}, {u"-1", 255}, {u"0", 0},    {u"$14", 20},
        {u"7", 7},    {u"255", 255}, {u"256", 0},  {u" 12", 12}, {u"12 ", 20}, {u"99999999999", 20},
    };
    std::vector<TStep> Steps;
    for (const TCase& C : Cases) {
        Steps.push_back(TypeIterations(C.Text));
        Steps.push_back(Generate());
    }
    Steps.push_back(Close());
    RunDialog(std::move(Steps));

    auto Generations = CallsOf(R::frGenerateRSAKeysEx);
    ASSERT_EQ(Generations.size(), std::size(Cases));
    for (std::size_t I = 0; I < std::size(Cases); ++I)
        EXPECT_EQ(Generations[I].Iterations, Cases[I].Iterations) << "\"" << U8(Cases[I].Text) << "\"";
}

TEST_F(RSAKeyDialogFake, KeyObjectsArePublicFirstAndFreedPrivateFirst) {
    TBoxes Shown;
    RunDialog({Generate(), Read(Shown), Close()});

    // The public key's object is created first (1), the private key's second (2); the generator gets
    // the private one in its first variable; the boxes are read, then 2 and 1 are freed in that order.
    std::vector<std::pair<R, Integer>> Sequence;
    for (const TFakeCall& Call : Calls())
        Sequence.push_back(
            {Call.Routine, Call.Routine == R::frGenerateRSAKeysEx ? Call.PrivateKeySerial : Call.KeySerial});
    std::vector<std::pair<R, Integer>> Expected = {
        {R::frCreateRSAKey, 1},       {R::frCreateRSAKey, 2},        {R::frGenerateRSAKeysEx, 2},
        {R::frGetModulusAsString, 2}, {R::frGetExponentAsString, 1}, {R::frGetExponentAsString, 2},
        {R::frDestroyRSAKey, 2},      {R::frDestroyRSAKey, 1},
    };
    EXPECT_EQ(Sequence, Expected);
    auto Generation = CallsOf(R::frGenerateRSAKeysEx).at(0);
    EXPECT_EQ(Generation.PublicKeySerial, 1);
    EXPECT_NE(Generation.PrivateKey, Generation.PublicKey);

    // The modulus and the private exponent come from the private key, the public exponent from the
    // public key.
    EXPECT_EQ(Shown, FakeKeys(1));
}

TEST_F(RSAKeyDialogFake, ClearEmptiesOnlyTheResultBoxesAndRepaintsThem) {
    // What the boxes hold each time the dialog lets the widget set repaint.
    std::vector<TBoxes> Repainted;
    HeadlessWidgetSet().OnProcessMessages = [&] {
        Repainted.push_back(BoxesOf(*As<TfrmRSAKeys>(Screen->ActiveForm())));
    };
    TBoxes AfterChanges, AfterClear;
    std::u16string Size, Iterations;
    RunDialog({
        Generate(),
        // Neither the size nor the iteration count has a change handler: the results stay.
        SelectSize(u"768"),
        TypeIterations(u"5"),
        Read(AfterChanges),
        Clear(),
        [&](TCustomForm& F) {
            AfterClear = BoxesOf(Dlg(F));
            Size = Dlg(F).cbxKeySize->Text();
            Iterations = Dlg(F).edtIterations->Text();
        },
        Close(),
    });
    EXPECT_EQ(AfterChanges, FakeKeys(1));
    EXPECT_EQ(AfterClear, TBoxes{});
    EXPECT_EQ(Size, u"768");
    EXPECT_EQ(Iterations, u"5");
    // Clear asks the runtime for nothing.
    EXPECT_EQ(CallsOf(R::frGenerateRSAKeysEx).size(), 1u);
    // Both the generation and Clear repaint once, with the boxes emptied.
    EXPECT_EQ(Repainted, std::vector<TBoxes>(2));
}

TEST_F(RSAKeyDialogFake, StatusTextAndBusyCursorLastExactlyAsLongAsTheGeneration) {
    struct TSeen {
        std::string Where;
        std::u16string Status;
        TCursor Cursor;
    };
    std::vector<TSeen> Seen;
    TfrmRSAKeys* Dialog = nullptr;
    OnOpened = [&](TCustomForm& F) { Dialog = &Dlg(F); };
    auto Look = [&](std::string Where) {
        Seen.push_back({Where, Dialog->StatusBar1->SimpleText(), Screen->Cursor()});
    };
    SetCallHook([&](const TFakeCall& Call) {
        if (Call.Routine == R::frCreateRSAKey)
            Look("creating key " + std::to_string(Call.KeySerial));
        else if (Call.Routine == R::frGenerateRSAKeysEx)
            Look("entering the generator");
    });
    SetCallbackCount(3);
    SetProgressHook([&](Integer Index, Boolean) { Look("after callback " + std::to_string(Index)); });
    // The boxes are cleared (and repainted) first; the status text comes after that.
    std::vector<TSeen> Repaints;
    HeadlessWidgetSet().OnProcessMessages = [&] {
        Repaints.push_back(
            {"repainting the cleared boxes", Dialog->StatusBar1->SimpleText(), Screen->Cursor()});
    };
    std::u16string StatusAfter = u"?";
    TCursor CursorAfter = -1;
    RunDialog({
        [&](TCustomForm& F) {
            // Before any generation the status bar is empty.
            EXPECT_EQ(Dlg(F).StatusBar1->SimpleText(), u"");
        },
        Generate(),
        [&](TCustomForm& F) {
            StatusAfter = Dlg(F).StatusBar1->SimpleText();
            CursorAfter = Screen->Cursor();
        },
        Close(),
    });

    ASSERT_EQ(Seen.size(), 6u);
    for (const TSeen& S : Seen) {
        EXPECT_EQ(S.Status, GeneratingText) << S.Where;
        EXPECT_EQ(S.Cursor, crHourGlass) << S.Where;
    }
    ASSERT_EQ(Repaints.size(), 1u);
    EXPECT_EQ(Repaints[0].Status, u"");
    EXPECT_EQ(Repaints[0].Cursor, crHourGlass);
    EXPECT_EQ(StatusAfter, u"");
    EXPECT_EQ(CursorAfter, crDefault);
    EXPECT_EQ(CallsOf(R::frGenerateRSAKeysEx).at(0).AbortFlags, (std::vector<Boolean>{false, false, false}));
}

// An exception anywhere in a generation frees every key object that exists, sets the cursor and the
// status text back, leaves the boxes with what had been written before it, and reaches the host.
TEST_F(RSAKeyDialogFake, AnExceptionFreesTheKeysRestoresCursorAndStatusAndReachesTheHost) {
    // The first generation succeeds (objects 1 and 2); the second one (objects 3 and 4) fails.
    const std::vector<std::string> BothFreed = {"+1", "+2", "-2", "-1", "+3", "+4", "-4", "-3"};
    struct TCase {
        const char* What;
        R Fails;
        Integer Occurrence;
        std::vector<std::string> Life;
        TBoxes Left;
    };
    const TCase Cases[] = {
        {"creating the first key object", R::frCreateRSAKey, 3, {"+1", "+2", "-2", "-1", "!3"}, {}},
        // The fault that was mended: the first object exists when the second one raises.
        {"creating the second key object",
         R::frCreateRSAKey,
         4,
         {"+1", "+2", "-2", "-1", "+3", "!4", "-3"},
         {}},
        {"generating", R::frGenerateRSAKeysEx, 2, BothFreed, {}},
        {"reading the modulus", R::frGetModulusAsString, 2, BothFreed, {}},
        {"reading the public exponent",
         R::frGetExponentAsString,
         3,
         BothFreed,
         {PrivateModulusText(2), u"", u""}},
        {"reading the private exponent",
         R::frGetExponentAsString,
         4,
         BothFreed,
         {PrivateModulusText(2), PublicExponentText(2), u""}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.What);
        Reset();
        Host.Reported.clear();
        Ended.clear();
        FailAt(C.Fails, C.Occurrence);
        TfrmRSAKeys* Dialog = nullptr;
        OnOpened = [&](TCustomForm& F) { Dialog = &Dlg(F); };
        std::u16string StatusInside;
        SetCallHook([&](const TFakeCall& Call) {
            if (Call.Raised)
                StatusInside = Dialog->StatusBar1->SimpleText();
        });
        TBoxes Left;
        std::u16string StatusAfter = u"?";
        TCursor CursorAfter = -1;
        RunDialog({
            Generate(),
            Generate(), // raises; the modal loop hands the exception to the host
            [&](TCustomForm& F) {
                Left = BoxesOf(Dlg(F));
                StatusAfter = Dlg(F).StatusBar1->SimpleText();
                CursorAfter = Screen->Cursor();
            },
            Close(),
        });
        EXPECT_EQ(KeyLife(), C.Life);
        EXPECT_EQ(Left, C.Left);
        EXPECT_EQ(StatusInside, GeneratingText);
        EXPECT_EQ(StatusAfter, u"");
        EXPECT_EQ(CursorAfter, crDefault);
        ASSERT_EQ(Host.Reported.size(), 1u);
        EXPECT_EQ(Host.Reported[0].ClassName, "ECrCryptoError");
        ASSERT_EQ(Ended.size(), 1u);
        EXPECT_EQ(Ended[0].Result, mrOk);
    }
}

TEST_F(RSAKeyDialogFake, AnExceptionWhileClearingRestoresCursorAndStatusAndCreatesNoKeys) {
    // The repaint that Clear asks for raises (a failing paint handler of the host, say).
    int Repaints = 0;
    HeadlessWidgetSet().OnProcessMessages = [&] {
        if (++Repaints == 2)
            throw EInvalidOperation(u"repaint failed");
    };
    TBoxes Left;
    std::u16string StatusAfter = u"?";
    TCursor CursorAfter = -1;
    RunDialog({
        Generate(),
        Generate(),
        [&](TCustomForm& F) {
            Left = BoxesOf(Dlg(F));
            StatusAfter = Dlg(F).StatusBar1->SimpleText();
            CursorAfter = Screen->Cursor();
        },
        Close(),
    });
    EXPECT_EQ(KeyLife(), (std::vector<std::string>{"+1", "+2", "-2", "-1"}));
    EXPECT_EQ(Left, TBoxes{});
    EXPECT_EQ(StatusAfter, u"");
    EXPECT_EQ(CursorAfter, crDefault);
    ASSERT_EQ(Host.Reported.size(), 1u);
    EXPECT_EQ(Host.Reported[0].ClassName, "EInvalidOperation");
}

TEST_F(RSAKeyDialogFake, CloseAsksARunningGenerationToStop) {
    // A person presses Close while the boxes are being repainted before the generation starts: the
    // generator's first callback is told to abort, and the dialog ends with Close's result.
    HeadlessWidgetSet().OnProcessMessages = [] {
        auto* D = As<TfrmRSAKeys>(Screen->ActiveForm());
        D->btnClose->UserClick();
    };
    SetCallbackCount(3);
    RunDialog({Generate()});

    auto Generation = CallsOf(R::frGenerateRSAKeysEx).at(0);
    EXPECT_EQ(Generation.AbortFlags, std::vector<Boolean>{true});
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Result, mrOk);
    EXPECT_EQ(KeyLife(), (std::vector<std::string>{"+1", "+2", "-2", "-1"}));
}

TEST_F(RSAKeyDialogFake, CallbackReportsAbortOnlyAfterClose) {
    auto Form = Create<TfrmRSAKeys>(Application);
    Boolean Fresh = true;
    Form->RSACallback(Fresh);
    EXPECT_FALSE(Fresh);
    TModalResult First = ShowWith(*Form, {Generate(), Close()});
    EXPECT_EQ(First, mrOk);

    // The callback the generator was given is bound to the form, which is still alive here.
    TCrProgressEvent Callback = CallsOf(R::frGenerateRSAKeysEx).at(0).Callback;
    EXPECT_EQ(Callback.Data(), Form.get());
    Boolean Abort = false;
    Callback(Abort);
    EXPECT_TRUE(Abort);

    // A new generation starts with the flag cleared.
    ShowWith(*Form, {Generate(), Close()});
    EXPECT_EQ(CallsOf(R::frGenerateRSAKeysEx).at(1).AbortFlags, std::vector<Boolean>{false});
}

TEST_F(RSAKeyDialogFake, NothingIsWrittenToTheComponent) {
    auto Before = PublishedSnapshot(*Component);
    RunDialog({SelectSize(u"1024"), Generate(), Close()});
    EXPECT_EQ(PublishedSnapshot(*Component), Before);
    EXPECT_EQ(OwnedByApplication(TfrmRSAKeys::StaticClass()), 0);
    EXPECT_EQ(Ended.at(0).Result, mrOk);
}

} // namespace
