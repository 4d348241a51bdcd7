/*
 * A picture control reduced to its empty state and its teardown. Stop ends a worker through the
 * flags and the exit event; UnLoad stops first and then frees the frames. Both can be repeated,
 * which the destructor needs, since OnDestroy may already have run Stop.
 */
#include "PictureEx.h"

#include "win32/event.h"
#include "win32/handle.h"
#include "win32/kernel.h"

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CPictureEx::CPictureEx() : m_hExitEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CPictureEx::~CPictureEx()
{
    UnLoad();
    if (m_hExitEvent != nullptr)
        CloseHandle(m_hExitEvent);
    m_frames.clear();
}

void CPictureEx::Stop()
{
    m_bIsPlaying = false;
    m_bExitThread = true;
    if (m_hExitEvent != nullptr)
        SetEvent(m_hExitEvent);
    if (m_hThread != nullptr) {
        WaitForSingleObject(m_hThread, 5000);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    // The event is manual-reset, so without this it would still be signalled for a next worker.
    if (m_hExitEvent != nullptr)
        ResetEvent(m_hExitEvent);
    m_bExitThread = false;
}

void CPictureEx::UnLoad()
{
    // Ahead of the deletes, because a playing worker could be using these bitmaps.
    Stop();
    for (HBITMAP frame : m_frames)
        DeleteObject(frame);
    m_frames.clear();
    m_PictureRect = RECT{};
    m_PictureSize = SIZE{};
    m_nCurrFrame = 0;
    m_nFrameCount = 0;
    m_bLoaded = false;
    m_clrBackground = RGB(255, 255, 255);
}

void CPictureEx::OnPaint()
{
    // Validates the control; with no picture loaded there is nothing to
    // copy from the frame context.
    CPaintDC dc(this);
}

void CPictureEx::OnDestroy()
{
    Stop();
    CStatic::OnDestroy();
}
