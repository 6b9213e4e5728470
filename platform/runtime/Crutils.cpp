/*
 * Writes a byte buffer as hexadecimal text, two digits a byte.
 */
#include "Crutils.h"

#include "Codecs.h"

UnicodeString BufferToHex(const Byte* Buffer, Cardinal Count) {
    // A null buffer with Count 0 is accepted and gives an empty text.
    if (!Buffer && Count > 0)
        throw EConvertError(u"BufferToHex: the buffer is nil");
    UnicodeString Text;
    Text.reserve(std::size_t(Count) * 2);
    for (Cardinal I = 0; I < Count; ++I)
        Cr::Codec::AppendHex(Text, Buffer[I], 2);
    return Text;
}
