// The ring timer's tick: while a call rings the ring file is started again
// each time it has played to its end; once none rings the tone is stopped.
// Partner of UIPCallComp.cpp.
#include "UIPCallComp.h"

#include "win32/text.h"

void CALLBACK CUIPCallComp::RingTimerProc(HWND /*window*/, UINT /*message*/, UINT_PTR /*timer*/, DWORD /*time*/)
{
    CUIPCallComp* self = Instance();
    if (self == nullptr)
        return;
    CSingleLock lock(&self->m_csRingLock, TRUE);
    CPlayTone& tone = self->m_RingTone;
    if (self->m_nRingCount > 0) {
        // Both are 0 while nothing is open, so the first tick starts it.
        if (tone.GetAudiInfo(MCI_STATUS_POSITION) == tone.GetMusicLength()) {
            tone.StopTone();
            tone.PlayTone(win32::WideFromAnsi(self->m_strRingFile).c_str(), FALSE, PLAY_SWITCH_RING);
        }
    } else if (tone.IsPlaying()) {
        tone.StopTone();
    }
}
