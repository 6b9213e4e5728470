/*
 * Writes bytes as uppercase hex, high digit first: 0x0A becomes 0A.
 */
#include "Crutils.h"

UnicodeString BufferToHex(const Byte* Buffer, Cardinal Count) {
    // A null Buffer with Count 0 passes and yields empty text.
    if (!Buffer && Count > 0)
        throw EConvertError(u"BufferToHex: the buffer is nil");
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    UnicodeString Text;
    Text.reserve(std::size_t(Count) * 2);
    for (Cardinal I = 0; I < Count; ++I) {
        Text.push_back(Digits[Buffer[I] >> 4]);
        Text.push_back(Digits[Buffer[I] & 0x0F]);
    }
    return Text;
}
