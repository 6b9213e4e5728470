// The keys of a script's window commands: the modifiers held with a click, and a key as `key` names
// it. Plain C++, so that a front end's system layer can read it as well.
#pragma once

#include <optional>
#include <string>

namespace Host {

// The keys held down with a click, a drag or a key press.
struct TModifierKeys {
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
};

// A key as `key` names it ("Ctrl+Z", "Shift+Right", "Del"): the modifiers and one key, either a
// letter or digit (Character) or one of the named keys.
enum class TScriptKey {
    skCharacter,
    skFunction, // F1 to F24: Function holds the number
    skReturn,
    skEnter,
    skEscape,
    skTab,
    skBackspace,
    skDelete,
    skInsert,
    skHome,
    skEnd,
    skPageUp,
    skPageDown,
    skLeft,
    skRight,
    skUp,
    skDown,
    skSpace,
    skMenu,
};

struct TKeyPress {
    TModifierKeys Modifiers;
    TScriptKey Key = TScriptKey::skCharacter;
    char Character = 0; // 'A' to 'Z' or '0' to '9'
    int Function = 0;
};

// Reads a key's text; nothing when it names no key. Modifier and key names are case-insensitive.
std::optional<TKeyPress> ParseKeyPress(const std::string& Text);

} // namespace Host
