/*
 * Turns the text of a key, such as "Ctrl+Shift+F5", into modifiers and one key. The parser strips
 * modifiers off the front, then tries the rest as a letter or digit, as a function key and last
 * against a table of named keys; a text that fits none of them gives no value.
 */
#include "ScriptKeys.h"

#include <algorithm>
#include <cctype>

namespace Host {

namespace {

std::string KeyNameLower(std::string Text) {
    // The lambda takes unsigned char because std::tolower is undefined for a negative value, which
    // a plain char may hold for a byte above 127.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Text;
}

// The key names `key` takes, in lower case, with the spellings Qt's key sequences use as well.
struct TKeyName {
    const char* Name;
    TScriptKey Key;
};

// Names must be in lower case here, as the lookup compares them with lowered text.
constexpr TKeyName KeyNames[] = {
    {"return", TScriptKey::skReturn},   {"enter", TScriptKey::skEnter},
    {"esc", TScriptKey::skEscape},      {"escape", TScriptKey::skEscape},
    {"tab", TScriptKey::skTab},         {"backspace", TScriptKey::skBackspace},
    {"del", TScriptKey::skDelete},      {"delete", TScriptKey::skDelete},
    {"ins", TScriptKey::skInsert},      {"insert", TScriptKey::skInsert},
    {"home", TScriptKey::skHome},       {"end", TScriptKey::skEnd},
    {"pgup", TScriptKey::skPageUp},     {"pageup", TScriptKey::skPageUp},
    {"pgdown", TScriptKey::skPageDown}, {"pagedown", TScriptKey::skPageDown},
    {"left", TScriptKey::skLeft},       {"right", TScriptKey::skRight},
    {"up", TScriptKey::skUp},           {"down", TScriptKey::skDown},
    {"space", TScriptKey::skSpace},     {"menu", TScriptKey::skMenu},
};

} // namespace

std::optional<TKeyPress> ParseKeyPress(const std::string& Text) {
    TKeyPress Press;
    std::string Rest = Text;
    // Modifiers come first, each ending with '+'; what is left is the key ("Ctrl++" is no key).
    for (size_t Plus; (Plus = Rest.find('+')) != std::string::npos && Plus + 1 < Rest.size();) {
        // In "+A" the modifier is empty, matches none of the three and makes the whole text
        // invalid.
        const std::string Modifier = KeyNameLower(Rest.substr(0, Plus));
        if (Modifier == "shift")
            Press.Modifiers.Shift = true;
        else if (Modifier == "ctrl")
            Press.Modifiers.Ctrl = true;
        else if (Modifier == "alt")
            Press.Modifiers.Alt = true;
        else
            return std::nullopt;
        Rest.erase(0, Plus + 1);
    }
    const std::string Name = KeyNameLower(Rest);
    if (Name.size() == 1 && std::isalnum(static_cast<unsigned char>(Name[0]))) {
        Press.Key = TScriptKey::skCharacter;
        Press.Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Name[0])));
        return Press;
    }
    // A lone "f" was taken as a letter above. Three characters at most leave two digits, so
    // std::stoi cannot overflow.
    if (Name.size() >= 2 && Name.size() <= 3 && Name[0] == 'f' &&
        std::all_of(Name.begin() + 1, Name.end(), [](unsigned char C) { return std::isdigit(C); })) {
        const int Number = std::stoi(Name.substr(1));
        // The test for '0' refuses a leading zero: "F05" would otherwise read as F5.
        if (Number < 1 || Number > 24 || Name[1] == '0')
            return std::nullopt;
        Press.Key = TScriptKey::skFunction;
        Press.Function = Number;
        return Press;
    }
    for (const TKeyName& Key : KeyNames)
        if (Name == Key.Name) {
            Press.Key = Key.Key;
            return Press;
        }
    return std::nullopt;
}

} // namespace Host
