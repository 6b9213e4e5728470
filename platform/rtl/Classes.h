// The classes unit of the run-time library: persistent objects, components with ownership, string
// lists, the class registry by name and the form reader.
#pragma once

#include "System.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

CR_DECLARE_EXCEPTION(EComponentError, Exception);
CR_DECLARE_EXCEPTION(EStringListError, Exception);
CR_DECLARE_EXCEPTION(EFilerError, Exception);
CR_DECLARE_EXCEPTION(EReadError, EFilerError);
CR_DECLARE_EXCEPTION(EWriteError, EFilerError);
CR_DECLARE_EXCEPTION(EClassNotFound, EFilerError);
CR_DECLARE_EXCEPTION(EStreamError, Exception);
CR_DECLARE_EXCEPTION(EFOpenError, EStreamError);
CR_DECLARE_EXCEPTION(EFCreateError, EStreamError);

class TPersistent : public TObject {
    CR_DECLARE_CLASS(TPersistent, TObject)
public:
    // Copies Source's state into this object. The default raises EConvertError ("Cannot assign a
    // TFoo to a TBar"), as on the platform; classes that can copy override it.
    virtual void Assign(const TPersistent* Source);
};

enum class TOperation { opInsert, opRemove };

enum class TComponentStateItem { csLoading, csReading, csWriting, csDestroying, csDesigning };
using TComponentState = TFlagSet<TComponentStateItem>;

class TComponent : public TPersistent {
    CR_DECLARE_CLASS(TComponent, TPersistent)
public:
    using TFactoryArgs = TTypeList<TComponent*>;

    // A component with an owner is entered in the owner's component list; the owner frees it when the
    // owner itself is freed.
    explicit TComponent(TComponent* AOwner);
    // Tells the components that asked (FreeNotification) that this one goes, frees every owned
    // component, newest first, then leaves the owner's list, whose owner tells the components it owns.
    // Deleting an owned component directly also removes it from its owner; Free runs
    // BeforeDestruction first.
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
    TComponent* Components(Integer Index) const;
    Integer ComponentIndex() const;
    // Moves the component to place Value of its owner's list (clamped to the list), the others
    // keeping their order; a form file writes components in this order.
    void SetComponentIndex(Integer Value);
    // The owned component with that name, in any letter case as SameText compares names, or null.
    // The names are indexed: the lookup costs the same for any number of components.
    TComponent* FindComponent(std::u16string_view AName) const;

    const UnicodeString& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier ("'1x' is not a valid component
    // name") or that another component of the same owner already has ("A component named X already
    // exists"). The empty name is allowed.
    virtual void SetName(const UnicodeString& NewName);
    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }

    // Where the form designer shows a component that is no control: the platform keeps it in the
    // component itself (the two 16-bit halves of DesignInfo), and a form file stores it as the
    // properties Left and Top. A control has published Left and Top of its own instead.
    SmallInt DesignLeft() const { return FDesignLeft; }
    SmallInt DesignTop() const { return FDesignTop; }
    void SetDesignPosition(SmallInt ALeft, SmallInt ATop) {
        FDesignLeft = ALeft;
        FDesignTop = ATop;
    }

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value);

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees the owned components, newest first, each leaving the end of the list.
    void DestroyComponents();

    // Asks this component to tell AComponent (Notification with opRemove) when it is freed, whoever
    // owns the two. The request is mutual, as on the platform: whichever of the two is freed first
    // tells the other, and the request ends there or with RemoveFreeNotification.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // The form reader's hooks. A control overrides them to take the object it is nested in as its
    // parent; a plain component has no parent.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* Value);
    // The components whose parent component this one is, in the order they lie in it (a windowed
    // control's controls, the bottom one first). The form writer writes them in that order, so that
    // the reader, which adds each child on top of those before it, stacks them again the same way.
    // The default has none.
    virtual void GetChildren(std::vector<TComponent*>& /*Children*/) const {}

    // Called by the reader once every property of the whole tree has been read (csLoading is set
    // until then).
    virtual void Loaded();
    void BeginLoading();

    // Called by Create<T> and by class references once the constructor of a component of exactly the
    // class Self has run (see Cr::Detail::ConstructedAs): records whether Self keeps this class's
    // Notification, which the owner's broadcasts may then skip (see Notification).
    template <class Self> static void ConstructedAs(Self* Object) noexcept {
        static_cast<TComponent*>(Object)->SetKeepsDefaultNotification(KeepsDefaultNotification<Self>());
    }

protected:
    // Tells the component that AComponent was inserted into or is being removed from its owner's list,
    // or, after FreeNotification, that AComponent is being freed, so that it can drop references to
    // it. AComponent may be half destroyed: compare its address, call nothing on it. The default
    // drops a free notification request with AComponent and passes the news on to every owned
    // component, newest first, so that an override must call the inherited one. A component told
    // may free or create others: each component still owned is told once, and the ones created
    // meanwhile are not.
    //
    // What the default costs: an owned component whose call would do nothing is not called. That is
    // one that keeps this Notification (known of a component created by Create<T> or through a class
    // reference; one made with a bare new is always called), owns no component and has no free
    // notification request. The broadcast therefore costs the number of owned components that
    // override Notification, own others or have a request, not the number of all of them
    // (platform/README.md).
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Called by SetName of AComponent, an owned component, before its name changes from CurName to
    // NewName (on the component itself, with a null AComponent, when it has no owner). Raises
    // EComponentError to refuse the name; the default refuses the name of another owned component
    // in any letter case ("A component named X already exists"). An override must call the
    // inherited one.
    virtual void ValidateRename(TComponent* AComponent, std::u16string_view CurName,
                                std::u16string_view NewName);
    void SetComponentStateItem(TComponentStateItem Item, bool On);

private:
    // Whether Self's Notification is TComponent's own: no class from TComponent down to Self
    // overrides it. A final class, or one whose Notification cannot be named from a derived class,
    // counts as overriding it.
    template <class Self> struct TNotificationProbe : Self {
        static constexpr bool KeepsDefault() {
            if constexpr (requires { &TNotificationProbe::Notification; })
                return std::is_same_v<decltype(&TNotificationProbe::Notification),
                                      void (TComponent::*)(TComponent*, TOperation)>;
            else
                return false;
        }
    };
    template <class Self> static constexpr bool KeepsDefaultNotification() {
        if constexpr (std::is_final_v<Self>)
            return false;
        else
            return TNotificationProbe<Self>::KeepsDefault();
    }

    void RemoveNotification(TComponent* AComponent);
    void SetKeepsDefaultNotification(bool Value);
    // Whether the owner's broadcasts must call this component's Notification (see Notification).
    bool MustBeTold() const {
        return !FKeepsDefaultNotification || !FComponents.empty() || !FFreeNotifies.empty();
    }
    // Enters this component in its owner's list of components to tell, or takes it out, as
    // MustBeTold now says.
    void UpdateTold();
    void RemoveTold(TComponent* AComponent);
    // Stamps the owned components in list order again, after the list's order changed.
    void Restamp();

    // The index of the owned components' names in any letter case, as SameText compares them:
    // ASCII letters folded, every other unit as it is (a name is an identifier of ASCII letters,
    // digits and '_'). An open-addressing table of the named components with their names' hashes,
    // in one block of memory: an empty slot has no component. Its size is 0 or a power of two, at
    // most three quarters full.
    struct TNameSlot {
        TComponent* Component = nullptr;
        std::size_t Hash = 0;
    };
    static std::size_t NameHash(std::u16string_view Name) noexcept;
    TComponent* FindIndexed(std::u16string_view Name) const;
    // Grows the table when one more name would fill it beyond three quarters.
    void MakeRoomForName();
    void IndexName(TComponent* AComponent);
    void UnindexName(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TNameSlot> FNames;
    std::size_t FNamedCount = 0;
    // Set while DestroyComponents frees the whole list: the index is emptied at once instead of one
    // name at a time, and FindComponent searches the list meanwhile. It stays set should a freed
    // component raise, which costs speed only.
    bool FNamesDropped = false;
    // The owned components that MustBeTold, in the order of FComponents, which is the order of
    // their FOrder stamps.
    std::vector<TComponent*> FTold;
    // The stamp the next owned component gets; a component's own stamp in its owner's list.
    std::uint64_t FNextOrder = 0;
    std::uint64_t FOrder = 0;
    bool FKeepsDefaultNotification = false;
    bool FIsTold = false;
    // The components with a free notification request with this one, each entered on both sides.
    std::vector<TComponent*> FFreeNotifies;
    UnicodeString FName;
    Integer FTag = 0;
    SmallInt FDesignLeft = 0;
    SmallInt FDesignTop = 0;
    TComponentState FComponentState;
};

class TStrings : public TPersistent {
    CR_DECLARE_CLASS(TStrings, TPersistent)
public:
    virtual Integer Count() const = 0;
    virtual UnicodeString Get(Integer Index) const = 0;
    virtual void Put(Integer Index, const UnicodeString& S) = 0;
    virtual void Insert(Integer Index, const UnicodeString& S) = 0;
    virtual void Delete(Integer Index) = 0;
    virtual void Clear() = 0;

    UnicodeString operator[](Integer Index) const { return Get(Index); }
    Integer Add(const UnicodeString& S);
    // The index of the first string equal to S (case-insensitive, as TStrings compares), or -1.
    virtual Integer IndexOf(std::u16string_view S) const;
    void Assign(const TPersistent* Source) override;
    // The strings joined with line breaks; SetText splits at CR, LF or CRLF.
    UnicodeString Text() const;
    void SetText(std::u16string_view Value);
    // All strings at once: the "Strings" property of a form resource.
    std::vector<UnicodeString> ToVector() const;
    void SetStrings(const std::vector<UnicodeString>& Values);

    void BeginUpdate();
    void EndUpdate();

protected:
    Integer UpdateCount() const { return FUpdateCount; }
    virtual void SetUpdateState(bool /*Updating*/) {}

private:
    Integer FUpdateCount = 0;
};

class TStringList : public TStrings {
    CR_DECLARE_CLASS(TStringList, TStrings)
public:
    Integer Count() const override { return static_cast<Integer>(FItems.size()); }
    UnicodeString Get(Integer Index) const override;
    void Put(Integer Index, const UnicodeString& S) override;
    void Insert(Integer Index, const UnicodeString& S) override;
    void Delete(Integer Index) override;
    void Clear() override;

    // Fires after every change made outside BeginUpdate/EndUpdate, and once at the final EndUpdate.
    TNotifyEvent OnChange;

protected:
    void SetUpdateState(bool Updating) override;

private:
    void CheckIndex(Integer Index, bool AllowEnd) const;
    void Changed();
    std::vector<UnicodeString> FItems;
    bool FChangedWhileUpdating = false;
};

// The class registry by name that the form reader creates objects from. Registering a class twice
// is harmless; another class under a name already taken raises EFilerError.
void RegisterClass(TClass Class);
void RegisterClasses(std::initializer_list<TClass> Classes);
void UnRegisterClass(TClass Class);
// Null when no class of that name (case-insensitive) is registered.
TClass GetClass(std::string_view Name);
// As GetClass, but raises EClassNotFound ("Class TFoo not found").
TClass FindClass(std::string_view Name);

// A valid Pascal identifier: a letter or '_' followed by letters, digits and '_'.
bool IsValidIdent(std::u16string_view Ident);

// The form reader. Text holds one object in the classic text form format; Root is the component
// that its root object describes (the root's class must be Root's class). Nested objects are created
// by class name with Root as owner, their parent being the object they are nested in; properties are
// set by name, published fields of Root filled by name and events bound to Root's published methods
// by name. Any mismatch raises EReadError naming ResourceName, the line and the cause.
//
// FindComponentClass, when given, names the classes that nested objects may have in place of the
// class registry (the form designer creates the classes of its loaded packages' palettes); a null
// answer is an unknown class. The properties Left and Top of a component whose class publishes no
// property of that name set its design position (-32768 to 32767).
using TFindComponentClass = std::function<TClass(std::string_view ClassName)>;
void ReadComponentFromText(std::string_view Text, TComponent* Root, std::string_view ResourceName,
                           const TFindComponentClass& FindComponentClass = {});
// The form writer: Root and the components it owns as one object in the classic text form format,
// the text ReadComponentFromText reads back into the same tree. Each object is written with its name
// and class; a stored published property with a setter is written when its value differs from the
// one the reader will have reached at that line: a new instance of the class (the class's constructor
// is its default), placed in its container as the reader places it (so that it inherits what it
// inherits there: a parent's font), with the values written before applied (so that a property that
// an earlier setter changes is compared with what that setter left). Sub-objects (Font) are written
// as dotted names, a component that is no control with its design position as Left and Top. An owned
// component is nested in the object of its parent component when that is Root or owned by Root,
// else in Root's; components follow their creation order. A value the reader could not read back
// (a reference to a component outside Root, a handler that is no published method of Root) raises
// EWriteError naming the component and the property.
std::string WriteComponentToText(const TComponent& Root);
// Reads the RCDATA resource named after Root's class in upper case from the module that holds the
// class. Returns false when the module has no such resource.
bool InitInheritedComponent(TComponent* Root);

// ---------------------------------------------------------------------------------------------------
// Palette registration: RegisterComponents and the hook through which the IDE receives it.
// ---------------------------------------------------------------------------------------------------

#include <span>

// The IDE's handler for RegisterComponents: it puts Classes on the palette page Page, in order.
using TRegisterComponentsProc = void (*)(const UnicodeString& Page, std::span<const TClass> Classes);
// Installs the IDE's handler (null removes it) and returns the one installed before.
TRegisterComponentsProc SetRegisterComponentsProc(TRegisterComponentsProc Proc);
TRegisterComponentsProc RegisterComponentsProc();
// Called by a unit's Register procedure. Hands the classes to the IDE's handler; raises
// EComponentError when no IDE has installed one ("RegisterComponents: no IDE is registering
// components") or when a class is nil or not a component class, before the handler sees any.
void RegisterComponents(const UnicodeString& Page, std::initializer_list<TClass> Classes);
void RegisterComponents(const UnicodeString& Page, std::span<const TClass> Classes);
