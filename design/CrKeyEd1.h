// The symmetric key editor: the designer command "Generate Symmetric Key" on every symmetric cipher
// component, and its dialog, which makes a random or pass-phrase key and shows it in hexadecimal.
#pragma once

#include "DesignEditors.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace CrKeyEd1 {

// The key buffer that every generation overwrites whole, shared by all dialog instances. It is one
// byte longer than the largest key shown; the routines are always asked for all 33 bytes.
constexpr Integer KeyBufferSize = 33;
extern Byte KeyBuffer[KeyBufferSize];

// Bytes shown for each entry of the key-size list: 64, 128, 192 and 256 bits.
extern const Integer KeySizeBytes[4];

} // namespace CrKeyEd1

class TfrmSymmetricKey : public TForm {
    CR_DECLARE_CLASS(TfrmSymmetricKey, TForm)
public:
    using TForm::TForm;

    TButton* btnClose = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* edtKey = nullptr;
    TBevel* Bevel1 = nullptr;
    TLabel* Label9 = nullptr;
    TComboBox* cbxKeySize = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* cbxKeyType = nullptr;
    TButton* btnGenerate = nullptr;
    TEdit* edtPassphrase = nullptr;

    void FormCreate(TObject* Sender);
    void btnGenerateClick(TObject* Sender);
    void rgKeyTypeChange(TObject* Sender);
    void rgKeySizeChange(TObject* Sender);
    void edtPassphraseChange(TObject* Sender);
};

class TCrSymmetricKeyEditor : public TDefaultEditor {
    CR_DECLARE_CLASS(TCrSymmetricKeyEditor, TDefaultEditor)
public:
    using TDefaultEditor::TDefaultEditor;

    void ExecuteVerb(Integer Index) override;
    UnicodeString GetVerb(Integer Index) override;
    Integer GetVerbCount() override;
};
