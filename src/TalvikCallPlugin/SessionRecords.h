// What the call component keeps per call: the session record of each call
// the engine reports, and the recording data of a conference leg.
#pragma once

#include "zoph/zoph.h"

#include "win32/types.h"

#include <cstdint>
#include <string>

// One call the component knows, by engine session id. Copying a record
// takes one more reference on its audio channel.
struct SessionBasicInfo
{
    int32_t lSessionID = -1;
    std::string strNumber;  // the remote number of an incoming call
    std::string strName;    // the remote party's display name
    // -1 unset, 0 audio only, 1 video, 2 video offered by the far end.
    int32_t nVideoState = -1;
    int32_t nReserved = -1;
    IZophAudioPtr spAudio;  // the call's audio channel, once made
    int32_t nMicVolume = 85;
    int32_t nSpeakerVolume = 85;
    intptr_t nVideoWnd1 = 0;  // own picture
    intptr_t nVideoWnd2 = 0;  // the other party's
    RECT rcVideo1 = {};
    RECT rcVideo2 = {};
    bool bAudioSend = true;       // the microphone captures
    bool bVideoParamsOk = true;   // the last video set-up worked
    bool bRingCounted = false;    // this call was counted as ringing
};

// The recording of an incoming call that is the user's own conference leg.
struct ConfTapeInfo
{
    int32_t nConfKey = -1;
    std::string strRecordName;
    int32_t nIsRecord = 0;
};
