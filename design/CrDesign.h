// The package's registration with the IDE, the editor of the components' Version property and the
// About box that it opens.
#pragma once

#include "DesignEditors.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace CrDesign {

// Binds the package's editors to the library's classes and puts the nine components on the palette
// page "Cryvane". The IDE calls it once, after loading the package. Nothing is undone when a call
// raises: the exception reaches the IDE with the earlier registrations in place.
void Register();

// The two web addresses of the About box. Each is the constant its link's click handler opens, and
// the caption of that link in the form resource is the same text.
extern const char16_t* const HomePageAddress;
extern const char16_t* const NewsgroupAddress;

} // namespace CrDesign

// The Version property of every library component: read-only in the inspector, with a dialog button
// that opens the About box. The value itself is never changed.
class TCrVersionProperty : public TStringProperty {
    CR_DECLARE_CLASS(TCrVersionProperty, TStringProperty)
public:
    using TStringProperty::TStringProperty;

    void Edit() override;
    TPropertyAttributes GetAttributes() override;
};

class TCrAboutForm : public TForm {
    CR_DECLARE_CLASS(TCrAboutForm, TForm)
public:
    using TForm::TForm;

    TPanel* Panel1 = nullptr;
    TBevel* Bevel2 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* lblVersion = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* lblWeb = nullptr;
    TLabel* Label9 = nullptr;
    TLabel* Label10 = nullptr;
    TLabel* Label11 = nullptr;
    TLabel* Label12 = nullptr;
    TButton* Button1 = nullptr;
    TPanel* Panel2 = nullptr;
    TLabel* lblNews = nullptr;
    TLabel* Label2 = nullptr;

    void FormCreate(TObject* Sender);
    void FormMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void Button1Click(TObject* Sender);
    void lblWebClick(TObject* Sender);
    void lblNewsClick(TObject* Sender);
    // Shared by both links: the link under the mouse turns red.
    void lblWebMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
    void Panel2MouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);

private:
    void OpenLink(TLabel* Link, const char16_t* Address);
};
