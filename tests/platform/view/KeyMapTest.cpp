/*
 * Checks the two translations from Qt's keyboard values to the runtime's: a key code to a virtual
 * key, and a set of modifiers to MOD_ flags. The key check runs from one table, where an empty
 * optional marks a key that must give no virtual key.
 */
#include "view/KeyMap.h"

#include "win32/messages.h"

#include <Qt>
#include <gtest/gtest.h>

TEST(KeyMap, QtKeysAreTheRuntimesVirtualKeys)
{
    // Return and Enter share VK_RETURN, and Backtab gives plain VK_TAB.
    const std::pair<int, std::optional<UINT>> rows[] = {
        {Qt::Key_A, 'A'},          {Qt::Key_Z, 'Z'},
        {Qt::Key_0, '0'},          {Qt::Key_9, '9'},
        {Qt::Key_F1, VK_F1},       {Qt::Key_F12, VK_F12},
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Delete, VK_DELETE},
        {Qt::Key_Tab, VK_TAB},     {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Left, VK_LEFT},
        {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Minus, VK_OEM_MINUS},
        {Qt::Key_Shift, std::nullopt}, {Qt::Key_Control, std::nullopt},
        {Qt::Key_F13, std::nullopt}, {Qt::Key_unknown, std::nullopt},
    };
    for (const auto& [key, expected] : rows)
        EXPECT_EQ(expected, view::VirtualKeyFor(key)) << std::hex << key;
}

TEST(KeyMap, Modifiers)
{
    EXPECT_EQ(0u, view::ModifiersFor(Qt::NoModifier));
    EXPECT_EQ(static_cast<UINT>(MOD_CONTROL | MOD_SHIFT), view::ModifiersFor(Qt::ControlModifier | Qt::ShiftModifier));
    // The keypad flag has no MOD_ counterpart here, so Alt alone is left.
    EXPECT_EQ(static_cast<UINT>(MOD_ALT), view::ModifiersFor(Qt::AltModifier | Qt::KeypadModifier));
}
