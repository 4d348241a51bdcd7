#include "loginui_rules/LoginLayout.h"

namespace loginui {

std::span<const LayoutRow> LoginLayout()
{
    // Ids as the login dialog's template numbers its controls.
    static constexpr LayoutRow kRows[] = {
        {20437, {34, 34, 34}},        // number label
        {20441, {30, 30, 30}},        // number box
        {20446, {30, 30, 30}},        // clear history
        {20439, {66, 66, 66}},        // password label
        {20443, {62, 62, 62}},        // password box
        {20447, {62, 62, 62}},        // soft keyboard
        {20475, {92, kNotMoved, 92}}, // error line
        {20448, {92, 92, 122}},       // remember password
        {20450, {92, 92, 122}},       // auto login
        {20592, {119, 119, 149}},     // register page
        {20451, {119, 119, 149}},     // login
        {20583, {153, 151, 183}},     // panel folded in
        {20584, {153, 151, 183}},     // panel folded out
        {20593, {143, 143, 176}},     // panel toggle
    };
    return kRows;
}

int LayoutOffset(int id, LayoutColumn column)
{
    for (const LayoutRow& row : LoginLayout()) {
        if (row.id == id)
            return row.offset[column];
    }
    return kNotMoved;
}

int ToggleTopBelowLogin(int loginTop)
{
    // The error layout's rows: login button at 149, toggle at 176.
    return loginTop + LayoutOffset(20593, kLayoutError) - LayoutOffset(20451, kLayoutError);
}

}  // namespace loginui
