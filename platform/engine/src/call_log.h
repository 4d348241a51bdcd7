// ZophCallLog: the call-record store of one account over one file, opened
// with the password its parameters give ("Password"). Update takes in the
// records of ended calls that wait for its "AccountNumber" and raises the
// store's events on the thread that made it. Every call but Open, IsOpen
// and Params fails while the store is closed.
#pragma once

#include "attr_list.h"
#include "call_log_file.h"
#include "engine_state.h"

#include "com/event_source.h"

namespace zoph {

class CallLog final : public com::Object<IZophCallLog, com::SupportErrorInfo<IZophCallLog>, com::RunnableObject,
                                         com::ConnectionPoints<IZophCallLogEvents>>,
                      public ParamsOwner {
public:
    CallLog();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT raw_Open(BSTR path) override;
    HRESULT raw_Close() override;
    HRESULT raw_IsOpen(VARIANT_BOOL* open) override;
    HRESULT raw_Update(LONG reserved) override;
    HRESULT raw_Commit(LONG reserved) override;
    HRESULT raw_DeleteRecords(IZophRowSet* records) override;
    HRESULT raw_SetReaded(LONG kind, LONG id) override;
    HRESULT raw_Query(LONG kind, BSTR account, BSTR orderField, LONG direction, LONG offset, LONG count,
                      IZophRowSet** records) override;
    HRESULT raw_GetFieldName(LONG field, BSTR* name) override;
    HRESULT raw_Flush() override;
    HRESULT raw_Clear(LONG kind) override;

private:
    HRESULT EnterOpen(const wchar_t* method, std::vector<std::wstring> args = {});
    template <typename T>
    HRESULT EnterOpen(T* out, const wchar_t* method, std::vector<std::wstring> args = {})
    {
        const HRESULT hr = ClearOut(out);
        return FAILED(hr) ? hr : EnterOpen(method, std::move(args));
    }
    HRESULT StoreFailure(const StoreError& error) const;
    HRESULT KindFailure() const;
    std::wstring ParamText(const wchar_t* name) const;

    EventThread m_thread;
    std::unique_ptr<CallLogFile> m_file;
    LiveRegistration m_live;
};

}  // namespace zoph
