// What the call logic decides about a call's media apart from the engine:
// the codec override of MediaCodec.ini, what a negotiation does to the
// video of a call, a picture's area as the video channel takes it, and
// the volumes' range.
#pragma once

#include "win32/types.h"

#include <span>
#include <string>

namespace calllogic {

// "MediaConfig" of [MediaCodec] in `file` exactly 1: the two codec texts
// replace the whole media set-up; each is cut at 260 characters. False for
// any other value, a value that is no number and a missing file.
bool ReadOwnCodecs(const std::wstring& file, std::wstring& audioCodec, std::wstring& videoCodec);

// What the video of a call does when the engine reports a negotiation, in
// order: the call window told that video went (with 1) or came (with 0),
// the negotiated video applied to the channel, the channel letting the
// session go, the mismatch of an incoming call's offer traced.
enum class VideoAction {
    SendRemoved,
    SendAdded,
    Apply,
    Release,
    TraceMismatch,
};

struct VideoPlan
{
    std::span<const VideoAction> actions;
    int videoState;  // the call's video state afterwards
};

// For a negotiated call type (ZOPH_CALL_TYPE 1 to 4) and the call's video
// state before (-1 unset, 0 audio only, 1 video, 2 video offered); any
// other call type leaves the video alone.
VideoPlan VideoPlanFor(long callType, int videoState);

// A caller's picture area (NULL: all zero) as (0, 0, width, height).
struct VideoArea
{
    LONG x = 0;
    LONG y = 0;
    LONG width = 0;
    LONG height = 0;

    bool operator==(const VideoArea&) const = default;
};
VideoArea AreaOf(const RECT& rect);
RECT RectOrZero(const RECT* rect);

// A volume within 0 to 100.
int ClampVolume(int volume);

}  // namespace calllogic
