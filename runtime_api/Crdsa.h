// Unit Crdsa of the runtime package Cr208_r120: the DSA signature component.
#pragma once

#include "Crclass.h"

// The designer only needs the class and the inherited Version property; the component's own
// signing behaviour is not part of this stand-in.
class TCrDSA : public TCRBaseComponent {
    CR_DECLARE_CLASS(TCrDSA, TCRBaseComponent)
public:
    using TCRBaseComponent::TCRBaseComponent;
};
