// The incoming-call pop-up's rules: which buttons a button set has and
// where they stand, what each button answers, and whether the transfer
// button is shown at all.
#pragma once

#include "win32/types.h"

#include <string>
#include <vector>

namespace callui {

// Command ids of the buttons made at run time, and of the hidden ones with
// captions of their own.
inline constexpr int kRaiseAccept = 3020;
inline constexpr int kRaiseRefuse = 3120;
inline constexpr int kRaiseTransfer = 3220;
inline constexpr int kRaiseConference = 3300;
inline constexpr int kRaiseView = 3315;
inline constexpr int kRaiseConfirm = 3329;
inline constexpr int kRaiseDecline = 3330;

// The ids a button set gives its run-time buttons; 0 where it has none.
struct RaiseBoxIds {
    int accept = 0;
    int refuse = 0;
    int transfer = 0;
    int conference = 0;
};
RaiseBoxIds RaiseBoxButtonIds(int buttonSet);

// Where one control of the pop-up stands, in client coordinates.
struct RaiseBoxPlace {
    int id;
    RECT rect;
};

// The places of the set's buttons in the client area `client` (message
// form: content type 2); controls the set does not place are not listed.
std::vector<RaiseBoxPlace> RaiseBoxPlaces(int buttonSet, int contentType, const RECT& client);

// What a button of the pop-up does: whether it hides the pop-up, what it
// hands the callback, and whether the window goes afterwards.
struct RaiseBoxAnswer {
    bool known = false;      // an id the pop-up answers
    bool hides = false;
    bool executes = false;   // calls the callback
    bool fixedCommand = false;  // 9 instead of the pop-up's command
    bool withSession = false;   // the session id, else 0
    int answerKind = 0;      // CallAnswerKind: 0 refuse, 1 accept, 2 conference, 3 transfer
    bool destroys = false;
    bool endsDialog = false; // OK: the dialog's own end
};
RaiseBoxAnswer RaiseBoxAnswerFor(int id);

// SoftType_Flag read as a number (no number = 0) above 0.
bool TransferAllowed(const std::string& softTypeFlag);

}  // namespace callui
