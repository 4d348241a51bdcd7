// The login dialog's picture control 20581: a static that shows a picture
// or the frames of an animated one. The login window loads none into it,
// so it stays an empty picture: it draws nothing and starts no worker.
#pragma once

#include "mfc/controls.h"
#include "mfc/gdi_objects.h"

#include <vector>

class CPictureEx : public CStatic
{
public:
    CPictureEx();
    ~CPictureEx() override;

    // Ends the playing: the flags, the exit event and a worker if one runs.
    void Stop();
    // Stop, then every picture and device context let go; an empty control.
    void UnLoad();

    bool IsPlaying() const { return m_bIsPlaying; }
    bool IsLoaded() const { return m_bLoaded; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    RECT m_PictureRect{};  // empty: the whole picture
    SIZE m_PictureSize{};
    COLORREF m_clrBackground = RGB(255, 255, 255);
    int m_nCurrFrame = 0;
    int m_nFrameCount = 0;
    bool m_bIsPlaying = false;
    bool m_bExitThread = false;
    bool m_bLoaded = false;
    HANDLE m_hThread = nullptr;
    HANDLE m_hExitEvent = nullptr;
    std::vector<HBITMAP> m_frames;
};
