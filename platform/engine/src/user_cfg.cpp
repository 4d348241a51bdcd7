/*
 * Gives scripts a settings store backed by one SettingsFile, held in m_file; a null m_file means
 * closed. The password parameter must be set before Open, which also fills a fresh file with the
 * engine's seed before it reports success. Calls on the store then pass EnterOpen, turn their
 * texts into UTF-8, call the file and map a StoreError to an HRESULT through StoreFailure.
 * CommitTrans and RollbackTrans need a BeginTrans before them.
 */
#include "user_cfg.h"

#include "engine_state.h"

#include "win32/path.h"
#include "win32/text.h"

namespace zoph {

namespace {

// Names and texts are kept as UTF-8.
std::string StoreBytes(BSTR text) { return win32::Utf8FromWide(std::wstring_view(text, SysStringLen(text))); }

std::wstring TextFromStore(const std::string& bytes) { return win32::WideFromUtf8(bytes); }

// A value put as a number, as the file keeps it; false for a type that is
// neither text nor number.
bool NumberOf(const VARIANT& value, SettingsFile::Number& number)
{
    // The type is recorded before it is judged, so `number` means something only when the result
    // is true. Types outside the switch, by-reference variants included, are refused.
    number.vt = value.vt;
    switch (value.vt) {
    case VT_I2:
        number.integer = value.iVal;
        return true;
    case VT_I4:
        number.integer = value.lVal;
        return true;
    case VT_INT:
        number.integer = value.intVal;
        return true;
    case VT_BOOL:
        // VARIANT_TRUE is -1 and is kept as -1; NumberVariant therefore tests for non-zero, not
        // for 1.
        number.integer = value.boolVal;
        return true;
    case VT_R8:
        number.real = value.dblVal;
        return true;
    case VT_DATE:
        number.real = value.date;
        return true;
    default:
        return false;
    }
}

// The number as it was put; false for a type this engine never writes.
bool NumberVariant(const SettingsFile::Number& number, VARIANT& value)
{
    // The casts narrow back to the width the value had when NumberOf widened it, so nothing is
    // lost for a number that was put through it.
    switch (number.vt) {
    case VT_I2:
        value.iVal = static_cast<SHORT>(number.integer);
        break;
    case VT_I4:
        value.lVal = static_cast<LONG>(number.integer);
        break;
    case VT_INT:
        value.intVal = static_cast<INT>(number.integer);
        break;
    case VT_BOOL:
        value.boolVal = number.integer != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_R8:
        value.dblVal = number.real;
        break;
    case VT_DATE:
        value.date = number.real;
        break;
    default:
        return false;
    }
    // Set last, so that an unknown type leaves the caller's variant with the type it had.
    value.vt = number.vt;
    return true;
}

}  // namespace

UserCfg::UserCfg() : ParamsOwner(L"ZophUserCfg", L"ZophUserCfg.Params", CLSID_ZophUserCfg, __uuidof(IZophUserCfg))
{
}

// The fault picks the HRESULT, and the store's own text becomes the error's description.
HRESULT UserCfg::StoreFailure(const StoreError& error) const
{
    return Fail(StoreResult(error.fault), win32::WideFromUtf8(error.text));
}

HRESULT UserCfg::PositionFailure() const
{
    return Fail(E_INVALIDARG, L"the list position is out of range");
}

// Callers use m_file without a test of their own, so a failure from here must be returned before
// the file is touched. Being closed is reported as E_UNEXPECTED.
HRESULT UserCfg::EnterOpen(const wchar_t* method, std::vector<std::wstring> args)
{
    const HRESULT hr = Enter(method, std::move(args));
    if (FAILED(hr))
        return hr;
    if (m_file == nullptr)
        return Fail(E_UNEXPECTED, L"the settings store is not open");
    return S_OK;
}

HRESULT UserCfg::get_Params(IZophAttrList** params)
{
    return Guarded([&] { return ParamsOut(params); });
}

HRESULT UserCfg::raw_Open(BSTR path)
{
    return Guarded([&] {
        HRESULT hr = Enter(L"Open", {ArgText(path)});
        if (FAILED(hr))
            return hr;
        // A second Open does not replace the store in use; Close has to come first.
        if (m_file != nullptr)
            return Fail(E_UNEXPECTED, L"the settings store is open already");
        VARIANT password;
        VariantInit(&password);
        // A parameter that is set but holds VT_EMPTY counts as not given.
        if (!ParamList().Get(L"Password", password) || password.vt == VT_EMPTY)
            return Fail(E_INVALIDARG, L"no password was given in the parameter \"Password\"");
        // The text is copied out before VariantClear releases the variant that held it.
        const std::string secret = win32::Utf8FromWide(TextOf(password));
        VariantClear(&password);
        const std::string nativePath = win32::NativePath(std::wstring_view(ArgText(path)));
        if (nativePath.empty())
            return Fail(E_INVALIDARG, L"the settings store's path is not valid");
        StoreError error;
        m_file = SettingsFile::Open(nativePath, secret, error);
        if (m_file == nullptr)
            return StoreFailure(error);
        // Only a fresh file is seeded, so existing settings are not overwritten. When seeding
        // fails the file is let go: the object is closed again and a later Open is not turned away
        // as "open already".
        if (m_file->Fresh() && !Seed(error)) {
            m_file.reset();
            return StoreFailure(error);
        }
        return S_OK;
    });
}

// Writes the engine's initial values and lists as one change: either all of them are committed or
// the change is rolled back. Needs m_file to be set, as Open does just before.
bool UserCfg::Seed(StoreError& error)
{
    const Engine::StoreSeed seed = Engine::Instance().StoreSeedOf();
    if (!m_file->Begin(error))
        return false;
    auto fill = [&] {
        for (const auto& [name, text] : seed.values) {
            if (!m_file->SetValue(name, text, error))
                return false;
        }
        for (const auto& [list, items] : seed.lists) {
            if (!m_file->ClearList(list, error))
                return false;
            // The list was just cleared, so each index equals the number of items already in it
            // and every insert appends: three items go in at 0, 1 and 2.
            for (size_t i = 0; i < items.size(); ++i) {
                if (!m_file->InsertListItem(list, static_cast<long>(i), items[i], error))
                    return false;
            }
        }
        return true;
    };
    // Commit runs only when every write succeeded. A failed write and a failed commit both end in
    // the rollback, which does not take `error`, so the first failure is the one reported.
    if (fill() && m_file->Commit(error))
        return true;
    m_file->Rollback();
    return false;
}

// Closing a store that is not open is an error, not a no-op, because EnterOpen refuses it. The
// parameters stay, so the password need not be set again before the next Open.
HRESULT UserCfg::raw_Close()
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"Close", {});
        if (FAILED(hr))
            return hr;
        m_file.reset();
        return S_OK;
    });
}

HRESULT UserCfg::raw_IsOpen(VARIANT_BOOL* open)
{
    return Guarded([&] {
        // EnterGetter instead of EnterOpen: closed is a valid answer here, not a failure.
        const HRESULT hr = EnterGetter(open, L"IsOpen");
        return FAILED(hr) ? hr : GetOut(open, m_file != nullptr);
    });
}

HRESULT UserCfg::raw_BeginTrans()
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"BeginTrans", {});
        if (FAILED(hr))
            return hr;
        StoreError error;
        return m_file->Begin(error) ? S_OK : StoreFailure(error);
    });
}

HRESULT UserCfg::raw_CommitTrans()
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"CommitTrans", {});
        if (FAILED(hr))
            return hr;
        // Depth 0 means no BeginTrans is pending. The test keeps a stray commit from reaching the
        // file and gives the script a clear message.
        if (m_file->Depth() == 0)
            return Fail(E_UNEXPECTED, L"no change of the settings store is under way");
        // Filled by Commit and still intact after Rollback, so the script learns why the commit
        // failed.
        StoreError error;
        if (m_file->Commit(error))
            return S_OK;
        // A change that cannot be made whole is not made at all.
        m_file->Rollback();
        return StoreFailure(error);
    });
}

HRESULT UserCfg::raw_RollbackTrans()
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"RollbackTrans", {});
        if (FAILED(hr))
            return hr;
        if (m_file->Depth() == 0)
            return Fail(E_UNEXPECTED, L"no change of the settings store is under way");
        m_file->Rollback();
        return S_OK;
    });
}

// A missing name is no error: the default comes back with S_OK. A number stored by PutValue can be
// read here too, since its text is stored with it.
HRESULT UserCfg::raw_GetValueStr(BSTR name, BSTR defaultText, BSTR* text)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(text, L"GetValueStr", {ArgText(name), ArgText(defaultText)});
        if (FAILED(hr))
            return hr;
        std::string bytes;
        bool found = false;
        StoreError error;
        if (!m_file->GetValue(StoreBytes(name), bytes, found, error))
            return StoreFailure(error);
        return GetOut(text, found ? TextFromStore(bytes) : ArgText(defaultText));
    });
}

HRESULT UserCfg::raw_SetValue(BSTR name, BSTR text)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"SetValue", {ArgText(name), ArgText(text)});
        if (FAILED(hr))
            return hr;
        StoreError error;
        return m_file->SetValue(StoreBytes(name), StoreBytes(text), error) ? S_OK : StoreFailure(error);
    });
}

HRESULT UserCfg::raw_GetValue(BSTR name, VARIANT* value)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(value, L"GetValue", {ArgText(name)});
        if (FAILED(hr))
            return hr;
        std::string bytes;
        bool found = false;
        std::optional<SettingsFile::Number> number;
        StoreError error;
        // The number is asked for only once the name is known to exist; a failure of either call
        // leaves through the same error.
        if (!m_file->GetValue(StoreBytes(name), bytes, found, error) ||
            (found && !m_file->GetNumber(StoreBytes(name), number, error)))
            return StoreFailure(error);
        // Lets a script tell a missing name from a stored empty text, which comes back as VT_BSTR.
        if (!found)
            return S_OK;  // VT_EMPTY
        // No number beside the text means the value was stored as text.
        if (!number) {
            const std::wstring text = TextFromStore(bytes);
            // The explicit length keeps embedded null characters. The type is set only after the
            // allocation succeeded, so the caller never gets a VT_BSTR without a string to free.
            BSTR copy = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            if (copy == nullptr)
                return E_OUTOFMEMORY;
            value->vt = VT_BSTR;
            value->bstrVal = copy;
            return S_OK;
        }
        return NumberVariant(*number, *value) ? S_OK : Fail(E_FAIL, L"the store holds a number of an unknown type");
    });
}

// Keeps a number in two forms, its text and its typed value. A VT_I4 of 42 is stored as "42" and
// as the integer 42, so GetValueStr returns the text and GetValue a VT_I4 again.
HRESULT UserCfg::raw_PutValue(BSTR name, VARIANT value)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"PutValue", {ArgText(name), ValueText(value)});
        if (FAILED(hr))
            return hr;
        StoreError error;
        if (value.vt == VT_BSTR)
            return m_file->SetValue(StoreBytes(name), StoreBytes(value.bstrVal), error) ? S_OK : StoreFailure(error);
        SettingsFile::Number number;
        // Checked before the conversion to text, because VariantChangeType accepts types that
        // NumberVariant could not give back.
        if (!NumberOf(value, number))
            return Fail(E_INVALIDARG, L"the value is not a text, number, truth or date");
        VARIANT text;
        VariantInit(&text);
        if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
            return Fail(E_INVALIDARG, L"the value has no text");
        // The bytes are taken before VariantClear frees the BSTR they come from.
        const std::string bytes = StoreBytes(text.bstrVal);
        VariantClear(&text);
        return m_file->SetNumber(StoreBytes(name), bytes, number, error) ? S_OK : StoreFailure(error);
    });
}

// The position may equal the count, which appends: a list of three items takes 0 to 3. That is why
// the count is fetched first.
HRESULT UserCfg::raw_InsertListItem(BSTR list, BSTR text, LONG position)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"InsertListItem", {ArgText(list), ArgText(text), ArgText(position)});
        if (FAILED(hr))
            return hr;
        StoreError error;
        long count = 0;
        if (!m_file->ListCount(StoreBytes(list), count, error))
            return StoreFailure(error);
        if (position < 0 || position > count)
            return PositionFailure();
        return m_file->InsertListItem(StoreBytes(list), position, StoreBytes(text), error) ? S_OK
                                                                                             : StoreFailure(error);
    });
}

HRESULT UserCfg::raw_DeleteListItem(BSTR list, LONG position)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"DeleteListItem", {ArgText(list), ArgText(position)});
        if (FAILED(hr))
            return hr;
        // Only a negative position is refused here; one past the end is passed to the store, and a
        // failure there is reported with the store's own text.
        if (position < 0)
            return PositionFailure();
        StoreError error;
        return m_file->DeleteListItem(StoreBytes(list), position, error) ? S_OK : StoreFailure(error);
    });
}

HRESULT UserCfg::raw_ClearList(BSTR list)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"ClearList", {ArgText(list)});
        if (FAILED(hr))
            return hr;
        StoreError error;
        return m_file->ClearList(StoreBytes(list), error) ? S_OK : StoreFailure(error);
    });
}

HRESULT UserCfg::raw_GetListItem(BSTR list, LONG position, BSTR* text)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(text, L"GetListItem", {ArgText(list), ArgText(position)});
        if (FAILED(hr))
            return hr;
        if (position < 0)
            return PositionFailure();
        // Read into a local first, so `text` is written only when the store has delivered the
        // item.
        std::string bytes;
        StoreError error;
        if (!m_file->GetListItem(StoreBytes(list), position, bytes, error))
            return StoreFailure(error);
        return GetOut(text, TextFromStore(bytes));
    });
}

HRESULT UserCfg::raw_SetListItem(BSTR list, LONG position, BSTR text)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(L"SetListItem", {ArgText(list), ArgText(position), ArgText(text)});
        if (FAILED(hr))
            return hr;
        // The upper bound is the fixed kMaxListItems, not the list's present count, so the last
        // position let through is kMaxListItems - 1 and one beyond the current end still reaches
        // the store.
        if (position < 0 || position >= SettingsFile::kMaxListItems)
            return PositionFailure();
        StoreError error;
        return m_file->SetListItem(StoreBytes(list), position, StoreBytes(text), error) ? S_OK
                                                                                        : StoreFailure(error);
    });
}

HRESULT UserCfg::raw_GetListCount(BSTR list, LONG* count)
{
    return Guarded([&] {
        const HRESULT hr = EnterOpen(count, L"GetListCount", {ArgText(list)});
        if (FAILED(hr))
            return hr;
        // The store counts in long, which need not be the same type as LONG, hence the local and
        // the cast.
        long items = 0;
        StoreError error;
        if (!m_file->ListCount(StoreBytes(list), items, error))
            return StoreFailure(error);
        return GetOut(count, static_cast<LONG>(items));
    });
}

// Still goes through EnterOpen, so flushing a closed store fails like the other calls on it.
HRESULT UserCfg::raw_Flush()
{
    // Every write is on disk when it returns: nothing waits to be flushed.
    return Guarded([&] { return EnterOpen(L"Flush", {}); });
}

}  // namespace zoph
