#include "CrKeyEd2.h"

#include "CrDialogs.h"
#include "Crasym.h"
#include "Crrsa.h"
#include "SysUtils.h"

#include <memory>

namespace {

// The prime-test iteration count when the box holds no integer.
constexpr Integer DefaultIterations = 20;

const TFieldInfo Fields[] = {
    Field<&TfrmRSAKeys::btnClose>("btnClose"),
    Field<&TfrmRSAKeys::Label4>("Label4"),
    Field<&TfrmRSAKeys::edtModulus>("edtModulus"),
    Field<&TfrmRSAKeys::Label5>("Label5"),
    Field<&TfrmRSAKeys::edtPublicExponent>("edtPublicExponent"),
    Field<&TfrmRSAKeys::Label6>("Label6"),
    Field<&TfrmRSAKeys::edtPrivateExponent>("edtPrivateExponent"),
    Field<&TfrmRSAKeys::Bevel1>("Bevel1"),
    Field<&TfrmRSAKeys::StatusBar1>("StatusBar1"),
    Field<&TfrmRSAKeys::Label9>("Label9"),
    Field<&TfrmRSAKeys::cbxKeySize>("cbxKeySize"),
    Field<&TfrmRSAKeys::Label1>("Label1"),
    Field<&TfrmRSAKeys::Label8>("Label8"),
    Field<&TfrmRSAKeys::edtIterations>("edtIterations"),
    Field<&TfrmRSAKeys::btnGenerate>("btnGenerate"),
    Field<&TfrmRSAKeys::btnClear>("btnClear"),
};
const TMethodInfo Methods[] = {
    Method<&TfrmRSAKeys::FormCreate>("FormCreate"),
    Method<&TfrmRSAKeys::btnGenRSAKeysClick>("btnGenRSAKeysClick"),
    Method<&TfrmRSAKeys::btnClearClick>("btnClearClick"),
    Method<&TfrmRSAKeys::btnCloseClick>("btnCloseClick"),
};
const TPublishedTable Published{{}, Fields, Methods};

// Shows the busy cursor during a generation and restores the cursor, then the status text, on every
// path out, whatever raised.
class TGenerationState {
public:
    explicit TGenerationState(TStatusBar* StatusBar) : FStatus{StatusBar} {}

private:
    struct TClearStatus {
        TStatusBar* StatusBar;
        ~TClearStatus() { StatusBar->SetSimpleText(u""); }
    };
    // Freed in reverse order: the cursor goes back before the status text is cleared.
    TClearStatus FStatus;
    CrDialogs::TBusyCursor FBusy;
};

} // namespace

TClass TfrmRSAKeys::StaticClass() {
    return DefineClass<TfrmRSAKeys>("TfrmRSAKeys", &Published);
}

TClass TCrRSAKeyEditor::StaticClass() {
    return DefineClass<TCrRSAKeyEditor>("TCrRSAKeyEditor");
}

void TfrmRSAKeys::FormCreate(TObject*) {
    cbxKeySize->SetItemIndex(0);
}

void TfrmRSAKeys::btnClearClick(TObject*) {
    edtModulus->SetText(u"");
    edtPublicExponent->SetText(u"");
    edtPrivateExponent->SetText(u"");
    // Repaint the emptied boxes before a long generation holds the UI thread.
    Application->ProcessMessages();
}

void TfrmRSAKeys::btnCloseClick(TObject*) {
    FAbort = true;
}

void TfrmRSAKeys::RSACallback(Boolean& Abort) {
    Abort = FAbort;
}

void TfrmRSAKeys::btnGenRSAKeysClick(TObject*) {
    FAbort = false;
    // From here on the cursor and the status text are restored and the key objects freed on every
    // path out, also when clearing the boxes or creating the second key object raises.
    TGenerationState State(StatusBar1);
    btnClearClick(this);
    StatusBar1->SetSimpleText(u"Generating key pair, this may take a while");

    auto Size = static_cast<TCrAsymKeySize>(cbxKeySize->ItemIndex());
    // Declared in reverse order of freeing: the private key object goes first, then the public one.
    TOwned<TCrRSAKey> PublicKeyObject = Create<TCrRSAKey>(Size);
    TOwned<TCrRSAKey> PrivateKeyObject = Create<TCrRSAKey>(Size);

    // Only the low eight bits of the parsed count are kept: 300 gives 44, -1 gives 255.
    auto Iterations = static_cast<Byte>(StrToIntDef(edtIterations->Text(), DefaultIterations) & 0xFF);

    TCrRSAKey* PrivateKey = PrivateKeyObject.get();
    TCrRSAKey* PublicKey = PublicKeyObject.get();
    GenerateRSAKeysEx(PrivateKey, PublicKey, Size, Iterations,
                      TCrProgressEvent::Bind<&TfrmRSAKeys::RSACallback>(this));

    edtModulus->SetText(PrivateKey->GetModulusAsString());
    edtPublicExponent->SetText(PublicKey->GetExponentAsString());
    edtPrivateExponent->SetText(PrivateKey->GetExponentAsString());
}

Integer TCrRSAKeyEditor::GetVerbCount() {
    return 1;
}

UnicodeString TCrRSAKeyEditor::GetVerb(Integer Index) {
    return Index == 0 ? u"Generate RSA Key Pair" : u"?";
}

void TCrRSAKeyEditor::ExecuteVerb(Integer Index) {
    if (Index == 0)
        CrDialogs::ExecuteModal<TfrmRSAKeys>();
}
