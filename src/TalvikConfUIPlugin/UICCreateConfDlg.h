// The create-and-run page (template 26947), a child of the conference
// window: the subject, the member numbers and the member list, Start and
// Stop. It keeps the items other modules register for its member menu,
// the id of the running conference, and the texts of the outside video
// client's opening.
#pragma once

#include "confui_rules/MenuRegistry.h"

#include "talvik/public/PluginResource.h"

#include <string>

struct ConfMemberInfo;

class CUICCreateConfDlg : public CSelfDeletingDialog
{
public:
    explicit CUICCreateConfDlg(CWnd* pParent = nullptr);
    ~CUICCreateConfDlg() override;

    // What the component asks of it.
    // Every text of the page in the current language; TRUE.
    BOOL SetLanguage();
    // Whether a conference runs; the options frame goes first.
    BOOL CheckConfRunning();
    // The id of the running conference as the page shows it: TRUE with
    // its value when the text has 1 to 9 characters.
    BOOL GetShownConfId(int* id);
    // The items other modules registered, for the member menu.
    void RegisterCallMenu(const confui::ConfMenuMap& items);
    // One member from another module; 0 taken, -1 not.
    int AddMemstoConf(const ConfMemberInfo& member);
    // The three texts of the video client's opening (NULL: none), kept.
    void KeepVideoClientTexts(const std::string* texts);
    // Before the page goes: its partners let go.
    void ReleasePage();

protected:
    BOOL OnInitDialog() override;
    // Enter and Escape do nothing on the page.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    afx_msg LRESULT OnOpenVideoClient(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int m_bConfRunning = 0;
    confui::ConfMenuMap m_mapRegisterMenu;
    std::string m_strVideoClientTexts[3];
};
