// A person's steps at the client, as dashboard-host --play reads them from a
// file (UTF-8): one step per line, words separated by blanks, "#" starts a
// comment line.
//   open-login                  the login window, opened as a window
//                               plug-in opens it while nobody is logged in
//   activate <plug-in>          the window plug-in of that name activated,
//                               as the dashboard's entry for it does
//   engine <script line>        the engine applies one line of its script
//                               now (the far end of a call, for one)
//   open-join                   the conference window's join dialog,
//                               made and shown as another module asks for it
//   window <template>           the steps after it act on the shown
//                               top-level window of that dialog template
//   page <template>             the steps after it act on the shown child
//                               dialog of that template (a window's page,
//                               whose controls the window does not reach);
//                               a shot still pictures its top-level window
//   click <control>             a click on the window's control
//   double-click <control> <row>  a double click on a row of a list
//   right-click <control>       a right click on the window's control
//   right-click-row <control> <row>  a right click on a row of a list
//   close                       the window's close button
//   menu <item>                 the pop-up menu shown: its item at that
//                               place chosen (0 the first; separators
//                               count)
//   type <text>                 the text typed, to the focus window
//   press <control>             the control's command (BN_CLICKED), for a
//                               button the window keeps hidden
//   unit <panel> <command>      a click on the unit with that command of
//                               the window's button panel (a tab)
//   wait-shown <control>        until the control is shown
//   wait-hidden                 until the window is hidden
//   wait-rows <control> <count>  until the list shows that many rows
//   wait-cell <control> <row> <column> <section> <key>
//                               until that cell of the list shows the key's
//                               text of that section in the host's language
//   wait-text <control> <section> <key>
//                               until the control is shown with the key's
//                               text of that section in the host's language
//   wait-notified <code> <count>  until the host has delivered that many
//                               notifications of that code
//   wait-modal                  until a modal loop runs (a dialog, a box,
//                               a menu): the steps after it play inside
//   shot <name> [<control>...]  the window's picture as <name>.png; every
//                               text it shows (captions, list headings and
//                               cells, panel units) must be a real text (no
//                               text key, no U+FFFD, no run of "?" where
//                               letters were lost), and each control listed
//                               must show one (not be empty)
//   logout                      the login logic's Logout, as the plug-in
//                               the user logs out from asks for it
//   language <language>         the texts of locale/<language>.ini, every
//                               plug-in told (notification 1), as the
//                               dashboard's language setting does
//   exit                        the host's exit request
//   box <button>                a click on that button of the message box
//                               shown last, which must have a caption and
//                               a text
// Template, control, row, panel, command, code, count, item and button are
// decimal numbers. A control is found among all the window's descendants
// (the controls of a panel that is a child dialog too), its own children
// first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A steps file is read only when it is a regular file of at most this.
inline constexpr size_t kMaxStepsBytes = 1024 * 1024;

struct Step
{
    enum class Kind {
        OpenLogin, OpenJoin, Activate, Engine, Window, Page, Click, DoubleClick, RightClick, RightClickRow, Close,
        Menu, Unit, Type, Press, WaitShown, WaitHidden, WaitRows, WaitCell, WaitText, WaitNotified, WaitModal, Shot,
        Logout, Language, Exit, Box
    };

    Kind kind = Kind::OpenLogin;
    int number = 0;      // template, control, panel, code, item or button
    int count = 0;       // wait-notified, wait-rows; double-click, right-click-row, wait-cell: the row;
                         // unit: the command
    int column = 0;      // wait-cell
    std::string text;    // type: the text; shot: the name; activate: the plug-in; engine: the line;
                         // language: the language; wait-cell, wait-text: the key
    std::string section;  // wait-cell, wait-text
    std::vector<int> controls;  // shot: the controls that must show a text
    std::string line;    // as written, for the record
    int lineNumber = 0;
};

// Every step that reads; a line that does not is left out and described in
// `problems` ("line N: ..."). Whether every line read.
bool ParseSteps(std::string_view text, std::vector<Step>& steps, std::vector<std::string>& problems);

}  // namespace host
