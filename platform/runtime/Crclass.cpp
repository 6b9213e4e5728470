#include "Crclass.h"

#include "Crconst.h"

namespace {

const TPropInfo BaseComponentProps[] = {
    Property<&TCRBaseComponent::Version, &TCRBaseComponent::SetVersion>("Version"),
};
const TPublishedTable BaseComponentPublished{BaseComponentProps};

} // namespace

TCRBaseComponent::TCRBaseComponent(TComponent* AOwner)
    : TComponent(AOwner), FVersion(LoadResString(&sCrVersion)) {}

void TCRBaseComponent::SetVersion(const UnicodeString& /*Value*/) {}

TClass TCRBaseComponent::StaticClass() {
    return DefineClass<TCRBaseComponent, TComponent>("TCRBaseComponent", &BaseComponentPublished);
}
TClass TCrSymmetricCipher::StaticClass() {
    return DefineClass<TCrSymmetricCipher, TCRBaseComponent>("TCrSymmetricCipher");
}
TClass TCrBlowfish::StaticClass() {
    return DefineClass<TCrBlowfish, TCrSymmetricCipher>("TCrBlowfish");
}
TClass TCrDES::StaticClass() {
    return DefineClass<TCrDES, TCrSymmetricCipher>("TCrDES");
}
TClass TCr3DES::StaticClass() {
    return DefineClass<TCr3DES, TCrSymmetricCipher>("TCr3DES");
}
TClass TCrRijndael::StaticClass() {
    return DefineClass<TCrRijndael, TCrSymmetricCipher>("TCrRijndael");
}
TClass TCrHash::StaticClass() {
    return DefineClass<TCrHash, TCRBaseComponent>("TCrHash");
}
TClass TCrMD5::StaticClass() {
    return DefineClass<TCrMD5, TCrHash>("TCrMD5");
}
TClass TCrSHA1::StaticClass() {
    return DefineClass<TCrSHA1, TCrHash>("TCrSHA1");
}
