/*
 * Defines the class reference of TCrDSA under its own name.
 */
#include "Crdsa.h"

TClass TCrDSA::StaticClass() {
    return DefineClass<TCrDSA>("TCrDSA");
}
