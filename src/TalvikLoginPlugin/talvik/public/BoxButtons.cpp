/*
 * Looks up the message-box button captions by key in the host's locale table, gathers them in one
 * struct and hands that to the skin kit in a single call.
 */
#include "talvik/public/BoxButtons.h"

#include "talvik/public/PublicFunction.h"
#include "talvik/public/QueryService.h"

#include "skin/kit.h"

void UseBoxButtonsOfLanguage()
{
    _tagMSGBOXTEXT captions;
    // Each row points at a field of captions, so the loop below fills that struct in place.
    const struct {
        CString* caption;
        const wchar_t* key;
    } buttons[] = {
        {&captions.strOK, L"IDS_OK"},         {&captions.strCancel, L"IDS_CANCEL"}, {&captions.strAbort, L"IDS_ABORT"},
        {&captions.strRetry, L"IDS_RETRY"},   {&captions.strIgnore, L"IDS_IGNORE"}, {&captions.strYes, L"IDS_YES"},
        {&captions.strNo, L"IDS_NO"},
    };
    for (const auto& button : buttons) {
        const std::wstring text = CPublicFunction::GetLocaleString(button.key, L"XFramePlugin", g_pHost, 0);
        if (!text.empty())
            *button.caption = text.c_str();
    }
    InitMessageBoxLanguage(&captions);
}
