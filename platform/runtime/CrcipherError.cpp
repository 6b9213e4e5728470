// The class reference of the key routines' exception. It sits apart from the routines so that a
// runtime with other routines (the fake one the tests inject failures with) can raise it too.
#include "Crcipher.h"

TClass ECrCryptoError::StaticClass() {
    return DefineClass<ECrCryptoError>("ECrCryptoError");
}
