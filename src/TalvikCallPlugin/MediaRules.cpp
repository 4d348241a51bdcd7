/*
 * Holds the media decisions that need no engine object. The main one maps the engine's call type
 * and the call's present video state to a list of actions, to be carried out in their order, and
 * the state that follows. The rest reads the user's own codecs from a profile file and brings
 * rectangles and volumes into the form wanted.
 */
#include "call_logic/MediaRules.h"

#include "win32/profile.h"

#include <algorithm>

namespace calllogic {

namespace {

// ZOPH_CALL_TYPE values.
constexpr long kOnlyAudio = 1;
constexpr long kAudioVideo = 2;
constexpr long kAddVideo = 3;
constexpr long kRemoveVideo = 4;

constexpr int kNoVideo = 0;
constexpr int kVideo = 1;
constexpr int kVideoOffered = 2;

// A codec text is at most this long.
constexpr DWORD kCodecChars = 260;

std::wstring ProfileText(const std::wstring& file, const wchar_t* key)
{
    // One character more than the longest codec text, for the terminator. A longer text is cut,
    // and a missing key gives an empty one.
    wchar_t text[kCodecChars + 1] = {};
    GetPrivateProfileStringW(L"MediaCodec", key, L"", text, kCodecChars + 1, file.c_str());
    return text;
}

using enum VideoAction;
// These arrays live as long as the program, so the spans in a returned VideoPlan stay valid.
constexpr VideoAction kMismatch[] = {TraceMismatch};
constexpr VideoAction kRemovedThenRelease[] = {SendRemoved, Release};
constexpr VideoAction kReleaseThenRemoved[] = {Release, SendRemoved};
constexpr VideoAction kApply[] = {Apply};
constexpr VideoAction kAddedThenApply[] = {SendAdded, Apply};
constexpr VideoAction kRelease[] = {Release};

}  // namespace

// Only a MediaConfig of 1 switches own codecs on; otherwise both outputs stay untouched. True can
// still come with an empty codec, when its key is missing.
bool ReadOwnCodecs(const std::wstring& file, std::wstring& audioCodec, std::wstring& videoCodec)
{
    if (GetPrivateProfileIntW(L"MediaCodec", L"MediaConfig", 0, file.c_str()) != 1)
        return false;
    audioCodec = ProfileText(file, L"AudioCodec");
    videoCodec = ProfileText(file, L"VideoCodec");
    return true;
}

// For example, type 2 with video offered (2) gives SendAdded, Apply and state 1, while type 2
// without video (0) gives only TraceMismatch and stays at 0. An unknown type does nothing and
// keeps the state.
VideoPlan VideoPlanFor(long callType, int videoState)
{
    const std::span<const VideoAction> none;
    switch (callType) {
    case kOnlyAudio:
        // Video that ran is gone; a call without it stays as it is.
        if (videoState == kVideo)
            return {kRemovedThenRelease, kNoVideo};
        return {none, videoState};
    case kAudioVideo:
        if (videoState == kVideo)
            return {kApply, kVideo};
        if (videoState == kVideoOffered)
            return {kAddedThenApply, kVideo};
        // An audio call the engine negotiated with video: only told.
        return {std::span<const VideoAction>(kMismatch), videoState};
    case kAddVideo:
        return {kApply, kVideo};
    case kRemoveVideo:
        // Releases in any state, but reports the removal only if video was running.
        return {videoState == kVideo ? std::span<const VideoAction>(kReleaseThenRemoved) : kRelease, kNoVideo};
    default:
        return {none, videoState};
    }
}

// Keeps only the size, with the origin at 0,0: a rectangle from 10,20 to 330,260 gives 320 by 240.
VideoArea AreaOf(const RECT& rect)
{
    return {0, 0, rect.right - rect.left, rect.bottom - rect.top};
}

RECT RectOrZero(const RECT* rect)
{
    return rect != nullptr ? *rect : RECT{};
}

// Volumes run from 0 to 100: 120 becomes 100 and -5 becomes 0.
int ClampVolume(int volume)
{
    return std::clamp(volume, 0, 100);
}

}  // namespace calllogic
