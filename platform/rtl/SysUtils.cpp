#include "SysUtils.h"

#include "os/Environment.h"
#include "os/Files.h"

TClass Exception::StaticClass() {
    return DefineClass<Exception>("Exception");
}
TClass EAbort::StaticClass() {
    return DefineClass<EAbort>("EAbort");
}
TClass EConvertError::StaticClass() {
    return DefineClass<EConvertError>("EConvertError");
}
TClass EInvalidCast::StaticClass() {
    return DefineClass<EInvalidCast>("EInvalidCast");
}
TClass EAbstractError::StaticClass() {
    return DefineClass<EAbstractError>("EAbstractError");
}
TClass EInvalidOperation::StaticClass() {
    return DefineClass<EInvalidOperation>("EInvalidOperation");
}
TClass EPackageError::StaticClass() {
    return DefineClass<EPackageError>("EPackageError");
}
TClass EResNotFound::StaticClass() {
    return DefineClass<EResNotFound>("EResNotFound");
}
TClass EOSError::StaticClass() {
    return DefineClass<EOSError>("EOSError");
}

void Exception::SetMessage(UnicodeString Message) {
    FMessage = std::move(Message);
    // what() builds its text only while FWhat is empty, so a stale one must go.
    FWhat.clear();
}

const char* Exception::what() const noexcept {
    try {
        if (FWhat.empty())
            FWhat = std::string(ClassName()) + ": " + UnicodeToUtf8(FMessage);
        // The pointer is into FWhat, so SetMessage or the object's end invalidates it.
        return FWhat.c_str();
    } catch (...) {
        // Building the text can throw, and an exception leaving a noexcept function would
        // terminate the process.
        return "Exception";
    }
}

UnicodeString GetEnvironmentVariable(const UnicodeString& Name) {
    // An unset variable and an empty one look alike to the caller.
    return Cr::Os::EnvironmentVariable(Name).value_or(UnicodeString());
}

bool ReadRegularFile(const std::string& FileName, std::size_t Limit, std::string& Bytes, std::string& Error) {
    return Cr::Os::ReadRegularFile(FileName, Limit, Bytes, Error);
}

bool WriteWholeFile(const std::string& FileName, std::string_view Bytes, bool& Created, std::string& Error) {
    return Cr::Os::WriteWholeFile(FileName, Bytes, Created, Error);
}
