// How a module enters the module list. The resource compiler's generated code puts one
// TModuleRegistration in every module, so that the module is listed from the moment the process
// attaches it until it is detached.
#pragma once

#include "ModuleList.h"

class TModuleRegistration {
public:
    // Instance is the registering module's own HInstance: the registration sets it to the load address
    // of the image that holds it, and clears it again when it ends. Resources must outlive the
    // registration.
    TModuleRegistration(HMODULE* Instance, const char* Name, const TResourceTable* Resources);
    ~TModuleRegistration();
    TModuleRegistration(const TModuleRegistration&) = delete;
    TModuleRegistration& operator=(const TModuleRegistration&) = delete;

    const TLibModule& Module() const { return FModule; }

private:
    HMODULE* FInstance;
    TLibModule FModule;
};
