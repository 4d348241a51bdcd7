/*
 * Translates Qt's key codes and modifier flags into the runtime's virtual keys and MOD_ flags. The
 * two functions are independent and keep no changing state; a full key stroke needs both, since
 * the key's code does not carry the modifiers.
 */
#include "view/KeyMap.h"

#include "win32/messages.h"

#include <Qt>

#include <map>

namespace view {

std::optional<UINT> VirtualKeyFor(int qtKey)
{
    // Qt codes letters by their capitals, so Key_A is 0x41 whether or not Shift is held.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<UINT>(qtKey);  // the same codes as the runtime's
    // Both sets of codes run on without gaps, so the distance from F1 carries over: F5 is VK_F1 +
    // 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return static_cast<UINT>(VK_F1 + (qtKey - Qt::Key_F1));
    // Built once, at the first call. Qt reports Shift+Tab as Key_Backtab, so it maps to VK_TAB as
    // well and the Shift must come from ModifiersFor. Return and the keypad's Enter share
    // VK_RETURN.
    static const std::map<int, UINT> keys = {
        {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Escape, VK_ESCAPE},
        {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
        {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},       {Qt::Key_Left, VK_LEFT},
        {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
        {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Menu, VK_APPS},     {Qt::Key_Semicolon, VK_OEM_1},
        {Qt::Key_Equal, VK_OEM_PLUS},  {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS},
        {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},   {Qt::Key_QuoteLeft, VK_OEM_3},
        {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_BracketRight, VK_OEM_6},
        {Qt::Key_Apostrophe, VK_OEM_7},
    };
    const auto it = keys.find(qtKey);
    // A key outside the ranges and the table, such as Key_Colon, has no virtual key here; the
    // caller must handle the empty result.
    if (it == keys.end())
        return std::nullopt;
    return it->second;
}

// Each flag is tested by itself, so Ctrl+Shift gives MOD_CONTROL | MOD_SHIFT. Others, such as Qt's
// Meta or keypad flag, are dropped.
UINT ModifiersFor(unsigned qtModifiers)
{
    UINT modifiers = 0;
    if ((qtModifiers & Qt::ControlModifier) != 0)
        modifiers |= MOD_CONTROL;
    if ((qtModifiers & Qt::ShiftModifier) != 0)
        modifiers |= MOD_SHIFT;
    if ((qtModifiers & Qt::AltModifier) != 0)
        modifiers |= MOD_ALT;
    return modifiers;
}

}  // namespace view
