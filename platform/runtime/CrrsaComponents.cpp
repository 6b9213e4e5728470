// The class references of the RSA components. They sit apart from the key generation so that a
// runtime with another generator (the fake one the tests inject failures with) can reuse them.
#include "Crrsa.h"

TClass TCrRSA::StaticClass() {
    return DefineClass<TCrRSA>("TCrRSA");
}

TClass TCrRSASSA::StaticClass() {
    return DefineClass<TCrRSASSA>("TCrRSASSA");
}
