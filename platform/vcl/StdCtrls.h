// The standard controls: labels, edit boxes, combo boxes and buttons.
#pragma once

#include "Classes.h"
#include "Controls.h"

#include <memory>

// A static text. An '&' in the caption marks the next character as the accelerator (drawn
// underlined); "&&" stands for one '&'.
class TLabel : public TGraphicControl {
    CR_DECLARE_CLASS(TLabel, TGraphicControl)
public:
    explicit TLabel(TComponent* AOwner);

    // The control that an accelerator press focuses; cleared when that control is freed (the label
    // asks to be told, see TComponent::FreeNotification).
    TWinControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // Kept as read; the stand-in measures no text, so the bounds stay as set.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

    // The caption as drawn: accelerator marks removed ("&Pass Phrase:" -> "Pass Phrase:").
    UnicodeString DisplayCaption() const;
    // The accelerator character, upper-cased for ASCII letters, or 0 when the caption has none (or
    // ShowAccelChar is off).
    char16_t AccelChar() const;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TWinControl* FFocusControl = nullptr;
    bool FShowAccelChar = true;
    bool FAutoSize = true;
    bool FWordWrap = false;
    TAlignment FAlignment = TAlignment::taLeftJustify;
};

// A one-line edit box.
class TEdit : public TWinControl {
    CR_DECLARE_CLASS(TEdit, TWinControl)
public:
    explicit TEdit(TComponent* AOwner);

    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The most characters a person can enter; 0 for no limit. Text set in code is not cut.
    Integer MaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value) { FAutoSize = Value; }

    // Fires whenever the text changes: when a person types and when code sets Text to a different
    // value, as the platform's edit control notifies on every change of its text.
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

    // A person replaces the whole text, as pasting over a full selection does: the text becomes
    // Text (cut to MaxLength when there is one) and OnChange fires once, even when the text is
    // the same as before. Refused for a read-only, disabled or hidden edit.
    void UserType(const UnicodeString& Text);

protected:
    void SetTextValue(const UnicodeString& Value) override;
    virtual void Change();

private:
    bool FReadOnly = false;
    Integer FMaxLength = 0;
    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    bool FAutoSize = true;
    TNotifyEvent FOnChange;
};

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
template <> struct TypeInfoOf<TComboBoxStyle> { static PTypeInfo Get(); };

// A combo box: an item list with an edit box (csDropDown, csSimple) or a drop-down list without
// typing (csDropDownList and the owner-drawn styles).
class TComboBox : public TWinControl {
    CR_DECLARE_CLASS(TComboBox, TWinControl)
public:
    explicit TComboBox(TComponent* AOwner);
    ~TComboBox() override;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    // Whether a person can type into the box: only the styles with an edit box.
    bool HasEditBox() const;

    // The items ("Items.Strings" in a form resource). Changing them in code keeps the selected
    // index when it is still in range and clears it otherwise; it fires no OnChange.
    TStrings* Items() const;
    void SetItems(TStrings* Value);

    // The selected item, -1 for none; the text follows the selection. Setting it in code fires no
    // OnChange, because the platform's combo box only notifies a selection that a person makes.
    // An index outside -1 to Count - 1 raises EStringListError. While a form resource is being read
    // the value is kept and applied once the items are there.
    Integer ItemIndex() const { return FItemIndex; }
    void SetItemIndex(Integer Value);
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value);
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value) { FDropDownCount = Value; }

    // Fires when a person selects an item or types into the edit box, never for a change made in
    // code (ItemIndex, Text or Items): the platform's combo box only notifies what a person does.
    TNotifyEvent OnChange() const { return FOnChange; }
    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

    // A person picks the item whose text is exactly ItemText from the list: it becomes selected,
    // then OnClick and OnChange fire once each, in that order, as on the platform. Refused when no
    // item has that text, or the box is disabled or hidden.
    void UserSelect(const UnicodeString& ItemText);
    // A person replaces the text of the edit box; the item of exactly that text, if any, becomes
    // selected, and OnChange fires once. Refused for a drop-down list without typing.
    void UserType(const UnicodeString& Text);

protected:
    // Setting the text in code selects the item of exactly that text in a list without typing (none
    // when there is no such item), and replaces the edit box's text otherwise.
    void SetTextValue(const UnicodeString& Value) override;
    virtual void Change();
    void Loaded() override;

private:
    class TItems;
    void ItemsChangedHandler(TObject* Sender);
    // Selects without the loading check; raises EStringListError for an index out of range.
    void SelectIndex(Integer Value);

    TOwned<TItems> FItems;
    TComboBoxStyle FStyle = TComboBoxStyle::csDropDown;
    Integer FItemIndex = -1;
    Integer FPendingItemIndex = -1;
    Integer FItemHeight = 13;
    Integer FDropDownCount = 8;
    TNotifyEvent FOnChange;
};

// A push button. A click on a button with a ModalResult sets its form's ModalResult before OnClick
// runs, as on the platform, so a handler sees the result that will end the dialog.
class TButton : public TWinControl {
    CR_DECLARE_CLASS(TButton, TWinControl)
public:
    explicit TButton(TComponent* AOwner);

    // The default button is clicked by the Return key, the cancel button by the Escape key.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool AnswersDialogKey(TDialogKey Key) const override;

protected:
    void Click() override;

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};
