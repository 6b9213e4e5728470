/*
 * Checks the crypto components as a form designer reaches them, through class references and the
 * published property table instead of their C++ types. A table of classes is tested for name,
 * ancestry and creation; then Version and Name are read and written through their property
 * records, and last a component is created under an owner. The tests share no state, just the
 * helper that creates from a class reference.
 */
#include "Crclass.h"
#include "Crconst.h"
#include "Crdsa.h"
#include "TypInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The result holds the component, so a caller that passes an Owner must release it: otherwise both
// the result and the owner would delete the same object.
TOwned<TComponent> CreateByReference(TClass Class, TComponent* Owner = nullptr) {
    return Class->Create<TComponent>(Owner);
}

} // namespace

TEST(Crconst, ResourceStringsAreReadFromTheRuntimePackage) {
    EXPECT_EQ(LoadResString(&sCrVersion), u"2.08");
    EXPECT_EQ(LoadResString(&SNoStart), u"Unable to start web browser");
}

// The designer creates palette components by class reference and binds the symmetric key editor to
// TCrSymmetricCipher and the Version editor to TCRBaseComponent, so the class tree is what matters.
TEST(Crclass, ClassesDeriveAsTheEditorsExpect) {
    struct TCase {
        TClass Class;
        const char* Name;
        // Expected answer to whether the class descends from TCrSymmetricCipher; false for the
        // hashes and TCrDSA.
        bool Cipher;
    };
    const TCase Cases[] = {
        {TCrBlowfish::StaticClass(), "TCrBlowfish", true},
        {TCrDES::StaticClass(), "TCrDES", true},
        {TCr3DES::StaticClass(), "TCr3DES", true},
        {TCrRijndael::StaticClass(), "TCrRijndael", true},
        {TCrSymmetricCipher::StaticClass(), "TCrSymmetricCipher", true},
        {TCrMD5::StaticClass(), "TCrMD5", false},
        {TCrSHA1::StaticClass(), "TCrSHA1", false},
        {TCrDSA::StaticClass(), "TCrDSA", false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(C.Class->ClassName(), C.Name);
        EXPECT_TRUE(C.Class->InheritsFrom(TCRBaseComponent::StaticClass()));
        EXPECT_EQ(C.Class->InheritsFrom(TCrSymmetricCipher::StaticClass()), C.Cipher);
        // Fatal, because the next line creates an instance through this same reference.
        ASSERT_TRUE(C.Class->CanCreate());
        TOwned<TComponent> Component = CreateByReference(C.Class);
        EXPECT_EQ(Component->ClassType(), C.Class);
    }
    EXPECT_TRUE(TCRBaseComponent::StaticClass()->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TCRBaseComponent::StaticClass()->InheritsFrom(TCrSymmetricCipher::StaticClass()));
}

TEST(Crclass, VersionIsTheLibrarysThroughThePublishedTable) {
    const TPropInfo* Version = GetPropInfo(TCrRijndael::StaticClass(), "Version");
    ASSERT_NE(Version, nullptr);
    EXPECT_EQ(Version->Type(), TypeInfoString());
    // The setter has to exist even though the value it receives is dropped: "1.00" goes in below
    // and "2.08" is still read back.
    ASSERT_NE(Version->Set, nullptr) << "the form reader assigns stored values";

    TOwned<TComponent> Cipher = CreateByReference(TCrRijndael::StaticClass());
    EXPECT_EQ(GetStrProp(Cipher.get(), *Version), u"2.08");
    // A value from a form file or the inspector does not change the library's version.
    SetStrProp(Cipher.get(), *Version, u"1.00");
    EXPECT_EQ(GetStrProp(Cipher.get(), *Version), u"2.08");

    // The inherited component properties stay published beside it.
    const TPropInfo* Name = GetPropInfo(TCrDSA::StaticClass(), "Name");
    ASSERT_NE(Name, nullptr);
    TOwned<TComponent> Dsa = CreateByReference(TCrDSA::StaticClass());
    SetStrProp(Dsa.get(), *Name, u"CrDSA1");
    EXPECT_EQ(Dsa->Name(), u"CrDSA1");
}

TEST(Crclass, CreatedByReferenceWithAnOwnerItEntersTheOwnersList) {
    auto Owner = Create<TComponent>(nullptr);
    TComponent* Hash = CreateByReference(TCrSHA1::StaticClass(), Owner.get()).release();
    ASSERT_EQ(Owner->ComponentCount(), 1);
    EXPECT_EQ(Owner->Components(0), Hash);
    EXPECT_EQ(Hash->Owner(), Owner.get());
    // Destroys the owner together with the component it lists, so Hash dangles from here on.
    Owner.reset();
}
