/*
 * Ties the library's components to the form designer and runs the About box. Register binds the
 * component classes to their key editors and the Version property to TCrVersionProperty, whose
 * Edit shows TCrAboutForm modally. The form resource reaches the form's fields and handlers by
 * name, through the published tables below. The two links share OpenLink for clicks, and their red
 * or blue colour is kept by the mouse-move handlers of the links and of the surfaces around them.
 */
#include "CrDesign.h"

#include "CrAddresses.h"
#include "CrDialogs.h"
#include "CrKeyEd1.h"
#include "CrKeyEd2.h"
#include "Crclass.h"
#include "Crconst.h"
#include "Crdsa.h"
#include "Crrsa.h"
#include "DesignIntf.h"
#include "Dialogs.h"
#include "ShellAPI.h"
#include "SysUtils.h"

namespace CrDesign {

const char16_t* const HomePageAddress = CR_HOME_PAGE_ADDRESS;
const char16_t* const NewsgroupAddress = CR_NEWSGROUP_ADDRESS;

void Register() {
    // Registered for the cipher base class, so the ciphers derived from it get the same key
    // command.
    RegisterComponentEditor(TCrSymmetricCipher::StaticClass(), TCrSymmetricKeyEditor::StaticClass());
    RegisterComponentEditor(TCrRSA::StaticClass(), TCrRSAKeyEditor::StaticClass());
    RegisterComponentEditor(TCrRSASSA::StaticClass(), TCrRSAKeyEditor::StaticClass());
    // The class and the property name narrow this to Version on TCRBaseComponent and its
    // descendants; their other string properties keep their usual editor.
    RegisterPropertyEditor(TypeInfoString(), TCRBaseComponent::StaticClass(), u"Version",
                           TCrVersionProperty::StaticClass());
    RegisterComponents(u"Cryvane", {TCrBlowfish::StaticClass(), TCrDES::StaticClass(), TCr3DES::StaticClass(),
                                    TCrRijndael::StaticClass(), TCrRSA::StaticClass(), TCrMD5::StaticClass(),
                                    TCrSHA1::StaticClass(), TCrDSA::StaticClass(), TCrRSASSA::StaticClass()});
}

namespace {

// Each string has to match a component's name in the form resource: loading fills the field
// through it, and a field with no entry stays null.
const TFieldInfo AboutFields[] = {
    Field<&TCrAboutForm::Panel1>("Panel1"),         Field<&TCrAboutForm::Bevel2>("Bevel2"),
    Field<&TCrAboutForm::Image1>("Image1"),         Field<&TCrAboutForm::Label1>("Label1"),
    Field<&TCrAboutForm::lblVersion>("lblVersion"), Field<&TCrAboutForm::Label3>("Label3"),
    Field<&TCrAboutForm::lblWeb>("lblWeb"),         Field<&TCrAboutForm::Label9>("Label9"),
    Field<&TCrAboutForm::Label10>("Label10"),       Field<&TCrAboutForm::Label11>("Label11"),
    Field<&TCrAboutForm::Label12>("Label12"),       Field<&TCrAboutForm::Button1>("Button1"),
    Field<&TCrAboutForm::Panel2>("Panel2"),         Field<&TCrAboutForm::lblNews>("lblNews"),
    Field<&TCrAboutForm::Label2>("Label2"),
};
// The resource names its event handlers as text, so a renamed method must keep the string that the
// resource uses.
const TMethodInfo AboutMethods[] = {
    Method<&TCrAboutForm::FormCreate>("FormCreate"),
    Method<&TCrAboutForm::FormMouseMove>("FormMouseMove"),
    Method<&TCrAboutForm::Button1Click>("Button1Click"),
    Method<&TCrAboutForm::lblWebClick>("lblWebClick"),
    Method<&TCrAboutForm::lblNewsClick>("lblNewsClick"),
    Method<&TCrAboutForm::lblWebMouseMove>("lblWebMouseMove"),
    Method<&TCrAboutForm::Panel2MouseMove>("Panel2MouseMove"),
};
const TPublishedTable AboutPublished{{}, AboutFields, AboutMethods};

} // namespace
} // namespace CrDesign

TClass TCrVersionProperty::StaticClass() {
    return DefineClass<TCrVersionProperty>("TCrVersionProperty");
}

TClass TCrAboutForm::StaticClass() {
    return DefineClass<TCrAboutForm>("TCrAboutForm", &CrDesign::AboutPublished);
}

TPropertyAttributes TCrVersionProperty::GetAttributes() {
    return {TPropertyAttribute::paDialog, TPropertyAttribute::paReadOnly};
}

void TCrVersionProperty::Edit() {
    CrDialogs::ExecuteModal<TCrAboutForm>();
}

void TCrAboutForm::FormCreate(TObject*) {
    // One third of the way down the free vertical space, centred horizontally. C++ division truncates
    // toward zero, as the platform's div does, so a form taller than the screen gets a negative Top
    // rounded up (-100 div 3 = -33).
    SetTop((Screen->Height() - Height()) / 3);
    // For example, a form 400 wide on a screen of 1920 gets Left 760.
    SetLeft((Screen->Width() - Width()) / 2);
    lblVersion->SetCaption(u"Cryvane " + LoadResString(&sCrVersion));
}

void TCrAboutForm::OpenLink(TLabel* Link, const char16_t* Address) {
    HINSTANCE Result = ShellExecuteW(nullptr, u"open", Address, u"", u"", SW_SHOWNORMAL);
    // ShellExecute returns a status in the guise of a handle, above 32 on success. A failure is
    // reported in a message and not raised, so the colour below is reset in both cases.
    if (!ShellExecuteSucceeded(Result))
        ShowMessage(LoadResString(&SNoStart));
    // The mouse move before the click turned the link red; without this it would stay red until
    // the mouse crossed the surface around it.
    Link->Font()->SetColor(clBlue);
}

void TCrAboutForm::lblWebClick(TObject*) {
    OpenLink(lblWeb, CrDesign::HomePageAddress);
}

void TCrAboutForm::lblNewsClick(TObject*) {
    OpenLink(lblNews, CrDesign::NewsgroupAddress);
}

void TCrAboutForm::lblWebMouseMove(TObject* Sender, TShiftState, Integer, Integer) {
    // The cast raises for a sender that is not a label, as the platform's checked cast does; a nil
    // sender, which the checked cast lets through, is refused the same way.
    TLabel* Link = As<TLabel>(Sender);
    if (!Link)
        throw EInvalidCast(u"Invalid class typecast: the mouse-move sender is nil");
    Link->Font()->SetColor(clRed);
}

// Moves over the panel go to the panel and not to the form, so FormMouseMove cannot reset lblNews
// here.
void TCrAboutForm::Panel2MouseMove(TObject*, TShiftState, Integer, Integer) {
    lblNews->Font()->SetColor(clBlue);
}

void TCrAboutForm::FormMouseMove(TObject*, TShiftState, Integer, Integer) {
    lblWeb->Font()->SetColor(clBlue);
    lblNews->Font()->SetColor(clBlue);
}

// Closing ends the modal loop; ExecuteModal then frees the form, so it must not be freed here.
void TCrAboutForm::Button1Click(TObject*) {
    Close();
}
