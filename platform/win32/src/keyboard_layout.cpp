/*
 * Turns a virtual key and its modifiers into the character it types on a US keyboard, and finds
 * the key and Shift state that type a given character. Both directions compute letters and look up
 * punctuation and the digit row in one shared table, so a changed row affects both. Ctrl takes a
 * path of its own that ignores Shift and Caps Lock, and the reverse search does not report it. No
 * state is kept between calls.
 */
#include "win32/keyboard_layout.h"

#include "win32/messages.h"

namespace win32 {
namespace {

struct KeyCharacters {
    UINT key;
    wchar_t plain;
    wchar_t shifted;
};

// Keys other than letters that type a character.
const KeyCharacters kKeys[] = {
    {'0', L'0', L')'},         {'1', L'1', L'!'},          {'2', L'2', L'@'},           {'3', L'3', L'#'},
    {'4', L'4', L'$'},         {'5', L'5', L'%'},          {'6', L'6', L'^'},           {'7', L'7', L'&'},
    {'8', L'8', L'*'},         {'9', L'9', L'('},          {VK_SPACE, L' ', L' '},      {VK_OEM_1, L';', L':'},
    {VK_OEM_PLUS, L'=', L'+'}, {VK_OEM_COMMA, L',', L'<'}, {VK_OEM_MINUS, L'-', L'_'},  {VK_OEM_PERIOD, L'.', L'>'},
    {VK_OEM_2, L'/', L'?'},    {VK_OEM_3, L'`', L'~'},     {VK_OEM_4, L'[', L'{'},      {VK_OEM_5, L'\\', L'|'},
    {VK_OEM_6, L']', L'}'},    {VK_OEM_7, L'\'', L'"'},    {VK_RETURN, L'\r', L'\r'},   {VK_BACK, L'\b', L'\b'},
    {VK_TAB, L'\t', L'\t'},    {VK_ESCAPE, 0x1B, 0x1B},    {VK_MULTIPLY, L'*', L'*'},   {VK_ADD, L'+', L'+'},
    {VK_SUBTRACT, L'-', L'-'}, {VK_DECIMAL, L'.', L'.'},   {VK_DIVIDE, L'/', L'/'},
};

// What Ctrl makes of the keys that still give a character with it.
wchar_t ControlCharacter(UINT key)
{
    // Letters give their place in the alphabet: Ctrl+A is 1, Ctrl+C is 3 and Ctrl+Z is 26.
    if (key >= 'A' && key <= 'Z')
        return static_cast<wchar_t>(key - 'A' + 1);
    switch (key) {
    case VK_OEM_4:
        return 0x1B;
    case VK_OEM_5:
        return 0x1C;
    case VK_OEM_6:
        return 0x1D;
    case VK_RETURN:
        // Without Ctrl the table gives a carriage return for this key instead.
        return L'\n';
    case VK_BACK:
        return 0x7F;
    case VK_ESCAPE:
        return 0x1B;
    case VK_SPACE:
        return L' ';
    default:
        // Zero means that no character is typed, as for Ctrl with a digit.
        return 0;
    }
}

}  // namespace

wchar_t CharacterForKey(UINT virtualKey, bool shift, bool control, bool capsLock)
{
    if (control)
        return ControlCharacter(virtualKey);
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        // Shift and Caps Lock cancel out, so A with both gives a small a. Caps Lock touches
        // letters alone: with it on, the 1 key still gives 1.
        const bool upper = shift != capsLock;
        return static_cast<wchar_t>(upper ? virtualKey : virtualKey - 'A' + 'a');
    }
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return static_cast<wchar_t>(L'0' + (virtualKey - VK_NUMPAD0));
    for (const KeyCharacters& key : kKeys) {
        if (key.key == virtualKey)
            return shift ? key.shifted : key.plain;
    }
    return 0;
}

bool KeyForCharacter(wchar_t character, UINT& virtualKey, bool& shift)
{
    if (character >= L'a' && character <= L'z') {
        virtualKey = static_cast<UINT>(character - L'a' + 'A');
        shift = false;
        return true;
    }
    if (character >= L'A' && character <= L'Z') {
        virtualKey = static_cast<UINT>(character);
        shift = true;
        return true;
    }
    // The first matching row wins. An asterisk is found as the shifted 8 key, and a period as
    // VK_OEM_PERIOD without Shift.
    for (const KeyCharacters& key : kKeys) {
        if (key.key >= VK_MULTIPLY && key.key <= VK_DIVIDE)
            continue;  // the main keys come first
        if (key.plain == character || key.shifted == character) {
            virtualKey = key.key;
            // Where both characters are the same, as for space, the key is reported without Shift.
            shift = key.plain != character;
            return true;
        }
    }
    // The caller's key and shift are left unchanged.
    return false;
}

}  // namespace win32
