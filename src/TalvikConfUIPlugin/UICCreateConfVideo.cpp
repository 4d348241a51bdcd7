// The create-and-run page and the outside video-conference client: the
// client's window and its events, the page telling it to leave, and the
// texts of its opening.
#include "UICCreateConfDlg.h"

#include "ConfUIPrivate.h"
#include "ConfUIResource.h"

namespace {

// The client's system event: it has left the conference.
constexpr WPARAM kClientLeft = 6;

}  // namespace

LRESULT CUICCreateConfDlg::OnVideoClientStartRun(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    // The skin kit's notices share this number: only a window is a client.
    const auto client = reinterpret_cast<HWND>(wParam);
    if (!::IsWindow(client)) {
        CONFUI_TRACE(TRACE_LEVEL_ERRO, "The video client's window is no window");
        return 0;
    }
    m_hVideoClient = client;
    m_nVideoClientRunning = 1;
    return 1;
}

LRESULT CUICCreateConfDlg::OnVideoClientSystemEvent(WPARAM wParam, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    if (wParam != kClientLeft)
        return 0;
    if (m_nVideoClientRunning == 0)
        return 1;
    if (::IsWindow(m_hVideoClient))
        ::PostMessageW(m_hVideoClient, WM_VIDEO_CLIENT_LEAVE_CONF, 0, 0);
    m_nVideoClientRunning = 0;
    m_hVideoClient = nullptr;
    SetConfInfoReadOnly(FALSE);
    CloseConference();
    EnableConfTypeAndOptions();
    return 0;
}

LRESULT CUICCreateConfDlg::OnVideoClientNote(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    return 1;
}

LRESULT CUICCreateConfDlg::OnOpenVideoClient(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    TALVIK_FUNC_TRACE();
    return 1;
}

void CUICCreateConfDlg::KeepVideoClientTexts(const std::string* texts)
{
    if (texts == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        m_strVideoClientTexts[i] = texts[i];
}

void CUICCreateConfDlg::ReleasePage()
{
    if (m_hVideoClient != nullptr && ::IsWindow(m_hVideoClient))
        ::PostMessageW(m_hVideoClient, WM_VIDEO_CLIENT_LEAVE_CONF, 0, 0);
    m_pUIPConf = nullptr;
}
