// Unit Crclass of the runtime package Cr208_r120: the base class of the library's components and the
// component classes of the symmetric ciphers and the hashes.
//
// The design-time package only needs these classes as class references (to register them on the
// palette and to bind its editors) and the Version property of their base. The components' own
// cryptographic behaviour is not part of this stand-in, so the classes carry none.
#pragma once

#include "Classes.h"
#include "System.h"

// The base of every component of the library. It carries the published string property Version,
// whose value is the library's version text (the resource string sCrVersion), read when the component
// is created.
class TCRBaseComponent : public TComponent {
    CR_DECLARE_CLASS(TCRBaseComponent, TComponent)
public:
    explicit TCRBaseComponent(TComponent* AOwner);

    const UnicodeString& Version() const { return FVersion; }
    // Keeps the value as it is. The version belongs to the library, not to the user: the property is
    // published only so that the inspector shows it and its editor can open the About box, and a form
    // file written by an older release must not make a component claim that release's version when
    // the form reader assigns the stored value.
    void SetVersion(const UnicodeString& Value);

private:
    UnicodeString FVersion;
};

// The common base of the symmetric ciphers; the symmetric key editor is bound to this class.
class TCrSymmetricCipher : public TCRBaseComponent {
    CR_DECLARE_CLASS(TCrSymmetricCipher, TCRBaseComponent)
public:
    using TCRBaseComponent::TCRBaseComponent;
};

class TCrBlowfish : public TCrSymmetricCipher {
    CR_DECLARE_CLASS(TCrBlowfish, TCrSymmetricCipher)
public:
    using TCrSymmetricCipher::TCrSymmetricCipher;
};

class TCrDES : public TCrSymmetricCipher {
    CR_DECLARE_CLASS(TCrDES, TCrSymmetricCipher)
public:
    using TCrSymmetricCipher::TCrSymmetricCipher;
};

class TCr3DES : public TCrSymmetricCipher {
    CR_DECLARE_CLASS(TCr3DES, TCrSymmetricCipher)
public:
    using TCrSymmetricCipher::TCrSymmetricCipher;
};

class TCrRijndael : public TCrSymmetricCipher {
    CR_DECLARE_CLASS(TCrRijndael, TCrSymmetricCipher)
public:
    using TCrSymmetricCipher::TCrSymmetricCipher;
};

// The common base of the message digests.
class TCrHash : public TCRBaseComponent {
    CR_DECLARE_CLASS(TCrHash, TCRBaseComponent)
public:
    using TCRBaseComponent::TCRBaseComponent;
};

class TCrMD5 : public TCrHash {
    CR_DECLARE_CLASS(TCrMD5, TCrHash)
public:
    using TCrHash::TCrHash;
};

class TCrSHA1 : public TCrHash {
    CR_DECLARE_CLASS(TCrSHA1, TCrHash)
public:
    using TCrHash::TCrHash;
};
