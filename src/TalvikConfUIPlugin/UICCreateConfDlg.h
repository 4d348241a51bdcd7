// The create-and-run page (template 26947), a child of the conference
// window: the subject, the member numbers and the member list with each
// member's live state, the member menu, the conference type, the Options
// link, Start and Stop. It follows the conference from Start to its end
// through the events its component sends, and talks with an outside
// video-conference client by window messages.
// Split by topic: UICCreateConfDlg.cpp (the frame: creation, texts,
// layout, type, options link, lookups), UICCreateConfMembers.cpp (member
// states, the member menu and its actions), UICCreateConfAdding.cpp (the
// row writer and every way members come onto the page),
// UICCreateConfLifecycle.cpp (Start, the conference events, Stop, the
// options' values), UICCreateConfVideo.cpp (the video client). What it
// decides is in confui_rules.
#pragma once

#include "confui_rules/MenuRegistry.h"

#include "talvik/public/ConfRecords.h"
#include "talvik/public/PluginResource.h"

#include "mfc/controls.h"
#include "mfc/menu.h"
#include "skin/controls.h"

#include <string>
#include <vector>

class CMarkupSTL;
class CUICConfOptionBasicDlg;
class IUIPConf;

class CUICCreateConfDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCreateConfDlg(CWnd* pParent = nullptr);
    ~CUICCreateConfDlg() override;

    // What the component asks of it.
    // Every text of the page and its member menu in the current language;
    // TRUE.
    BOOL SetLanguage();
    // Whether a conference runs; the options frame goes first.
    BOOL CheckConfRunning();
    // The id of the running conference as the page shows it: TRUE with
    // its value when the text has 1 to 9 characters.
    BOOL GetShownConfId(int* id);
    // The items other modules registered, for the member menu.
    void RegisterCallMenu(const confui::ConfMenuMap& items);
    // Members from another module; false when they could not be written.
    bool AddMemstoConf(std::vector<ConfMemberInfo> members);
    // The three texts of the video client's opening (NULL: none), kept.
    void KeepVideoClientTexts(const std::string* texts);
    // Before the page goes: the video client told to leave, the conference
    // logic let go.
    void ReleasePage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter and Escape do nothing on the page; everything else goes by the
    // tooltips first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The frame (UICCreateConfDlg.cpp).
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnEnChangeEditCreteconfMembers();
    afx_msg void OnStnClickedStaticCreateconfOption();
    afx_msg void OnBnClickedButtonCreateconfSeltype();
    afx_msg void OnMenuCreateconfSelAudio();
    afx_msg void OnMenuCreateconfSelVideo();
    afx_msg void OnBnClickedAudio();
    afx_msg void OnBnClickedVideo();
    afx_msg LRESULT OnDefMsgNothing(WPARAM wParam, LPARAM lParam);
    // The member menu (UICCreateConfMembers.cpp).
    afx_msg void OnNMRclickListCreateconfMember(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMenuCreateconfAllowspeak();
    afx_msg void OnMenuCreateconfForbidspeak();
    afx_msg void OnMenuCreateconfKickout();
    afx_msg void OnMenuCreateconfDelete();
    afx_msg void OnMenuCreateconfRecall();
    afx_msg LRESULT OnDefMsgConfInviteResponse(WPARAM wParam, LPARAM lParam);
    // Adding members (UICCreateConfAdding.cpp).
    afx_msg void OnBnClickedButtonCreteconfAddmem();
    afx_msg void OnBnClickedButtonCreteconfChoosemem();
    afx_msg void OnMenuConf(UINT nID);
    afx_msg LRESULT OnDefMsgConfContactSelect(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfCommandFunSingle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfCommandFun(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfCommandFunDetail(WPARAM wParam, LPARAM lParam);
    // The lifecycle (UICCreateConfLifecycle.cpp).
    afx_msg void OnBnClickedButtonCreateconfStart();
    afx_msg void OnBnClickedButtonCreateconfStop();
    afx_msg LRESULT OnDefMsgCreateConfSuccess(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfChairManJoin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgChangeMemState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfMemJoin(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfMemLeave(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfActiveMeet(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfError(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfTerminate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfBGMusicList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgGetConfOptionInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDefMsgConfBasicCloseInfo(WPARAM wParam, LPARAM lParam);
    // The video client (UICCreateConfVideo.cpp).
    afx_msg LRESULT OnVideoClientStartRun(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVideoClientSystemEvent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVideoClientNote(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenVideoClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The frame (UICCreateConfDlg.cpp).
    void InitDlgData();
    // Shows and hides the controls of the idle page (0) or a conference
    // on (1) and lays the page out again; 1, or 0 when the Options link is
    // missing for a conference on.
    int SetContrlSize(int mode);
    void ClearAllCtrlInfo();
    void SetConfInfoReadOnly(BOOL readOnly);
    void EnableConfTypeAndOptions();
    void DestroyOptionDlg();
    void ChooseAudio();
    void ChooseVideo(bool focusPassword);
    // Whether a conference can take that many members: an unknown or
    // negative capacity is no limit.
    bool OverCapacity(size_t members) const;
    std::string GetUserNumFromListContrl(int row) const;
    int SearchListControlPosbyUserNum(const std::string& number) const;
    int FindMemInfoIndex(const std::string& number) const;
    int GetMemStateByNum(const std::string& number) const;
    std::string GetDisplayNameByNumber(const std::string& number) const;
    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);
    bool IsControlEnabled(int id) const;
    std::wstring ControlText(int id) const;
    void SetControlText(int id, const std::wstring& text);
    // The options frame's window, NULL without one.
    HWND OptionWindow() const;
    // The options frame told whether a conference runs, when it is there.
    void TellOptionsRunning(int running);

    // Member states and the member menu (UICCreateConfMembers.cpp).
    // The state text of a written row; wide, as the ANSI code page has no
    // letters of some languages.
    std::wstring TransferMemStateNumtoString(int state) const;
    void SetMemStateText(int row, int state);
    BOOL EnableMemberMenuByState(int state);
    BOOL SetCheckMenuSpeakState(const std::string& number);
    void InsertRegisteredItems(CMenu& popup, bool& shown);
    void SetMenuItem(UINT command, bool enabled);

    // Adding members (UICCreateConfAdding.cpp).
    // The row writer every adding path uses.
    bool InsertConfMemListCtrlData(const std::vector<ConfMemberInfo>& members);
    // A record for a number the member table does not hold yet.
    bool TakesNumber(const std::string& number) const;
    static ConfMemberInfo NewMember(const std::string& number, const std::string& name = {});
    // Whether the engine's current conference meets.
    bool ConferenceMeets() const;
    // The members of an AddressBook document (a copy is read); false when
    // the document is refused.
    bool ReadContacts(const CMarkupSTL* doc, std::vector<ConfMemberInfo>& members) const;
    // The chairman row at 0 for the number.
    void InsertChairmanRow(const std::string& number);
    // The member table's entry of the number marked chairman, its row
    // gone; a new entry when it holds none.
    void TakeChairmanEntry(const std::string& number);
    void DeleteChairmanRow();

    // The lifecycle (UICCreateConfLifecycle.cpp).
    void CloseConference();
    // The capacity tip's text (the capacity refreshed when asked), and a
    // tip shown at Start's top-left corner; false, `failure` traced, when
    // the kit could not show it.
    std::wstring CapacityTipText(bool refreshCapacity);
    bool ShowTipAtStart(const std::wstring& text, const char* failure);
    // The page empty after a conference, once per conference.
    void ResetAfterConference();
    // Start's steps 3 to 6; false when Start stops.
    bool StartConference();
    bool BuildConfXML(CMarkupSTL& doc) const;

    // The controls.
    CSkinListCtrlEx m_listMember;
    CSkinEditEx m_editMemberNum;
    CStatic m_staticSelectMem;
    CStatic m_staticOption;
    CToolTipCtrl m_toolTip;
    CString m_strMemberNum;
    CString m_strVideoPwd;

    // The partners.
    CUICConfOptionBasicDlg* m_pUICConfOptionBasicDlg = nullptr;
    IUIPConf* m_pUIPConf = nullptr;

    // The options last taken from the options frame.
    std::string m_strOptionPwd;
    std::string m_strOptionChairMan;
    std::string m_strOptionBgMusic;
    std::string m_strOptionTapePath;

    // The member menu with the items other modules registered (put in
    // once per page), and the conference-type menu.
    confui::ConfMenuMap m_mapRegisterMenu;
    bool m_bRegisterMenuInserted = false;
    CMenu m_menuMember;
    CMenu m_menuConfType;
    HIMAGELIST m_hMenuImageList = nullptr;
    HIMAGELIST m_hListImages = nullptr;

    // The conference.
    int m_bConfRunning = 0;
    std::vector<ConfMemberInfo> m_vecMemInfo;
    bool m_bChairmanRow = false;
    // Unknown until the conference logic tells it.
    int m_nConfCapacity = -1;
    int m_nConfType = 0;
    int m_nConfEndState = -1;
    int m_bTerminateHandled = 0;

    // The video client.
    HWND m_hVideoClient = nullptr;
    int m_nVideoClientRunning = 0;
    std::string m_strVideoClientTexts[3];
};
