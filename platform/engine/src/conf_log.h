// ZophConfLog: the conference-record store of one account over one file,
// opened with the password its parameters give ("Password"). Update takes
// in the conferences the server kept for its "AccountNumber"; the store's
// events are raised on the thread that made it. Every call but Open,
// IsOpen and Params fails while the store is closed.
#pragma once

#include "attr_list.h"
#include "conf_log_file.h"
#include "engine_state.h"

#include "com/event_source.h"

namespace zoph {

class RowSet;

class ConfLog final : public com::Object<IZophConfLog, com::SupportErrorInfo<IZophConfLog>, com::RunnableObject,
                                         com::ConnectionPoints<IZophConfLogEvents>>,
                      public ParamsOwner {
public:
    ConfLog();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT raw_Open(BSTR path) override;
    HRESULT raw_Prepare(LONG timeoutMs) override;
    HRESULT raw_IsOpen(VARIANT_BOOL* open) override;
    HRESULT raw_Query(BSTR filter, BSTR column, VARIANT_BOOL ascending, LONG first, LONG count,
                      IZophRowSet** records) override;
    HRESULT raw_GetRecord(LONG id, IZophRowSet** record) override;
    HRESULT raw_GetMembers(LONG id, IZophRowSet** members) override;
    HRESULT raw_Delete(IZophRowSet* records) override;
    HRESULT raw_Clear() override;
    HRESULT raw_Commit(LONG timeoutMs) override;
    HRESULT raw_Update(LONG timeoutMs, LONG flags) override;
    HRESULT raw_Flush() override;
    HRESULT raw_Close() override;

private:
    // EnterScripted, then the failure of a closed store.
    std::optional<HRESULT> EnterOpen(const wchar_t* method, std::vector<std::wstring> args = {});
    template <typename T>
    std::optional<HRESULT> EnterOpen(T* out, const wchar_t* method, std::vector<std::wstring> args = {})
    {
        const HRESULT hr = ClearOut(out);
        if (FAILED(hr))
            return hr;
        return EnterOpen(method, std::move(args));
    }
    HRESULT StoreFailure(const StoreError& error) const;
    std::wstring ParamText(const wchar_t* name) const;
    // Rows of a layout, their columns named by text and by number.
    static Ref<RowSet> Records(const std::vector<ConfLogFile::RecordRow>& rows);
    static Ref<RowSet> MemberRows(const std::vector<ConfLogFile::MemberRow>& rows);
    void RaiseDataChange();

    EventThread m_thread;
    std::unique_ptr<ConfLogFile> m_file;
    bool m_changed = false;  // rows went since the last Commit
    LiveRegistration m_live;
};

}  // namespace zoph
