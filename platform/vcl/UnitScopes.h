// Scoped helpers that the class library's units share. This header is the class library's own:
// it is not among the headers a package sees.
#pragma once

#include "Classes.h"
#include "System.h"

#include <initializer_list>
#include <vector>

// Sets a flag for the lifetime of the guard and restores its old value after, so that nested
// guards of one flag leave it set until the outermost ends.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

// A unit's control classes, registered by name for the form reader while the class library's
// module is attached: each unit holds one of these as a static object, so that the classes a form
// file names are known exactly when the unit that defines them is loaded.
class TUnitClasses {
public:
    TUnitClasses(std::initializer_list<TClass> Classes) : FClasses(Classes) {
        for (TClass C : FClasses)
            RegisterClass(C);
    }
    ~TUnitClasses() {
        for (TClass C : FClasses)
            UnRegisterClass(C);
    }
    TUnitClasses(const TUnitClasses&) = delete;
    TUnitClasses& operator=(const TUnitClasses&) = delete;

private:
    std::vector<TClass> FClasses;
};
