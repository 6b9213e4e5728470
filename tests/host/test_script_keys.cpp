/*
 * Checks how the text of a key press is parsed into modifier flags and one key. Each row goes
 * through ParseKeyPress, which returns an empty optional for a text that names no key; for the
 * others, every field of the result is compared, including those that the kind of key leaves at
 * zero.
 */
#include "ScriptKeys.h"

#include <gtest/gtest.h>

namespace {

using Host::ParseKeyPress;
using Host::TScriptKey;

// What `key` reads of a key's text: the modifiers, and the key itself, or nothing for a text that
// names no key.
TEST(ScriptKeys, NamesModifiersAndOneKey) {
    struct {
        const char* Text;
        // When false, the remaining columns are only fillers and are not compared.
        bool Known;
        bool Shift, Ctrl, Alt;
        TScriptKey Key;
        // Letters are expected in upper case whatever the text has: ctrl+shift+z gives 'Z', with
        // Shift reported only in its flag.
        char Character;
        // The number of a function key, 10 for Shift+F10, and 0 for other keys. F01 is refused for
        // its leading zero, although 1 is in range.
        int Function;
    } const Cases[] = {
        {"Del", true, false, false, false, TScriptKey::skDelete, 0, 0},
        {"delete", true, false, false, false, TScriptKey::skDelete, 0, 0},
        {"Ctrl+Z", true, false, true, false, TScriptKey::skCharacter, 'Z', 0},
        {"ctrl+shift+z", true, true, true, false, TScriptKey::skCharacter, 'Z', 0},
        {"Alt+7", true, false, false, true, TScriptKey::skCharacter, '7', 0},
        {"Shift+F10", true, true, false, false, TScriptKey::skFunction, 0, 10},
        {"F24", true, false, false, false, TScriptKey::skFunction, 0, 24},
        {"Shift+Right", true, true, false, false, TScriptKey::skRight, 0, 0},
        {"PgDown", true, false, false, false, TScriptKey::skPageDown, 0, 0},
        {"Esc", true, false, false, false, TScriptKey::skEscape, 0, 0},
        {"Menu", true, false, false, false, TScriptKey::skMenu, 0, 0},
        // What names no key: an unknown name or modifier, a modifier alone, no key after the '+',
        // function keys outside 1 to 24, two keys.
        {"", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"Nothing", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"Meta+Z", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"Ctrl", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"Ctrl+", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"Ctrl++", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"F0", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"F25", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"F01", false, false, false, false, TScriptKey::skCharacter, 0, 0},
        {"Z+X", false, false, false, false, TScriptKey::skCharacter, 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const auto Press = ParseKeyPress(Case.Text);
        // Fatal, so a mismatch ends the whole table, and the lines below can rely on Press and
        // Known agreeing.
        ASSERT_EQ(Press.has_value(), Case.Known);
        // A correctly refused text has no value to dereference.
        if (!Press)
            continue;
        EXPECT_EQ(Press->Modifiers.Shift, Case.Shift);
        EXPECT_EQ(Press->Modifiers.Ctrl, Case.Ctrl);
        EXPECT_EQ(Press->Modifiers.Alt, Case.Alt);
        EXPECT_EQ(Press->Key, Case.Key);
        EXPECT_EQ(Press->Character, Case.Character);
        EXPECT_EQ(Press->Function, Case.Function);
    }
}

} // namespace
