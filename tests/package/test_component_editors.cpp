// What the package's two component editors have in common: one designer command each, and nothing
// for any other index.
#include "CrKeyEd1.h"
#include "CrKeyEd2.h"

#include "Crclass.h"
#include "Crrsa.h"
#include "PackageTestSupport.h"

#include <functional>

namespace {

using ComponentEditors = TPackageTest;

struct TEditorCase {
    const char* Name;
    std::function<TOwned<TComponent>()> Component;
    std::function<TOwned<TComponentEditor>(TComponent*)> Editor;
    std::u16string Verb;
};

TEST_F(ComponentEditors, EachOffersOneVerbAndIgnoresOtherIndexes) {
    const TEditorCase Cases[] = {
        {"symmetric key", [] { return TOwned<TComponent>(Create<TCrBlowfish>(nullptr)); },
         [](TComponent* C) { return TOwned<TComponentEditor>(Create<TCrSymmetricKeyEditor>(C, nullptr)); },
         u"Generate Symmetric Key"},
        {"RSA key pair", [] { return TOwned<TComponent>(Create<TCrRSASSA>(nullptr)); },
         [](TComponent* C) { return TOwned<TComponentEditor>(Create<TCrRSAKeyEditor>(C, nullptr)); },
         u"Generate RSA Key Pair"},
    };
    for (const TEditorCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TOwned<TComponent> Component = C.Component();
        TOwned<TComponentEditor> Editor = C.Editor(Component.get());
        EXPECT_EQ(Editor->GetVerbCount(), 1);
        EXPECT_EQ(Editor->GetVerb(0), C.Verb);
        for (Integer Index : {1, 2, -1, 1000})
            EXPECT_EQ(Editor->GetVerb(Index), u"?") << "index " << Index;
        // Running any other verb opens nothing, and neither does a double click: the default editor's
        // action shows the events, and the component has none.
        for (Integer Index : {1, -1, 7})
            Editor->ExecuteVerb(Index);
        Editor->Edit();
        EXPECT_TRUE(Opened.empty());
    }
}

} // namespace
