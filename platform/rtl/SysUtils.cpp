#include "SysUtils.h"

TClass Exception::StaticClass() {
    return DefineClass<Exception, TObject>("Exception");
}
TClass EAbort::StaticClass() {
    return DefineClass<EAbort, Exception>("EAbort");
}
TClass EConvertError::StaticClass() {
    return DefineClass<EConvertError, Exception>("EConvertError");
}
TClass EInvalidCast::StaticClass() {
    return DefineClass<EInvalidCast, Exception>("EInvalidCast");
}
TClass EAbstractError::StaticClass() {
    return DefineClass<EAbstractError, Exception>("EAbstractError");
}
TClass EInvalidOperation::StaticClass() {
    return DefineClass<EInvalidOperation, Exception>("EInvalidOperation");
}
TClass EPackageError::StaticClass() {
    return DefineClass<EPackageError, Exception>("EPackageError");
}
TClass EResNotFound::StaticClass() {
    return DefineClass<EResNotFound, Exception>("EResNotFound");
}
TClass EOSError::StaticClass() {
    return DefineClass<EOSError, Exception>("EOSError");
}

void Exception::SetMessage(UnicodeString Message) {
    FMessage = std::move(Message);
    FWhat.clear();
}

const char* Exception::what() const noexcept {
    try {
        auto& What = const_cast<std::string&>(FWhat);
        if (What.empty())
            What = std::string(ClassName()) + ": " + UnicodeToUtf8(FMessage);
        return What.c_str();
    } catch (...) {
        return "Exception";
    }
}
