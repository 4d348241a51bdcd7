/*
 * Keeps a table in memory: a list of numbered, named fields, and rows that each hold only the
 * values set so far, as pairs of field number and VARIANT. The COM methods run inside Guarded,
 * call Enter or EnterGetter first, and then take m_lock; the methods for the stores take the same
 * lock directly. Values are copied on the way in and on the way out, so the set owns what its rows
 * hold and frees it when it is destroyed. get_Data and put_Data accept a field only after
 * raw_AddField or DefineField has made it known.
 */
#include "row_set.h"

#include <algorithm>

namespace zoph {

namespace {

void ClearValues(std::vector<std::pair<LONG, VARIANT>>& values)
{
    for (auto& [field, value] : values)
        VariantClear(&value);
}

}  // namespace

RowSet::RowSet(Naming naming)
    : EngineObject(L"ZophRowSet", CLSID_ZophRowSet, __uuidof(IZophRowSet)), m_naming(naming)
{
}

RowSet::~RowSet()
{
    // A VARIANT has no destructor, so dropping the vectors alone would leak the strings and
    // interface references that the values hold.
    for (auto& row : m_rows)
        ClearValues(row);
}

HRESULT RowSet::FieldNumberLocked(const VARIANT& field, LONG& number) const
{
    // An integer is passed on without asking whether such a field exists, so callers follow up
    // with HasField. A name must match exactly, and the first field defined under it wins.
    switch (field.vt) {
    case VT_I2:
        number = field.iVal;
        break;
    case VT_I4:
        number = field.lVal;
        break;
    case VT_INT:
        number = field.intVal;
        break;
    case VT_BSTR:
        if (m_naming == Naming::ByNumberOrName) {
            const std::wstring name = ArgText(field.bstrVal);
            for (const Field& entry : m_fields) {
                if (entry.name == name) {
                    number = entry.number;
                    return S_OK;
                }
            }
            return Fail(E_INVALIDARG, L"no field of this name");
        }
        // Where names do not serve, a text gets the same refusal as any other wrong type.
        [[fallthrough]];
    default:
        return Fail(E_INVALIDARG, m_naming == Naming::ByNumberOrName ? L"a field is named by an integer or a text"
                                                                     : L"a field is named by an integer");
    }
    return S_OK;
}

bool RowSet::HasField(LONG number) const
{
    // Reads m_fields without locking. The callers already hold m_lock, and a std::mutex must not
    // be locked twice by one thread.
    return std::any_of(m_fields.begin(), m_fields.end(), [&](const Field& field) { return field.number == number; });
}

HRESULT RowSet::get_RowCount(LONG* count)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(count, L"get_RowCount");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        return GetOut(count, static_cast<LONG>(m_rows.size()));
    });
}

HRESULT RowSet::get_Data(LONG row, VARIANT field, VARIANT* value)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(value, L"get_Data", {ArgText(row), ValueText(field)});
        if (FAILED(hr))
            return hr;
        LONG number = 0;
        std::lock_guard<std::mutex> lock(m_lock);
        const HRESULT named = FieldNumberLocked(field, number);
        if (FAILED(named))
            return named;
        // Rows count from 0: with three rows, 0 to 2 pass while -1 and 3 are refused.
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
            return Fail(E_INVALIDARG, L"no row at this index");
        if (!HasField(number))
            return Fail(E_INVALIDARG, L"no field of this number");
        for (const auto& [at, held] : m_rows[static_cast<size_t>(row)]) {
            // VariantCopy clears its target before filling it, so value must be an initialised
            // VARIANT by now.
            if (at == number)
                return VariantCopy(value, &held);
        }
        return S_OK;  // VT_EMPTY
    });
}

HRESULT RowSet::put_Data(LONG row, VARIANT field, VARIANT value)
{
    return Guarded([&] {
        const HRESULT hr = Enter(L"put_Data", {ArgText(row), ValueText(field), ValueText(value)});
        if (FAILED(hr))
            return hr;
        LONG number = 0;
        std::lock_guard<std::mutex> lock(m_lock);
        const HRESULT named = FieldNumberLocked(field, number);
        if (FAILED(named))
            return named;
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
            return Fail(E_INVALIDARG, L"no row at this index");
        if (!HasField(number))
            return Fail(E_INVALIDARG, L"no field of this number");
        // The copy is made before the row is touched, so a value that cannot be copied leaves the
        // old one in place.
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(VariantCopy(&copy, &value)))
            return Fail(E_INVALIDARG, L"the value cannot be kept");
        auto& values = m_rows[static_cast<size_t>(row)];
        for (auto& [at, held] : values) {
            if (at == number) {
                VariantClear(&held);
                // A plain struct assignment hands the copy's contents to the row. The copy must
                // not be cleared after this, or the row would point at freed memory.
                held = copy;
                return S_OK;
            }
        }
        try {
            values.emplace_back(number, copy);
        } catch (...) {
            // The row did not take the value, so the copy is still owned here and has to be freed
            // before the exception goes on.
            VariantClear(&copy);
            throw;
        }
        return S_OK;
    });
}

HRESULT RowSet::raw_AddField(BSTR name, LONG* field)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(field, L"AddField", {ArgText(name)});
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        LONG number = 0;
        // Finds the lowest free number, as DefineField may have left gaps: with fields 0, 1 and 3
        // present the new one becomes 2, and the next one 4.
        while (HasField(number))
            ++number;
        m_fields.push_back(Field{number, ArgText(name)});
        return GetOut(field, number);
    });
}

HRESULT RowSet::raw_AddRow(LONG* row)
{
    return Guarded([&] {
        const HRESULT hr = EnterGetter(row, L"AddRow");
        if (FAILED(hr))
            return hr;
        std::lock_guard<std::mutex> lock(m_lock);
        m_rows.emplace_back();
        return GetOut(row, static_cast<LONG>(m_rows.size() - 1));
    });
}

void RowSet::DefineField(LONG field, const std::wstring& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Numbers and names are not tested for duplicates here; the caller picks them.
    m_fields.push_back(Field{field, name});
}

void RowSet::AppendRow(const std::vector<std::pair<LONG, VARIANT>>& values)
{
    std::vector<std::pair<LONG, VARIANT>> copies;
    // With the room reserved, emplace_back below cannot fail while a fresh copy is still outside
    // the vector and would leak.
    copies.reserve(values.size());
    for (const auto& [field, value] : values) {
        VARIANT copy;
        VariantInit(&copy);
        if (FAILED(VariantCopy(&copy, &value))) {
            ClearValues(copies);
            throw std::bad_alloc();
        }
        copies.emplace_back(field, copy);
    }
    std::lock_guard<std::mutex> lock(m_lock);
    try {
        m_rows.push_back(std::move(copies));
    } catch (...) {
        // A push_back that fails for want of memory has not yet moved from copies, so the values
        // are still here to be freed.
        ClearValues(copies);
        throw;
    }
}

bool RowSet::FieldNamed(const std::wstring& name, LONG& field) const
{
    // Takes the lock itself, so it must not be called from a method that already holds it.
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Field& entry : m_fields) {
        if (entry.name == name) {
            field = entry.number;
            return true;
        }
    }
    return false;
}

std::vector<VARIANT> RowSet::Column(LONG field) const
{
    std::vector<VARIANT> column;
    std::lock_guard<std::mutex> lock(m_lock);
    column.reserve(m_rows.size());
    for (const auto& row : m_rows) {
        VARIANT copy;
        VariantInit(&copy);
        for (const auto& [at, value] : row) {
            if (at == field)
                VariantCopy(&copy, &value);
        }
        // One entry for each row, in row order, so the index in the result is the row number. The
        // caller owns the copies and has to clear them.
        column.push_back(copy);
    }
    return column;
}

}  // namespace zoph
