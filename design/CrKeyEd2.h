// The RSA key-pair editor: the designer command "Generate RSA Key Pair" on the RSA and RSA signature
// components, and its dialog, which generates a key pair and shows the modulus and both exponents.
#pragma once

#include "ComCtrls.h"
#include "DesignEditors.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TfrmRSAKeys : public TForm {
    CR_DECLARE_CLASS(TfrmRSAKeys, TForm)
public:
    using TForm::TForm;

    TButton* btnClose = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* edtModulus = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* edtPublicExponent = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* edtPrivateExponent = nullptr;
    TBevel* Bevel1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TLabel* Label9 = nullptr;
    TComboBox* cbxKeySize = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label8 = nullptr;
    TEdit* edtIterations = nullptr;
    TButton* btnGenerate = nullptr;
    TButton* btnClear = nullptr;

    void FormCreate(TObject* Sender);
    void btnGenRSAKeysClick(TObject* Sender);
    void btnClearClick(TObject* Sender);
    void btnCloseClick(TObject* Sender);
    // The generator's progress callback: asks it to stop once Close has been pressed.
    void RSACallback(Boolean& Abort);

private:
    Boolean FAbort = false;
};

class TCrRSAKeyEditor : public TDefaultEditor {
    CR_DECLARE_CLASS(TCrRSAKeyEditor, TDefaultEditor)
public:
    using TDefaultEditor::TDefaultEditor;

    void ExecuteVerb(Integer Index) override;
    UnicodeString GetVerb(Integer Index) override;
    Integer GetVerbCount() override;
};
