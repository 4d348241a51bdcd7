// ZophUserCfg: a settings store over one file, opened with the password its
// parameters give ("Password"; the engine has none of its own). Names and
// texts are kept as UTF-8, a number put with PutValue as that number beside
// its text. Every call but Open, IsOpen and Params fails
// while the store is closed. A failure of the file itself answers its
// ZOPH_E_STORE_ code.
#pragma once

#include "attr_list.h"
#include "settings_file.h"

namespace zoph {

class UserCfg final : public com::Object<IZophUserCfg, com::SupportErrorInfo<IZophUserCfg>, com::RunnableObject>,
                      public ParamsOwner {
public:
    UserCfg();

    HRESULT get_Params(IZophAttrList** params) override;
    HRESULT raw_Open(BSTR path) override;
    HRESULT raw_Close() override;
    HRESULT raw_IsOpen(VARIANT_BOOL* open) override;
    HRESULT raw_BeginTrans() override;
    HRESULT raw_CommitTrans() override;
    HRESULT raw_RollbackTrans() override;
    HRESULT raw_GetValueStr(BSTR name, BSTR defaultText, BSTR* text) override;
    HRESULT raw_SetValue(BSTR name, BSTR text) override;
    HRESULT raw_GetValue(BSTR name, VARIANT* value) override;
    HRESULT raw_PutValue(BSTR name, VARIANT value) override;
    HRESULT raw_InsertListItem(BSTR list, BSTR text, LONG position) override;
    HRESULT raw_DeleteListItem(BSTR list, LONG position) override;
    HRESULT raw_ClearList(BSTR list) override;
    HRESULT raw_GetListItem(BSTR list, LONG position, BSTR* text) override;
    HRESULT raw_SetListItem(BSTR list, LONG position, BSTR text) override;
    HRESULT raw_GetListCount(BSTR list, LONG* count) override;
    HRESULT raw_Flush() override;

    HRESULT Reserved8() override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT Reserved10() override { return E_NOTIMPL; }
    HRESULT Reserved17() override { return E_NOTIMPL; }
    HRESULT Reserved22() override { return E_NOTIMPL; }
    HRESULT Reserved28() override { return E_NOTIMPL; }
    HRESULT Reserved29() override { return E_NOTIMPL; }
    HRESULT Reserved31() override { return E_NOTIMPL; }
    HRESULT Reserved32() override { return E_NOTIMPL; }
    HRESULT Reserved33() override { return E_NOTIMPL; }
    HRESULT Reserved34() override { return E_NOTIMPL; }
    HRESULT Reserved35() override { return E_NOTIMPL; }
    HRESULT Reserved36() override { return E_NOTIMPL; }
    HRESULT Reserved37() override { return E_NOTIMPL; }

private:
    // Enter, then the open store or the failure of a closed one; for a
    // method with an out-parameter, the parameter checked and emptied first.
    HRESULT EnterOpen(const wchar_t* method, std::vector<std::wstring> args);
    template <typename T>
    HRESULT EnterOpen(T* out, const wchar_t* method, std::vector<std::wstring> args)
    {
        const HRESULT hr = ClearOut(out);
        return FAILED(hr) ? hr : EnterOpen(method, std::move(args));
    }
    // The file's failure as its ZOPH_E_STORE_ code, or E_FAIL.
    HRESULT StoreFailure(const StoreError& error) const;
    HRESULT PositionFailure() const;
    // A store made afresh takes what the script seeds it with.
    bool Seed(StoreError& error);

    std::unique_ptr<SettingsFile> m_file;
};

}  // namespace zoph
