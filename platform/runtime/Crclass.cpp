/*
 * Defines the class references of the cipher and hash components, and publishes the base
 * component's Version property. The text of Version comes from a string resource, read once for
 * each component as it is constructed.
 */
#include "Crclass.h"

#include "Crconst.h"
#include "TypInfo.h"

namespace {

const TPropInfo BaseComponentProps[] = {
    Property<&TCRBaseComponent::Version, &TCRBaseComponent::SetVersion>("Version"),
};
const TPublishedTable BaseComponentPublished{BaseComponentProps};

} // namespace

TCRBaseComponent::TCRBaseComponent(TComponent* AOwner)
    : TComponent(AOwner), FVersion(LoadResString(&sCrVersion)) {}

// The value is dropped, so assigning Version succeeds without effect and FVersion keeps the text
// loaded by the constructor.
void TCRBaseComponent::SetVersion(const UnicodeString& /*Value*/) {}

TClass TCRBaseComponent::StaticClass() {
    // Only this reference is given a property table; the ones below pass just their names.
    return DefineClass<TCRBaseComponent>("TCRBaseComponent", &BaseComponentPublished);
}
TClass TCrSymmetricCipher::StaticClass() {
    return DefineClass<TCrSymmetricCipher>("TCrSymmetricCipher");
}
TClass TCrBlowfish::StaticClass() {
    return DefineClass<TCrBlowfish>("TCrBlowfish");
}
TClass TCrDES::StaticClass() {
    return DefineClass<TCrDES>("TCrDES");
}
TClass TCr3DES::StaticClass() {
    return DefineClass<TCr3DES>("TCr3DES");
}
TClass TCrRijndael::StaticClass() {
    return DefineClass<TCrRijndael>("TCrRijndael");
}
TClass TCrHash::StaticClass() {
    return DefineClass<TCrHash>("TCrHash");
}
TClass TCrMD5::StaticClass() {
    return DefineClass<TCrMD5>("TCrMD5");
}
TClass TCrSHA1::StaticClass() {
    return DefineClass<TCrSHA1>("TCrSHA1");
}
