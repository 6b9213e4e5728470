#include "CrKeyEd1.h"

#include "CrDialogs.h"
#include "Crcipher.h"
#include "Crutils.h"
#include "SysUtils.h"
#include "Windows.h"

namespace CrKeyEd1 {

Byte KeyBuffer[KeyBufferSize] = {};
const Integer KeySizeBytes[4] = {8, 16, 24, 32};

namespace {

// The last key stays in KeyBuffer while the package is loaded; it is wiped when the module is
// detached, so that unloading the package leaves no key in the freed pages.
struct TKeyBufferWiper {
    ~TKeyBufferWiper() { SecureZeroMemory(KeyBuffer, sizeof KeyBuffer); }
} KeyBufferWiper;

// Copies of the pass phrase made for the digest (the upper-cased text, the 8-bit text), wiped on
// every path out of the handler.
template <class TText> class TWipedText {
public:
    explicit TWipedText(TText Text) : FText(std::move(Text)) {}
    ~TWipedText() { SecureZeroMemory(FText.data(), FText.size() * sizeof(FText[0])); }
    TWipedText(const TWipedText&) = delete;
    TWipedText& operator=(const TWipedText&) = delete;
    const TText& Text() const { return FText; }

private:
    TText FText;
};

void DigestPassphrase(std::u16string_view Passphrase) {
    TWipedText<AnsiString> Ansi(UnicodeToAnsi(Passphrase));
    GenerateCVDKey(KeyBuffer, KeyBufferSize, Ansi.Text());
}

enum TKeyType : Integer { ktRandom = 0, ktText = 1, ktTextCaseSensitive = 2 };

const TFieldInfo Fields[] = {
    Field<&TfrmSymmetricKey::btnClose>("btnClose"),
    Field<&TfrmSymmetricKey::Label2>("Label2"),
    Field<&TfrmSymmetricKey::Label3>("Label3"),
    Field<&TfrmSymmetricKey::edtKey>("edtKey"),
    Field<&TfrmSymmetricKey::Bevel1>("Bevel1"),
    Field<&TfrmSymmetricKey::Label9>("Label9"),
    Field<&TfrmSymmetricKey::cbxKeySize>("cbxKeySize"),
    Field<&TfrmSymmetricKey::Label1>("Label1"),
    Field<&TfrmSymmetricKey::cbxKeyType>("cbxKeyType"),
    Field<&TfrmSymmetricKey::btnGenerate>("btnGenerate"),
    Field<&TfrmSymmetricKey::edtPassphrase>("edtPassphrase"),
};
const TMethodInfo Methods[] = {
    Method<&TfrmSymmetricKey::FormCreate>("FormCreate"),
    Method<&TfrmSymmetricKey::btnGenerateClick>("btnGenerateClick"),
    Method<&TfrmSymmetricKey::rgKeyTypeChange>("rgKeyTypeChange"),
    Method<&TfrmSymmetricKey::rgKeySizeChange>("rgKeySizeChange"),
    Method<&TfrmSymmetricKey::edtPassphraseChange>("edtPassphraseChange"),
};
const TPublishedTable Published{{}, Fields, Methods};

} // namespace
} // namespace CrKeyEd1

using namespace CrKeyEd1;

TClass TfrmSymmetricKey::StaticClass() {
    return DefineClass<TfrmSymmetricKey>("TfrmSymmetricKey", &CrKeyEd1::Published);
}

TClass TCrSymmetricKeyEditor::StaticClass() {
    return DefineClass<TCrSymmetricKeyEditor>("TCrSymmetricKeyEditor");
}

void TfrmSymmetricKey::FormCreate(TObject*) {
    edtKey->SetText(u"");
    edtPassphrase->SetEnabled(false);
    edtPassphrase->SetColor(clBtnFace);
    cbxKeySize->SetItemIndex(1);
    cbxKeyType->SetItemIndex(ktRandom);
}

void TfrmSymmetricKey::rgKeyTypeChange(TObject*) {
    edtKey->SetText(u"");
    edtPassphrase->SetEnabled(cbxKeyType->ItemIndex() != ktRandom);
    // The colour follows the state read back from the box, so that the two can never disagree.
    edtPassphrase->SetColor(edtPassphrase->Enabled() ? clWindow : clBtnFace);
}

void TfrmSymmetricKey::rgKeySizeChange(TObject*) {
    edtKey->SetText(u"");
}

void TfrmSymmetricKey::edtPassphraseChange(TObject*) {
    edtKey->SetText(u"");
}

void TfrmSymmetricKey::btnGenerateClick(TObject*) {
    CrDialogs::TBusyCursor Busy;
    switch (cbxKeyType->ItemIndex()) {
    case ktRandom:
        GenerateRandomKey(KeyBuffer, KeyBufferSize);
        break;
    case ktText: {
        TWipedText<UnicodeString> Upper(AnsiUpperCase(edtPassphrase->Text()));
        DigestPassphrase(Upper.Text());
        break;
    }
    case ktTextCaseSensitive:
        DigestPassphrase(edtPassphrase->Text());
        break;
    default:
        break;
    }
    // The size only decides how many leading bytes are shown; it never changes the generation.
    Integer SizeIndex = cbxKeySize->ItemIndex();
    if (SizeIndex < 0 || SizeIndex >= Integer(std::size(KeySizeBytes)))
        return;
    edtKey->SetText(BufferToHex(KeyBuffer, static_cast<Cardinal>(KeySizeBytes[SizeIndex])));
}

Integer TCrSymmetricKeyEditor::GetVerbCount() {
    return 1;
}

UnicodeString TCrSymmetricKeyEditor::GetVerb(Integer Index) {
    return Index == 0 ? u"Generate Symmetric Key" : u"?";
}

void TCrSymmetricKeyEditor::ExecuteVerb(Integer Index) {
    if (Index == 0)
        CrDialogs::ExecuteModal<TfrmSymmetricKey>();
}
