// A class library of its own module, CrTestClassLibrary.bpl: a component with an object-valued
// property of a class that the library defines too.
#pragma once

#include "Classes.h"

class TTestPart : public TPersistent {
    CR_DECLARE_CLASS(TTestPart, TPersistent)
};

class TTestGadget : public TComponent {
    CR_DECLARE_CLASS(TTestGadget, TComponent)
public:
    using TComponent::TComponent;

    TTestPart* Part() const { return FPart.get(); }

private:
    TOwned<TTestPart> FPart = Create<TTestPart>();
};
