/*
 * Checks that BufferToHex writes the first Count bytes as text, high digit first, and how it
 * treats a null buffer.
 */
#include "Crutils.h"

#include <gtest/gtest.h>

#include <vector>

TEST(BufferToHex, GivesTwoUpperCaseDigitsAByteWithoutSeparators) {
    struct TCase {
        std::vector<Byte> Bytes;
        Cardinal Count;
        UnicodeString Expected;
    };
    const TCase Cases[] = {
        {{}, 0, u""},
        {{0x00}, 1, u"00"},
        {{0x0F, 0xF0}, 2, u"0FF0"},
        {{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89}, 8, u"ABCDEF0123456789"},
        {{0xFF, 0x7F, 0x80}, 3, u"FF7F80"},
        // Only the first Count bytes are shown, as the key dialog shows 8 of its 33.
        {{0x12, 0x34, 0x56, 0x78}, 2, u"1234"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(BufferToHex(C.Bytes.data(), C.Count), C.Expected) << UnicodeToUtf8(C.Expected);
}

TEST(BufferToHex, ANilBufferIsAnErrorUnlessNothingIsShown) {
    // With a count of 0 the pointer does not matter; the empty vector in the table above may hand
    // over a null data() too.
    EXPECT_EQ(BufferToHex(nullptr, 0), u"");
    EXPECT_THROW(BufferToHex(nullptr, 4), EConvertError);
}
