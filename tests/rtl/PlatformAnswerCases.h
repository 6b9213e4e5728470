// The platform's own answers for code-page conversion (flags 0) and CharUpperBuffW, as cases that
// every build must give. The Linux build's rtl runs them in test_sysutils; tools/platform-tables
// runs them against the platform's calls under Wine (./dev check-tables), so a case here is known
// to be the platform's answer and not only ours. Plain standard C++, so that both builds compile it.
#pragma once

#include <string_view>

namespace PlatformAnswers {

// UTF-16 -> CodePage. Code page 0 is the default one (1252 on both builds as tested), 1 its OEM
// partner (437).
struct TToAnsiCase {
    unsigned CodePage;
    std::u16string_view Text;
    std::string_view Bytes;
};

inline constexpr TToAnsiCase ToAnsiCases[] = {
    {1252, u"Hello", "Hello"},
    {1252, u"\u00E9\u00FF\u00A0", "\xE9\xFF\xA0"},
    {1252, u"\u20AC\u201A\u0192\u2122\u0178", "\x80\x82\x83\x99\x9F"}, // the 0x80-0x9F range
    {1252, u"\u00E9\u20AC\u4E2D", "\xE9\x80?"},
    {0, u"\u00E9\u20AC\u4E2D", "\xE9\x80?"},
    // Look-alikes (best fit) in place of '?'.
    {1252, u"\u0101\u0141\u221E", "aL8"},               // āŁ∞
    {1252, u"\u0100", "A"},                             // Ā
    {1252, u"\u03A9\u0131\u017F", "Oi?"},               // Ω ı ſ: ſ has none
    {1252, u"\uFF21\uFF02\u2019\u00A0", "A\"\x92\xA0"}, // fullwidth A and quote, ’, no-break space
    {1252, u"\u0110", "\xD0"},                          // Đ is written as Ð
    {1252, u"\u0416\u4E2D", "??"},                      // Cyrillic and Han have none
    // Format characters are not dropped.
    {1252, u"a\u200Bb", "a?b"},
    {1252, u"\uFEFFk", "?k"},
    {1252, u"\u2060", "?"},
    {1252, u"\u202E", "?"},
    // One '?' for each UTF-16 unit: a pair gives two, an unpaired surrogate one.
    {1252, u"\U0001F600", "??"},
    {1252, u"a\xD800z", "a?z"},
    {1252, u"a\xDC00z", "a?z"},
    {1252, u"a\xD800", "a?"},
    {1252, u"\xDC00\xD800", "??"}, // a reversed pair is two unpaired surrogates
    {1252, u"", ""},
    // OEM code page.
    {1, u"\u00E9\u00C9", "\x82\x90"},
    {1, u"\u00A2\u20A7", "\x9B\x9E"}, // ¢ and ₧: bytes of 437, not of 850
    {437, u"\u00E9\u2591", "\x82\xB0"},
    // Other single-byte code pages.
    {1251, u"\u0416\u0436\u20AC", "\xC6\xE6\x88"},
    {1251, u"\u00E9", "e"},
    {1253, u"\uF8FA\u03A9", "\xD2\xD9"},          // a private-use unit written back to its byte
    {866, u"\u001A\u001C\u007F", "\x1A\x1C\x7F"}, // the control bytes as they read, in an OEM code page
    {28591, u"\u00E9\u0100\u20AC", "\xE9" "A?"},
    // Multi-byte code pages.
    {932, u"A\u3042", "A\x82\xA0"},
    {932, u"\u00E9\u20AC\u4E2D", "e?\x92\x86"},
    {932, u"\U0001F600", "??"},
    {932, u"a\u200Bb", "a?b"},
    {932, u"\uF8F0", "\xA0"},
    {932, u"\uF86F", "?"},                                  // private use that 932 does not hold
    {932, u"\u001A\u001C\u007F\u0080", "\x1A\x1C\x7F\x80"}, // single bytes as they read
    {936, u"\u4E2D\u00E9", "\xD6\xD0\xA8\xA6"},
    {1361, u"A\uAC00", "A\x88\x61"}, // Johab
    // U+FFFF is no character of any code page, and no lead byte reads as it.
    {932, u"a\uFFFFb", "a?b"},
    {936, u"a\uFFFFb", "a?b"},
    {949, u"a\uFFFFb", "a?b"},
    {950, u"a\uFFFFb", "a?b"},
    // UTF-8: an unpaired surrogate becomes U+FFFD.
    {65001, u"\u00E9\xD800", "\xC3\xA9\xEF\xBF\xBD"},
    {65001, u"a\xDC00z", "a\xEF\xBF\xBDz"},
    {65001, u"\U0001F600", "\xF0\x9F\x98\x80"},
};

// CodePage -> UTF-16.
struct TToUnicodeCase {
    unsigned CodePage;
    std::string_view Bytes;
    std::u16string_view Text;
};

inline constexpr TToUnicodeCase ToUnicodeCases[] = {
    {1252, "\x80\xE9z", u"\u20AC\u00E9z"},
    {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"}, // bytes without a letter
    {0, "\x80", u"\u20AC"},
    {1, "\x82\xB0", u"\u00E9\u2591"},
    {1, "\x9B\x9E", u"\u00A2\u20A7"},
    {1251, "\xC6", u"\u0416"},
    {1253, "\xD2", u"\uF8FA"}, // a byte 1253 leaves undefined reads as private use
    {932, "\x82\xA0", u"\u3042"},
    {932, "\xA0", u"\uF8F0"},
    {932, "\x1A\x1C\x7F\x80", u"\u001A\u001C\u007F\u0080"},
    {866, "\x1A\x1C\x7F", u"\u001A\u001C\u007F"},
    {28591, "\xE9\x80", u"\u00E9\u0080"},
    {1361, "A\x88\x61", u"A\uAC00"},
    // A lead byte takes the byte after it, except NUL; what the code page leaves undefined reads as
    // its default unit.
    {932, "\x81\x01z", u"\u30FBz"},
    {932, "z\x81", u"z\u30FB"},
    {936, "\x81\x01z", u"?z"},
    {936, std::string_view("\x81\0z", 3), std::u16string_view(u"?\0z", 3)},
    {65001, "\xC3\xA9", u"\u00E9"},
    // UTF-8: what does not decode reads as U+FFFD.
    {65001, "\xC3z", u"\uFFFDz"},
    {65001, "\xC0\xAFz", u"\uFFFD\uFFFDz"},
    {65001, "\xF0\x9F\x98\x80", u"\U0001F600"},
    {65001, "\xF0\x9F\x98z", u"\uFFFDz"},
    {1252, "", u""},
};

// CharUpperBuffW: one unit or pair for each, no special casing.
struct TUpperCase {
    std::u16string_view Text;
    std::u16string_view Upper;
};

inline constexpr TUpperCase UpperCases[] = {
    {u"abc xyz", u"ABC XYZ"},
    {u"\u00E4\u00F6\u00FC\u00E9", u"\u00C4\u00D6\u00DC\u00C9"}, // äöüé
    {u"stra\u00DFe \u00E9a", u"STRA\u00DFE \u00C9A"},           // ß has no one-letter capital
    {u"\u017F\u0131\u03C2", u"\u017F\u0131\u03C2"},             // ſ ı ς stay as they are
    {u"\uFB01", u"\uFB01"},                                     // the ligature ﬁ stays
    {u"\u00FF", u"\u0178"},                                     // ÿ -> Ÿ, outside Latin-1
    {u"\u0100\u0101\u0102\u0103\u0148\u0149", u"\u0100\u0100\u0102\u0102\u0147\u0149"}, // Ā ā Ă ă ň ŉ
    {u"\u0436\u03B1", u"\u0416\u0391"},                                                 // Cyrillic and Greek
    {u"\U00010428", u"\U00010400"}, // a pair maps as one code point
    {u"a\xD801z", u"A\xD801Z"},     // an unpaired high surrogate stays
    {u"\xDC28z", u"\xDC28Z"},       // an unpaired low surrogate stays
    {u"1$_", u"1$_"},
    {u"", u""},
};

} // namespace PlatformAnswers
