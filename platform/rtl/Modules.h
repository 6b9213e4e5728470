// How a module enters the module list. The resource compiler's generated code puts one
// TModuleRegistration in every module, so that the module is listed from the moment the process
// attaches it until it is detached.
#pragma once

#include "System.h"

class TModuleRegistration {
public:
    // AddressInModule is any object of the registering module; the module's instance handle is the
    // load address of the image that holds it. Resources must outlive the registration.
    TModuleRegistration(const void* AddressInModule, const char* Name, const TResourceTable* Resources);
    ~TModuleRegistration();
    TModuleRegistration(const TModuleRegistration&) = delete;
    TModuleRegistration& operator=(const TModuleRegistration&) = delete;

    const TLibModule& Module() const { return FModule; }

private:
    TLibModule FModule;
};
