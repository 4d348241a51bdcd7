// ZophRowSet: rows of values under numbered, named fields. A store's query
// fills one; a plug-in fills one to name records for a store.
#pragma once

#include "engine_object.h"

#include "com/object.h"

#include <mutex>

namespace zoph {

class RowSet final : public com::Object<IZophRowSet, com::SupportErrorInfo<IZophRowSet>, com::RunnableObject>,
                     public EngineObject {
public:
    // How Data names a field: by its number, or also by its name (a
    // VT_BSTR), for the stores whose callers read columns by name.
    enum class Naming { ByNumber, ByNumberOrName };

    explicit RowSet(Naming naming = Naming::ByNumber);

    HRESULT get_RowCount(LONG* count) override;
    HRESULT get_Data(LONG row, VARIANT field, VARIANT* value) override;
    HRESULT put_Data(LONG row, VARIANT field, VARIANT value) override;
    HRESULT raw_AddField(BSTR name, LONG* field) override;
    HRESULT raw_AddRow(LONG* row) override;

    // For the stores: a field of a given number, and the rows' values.
    void DefineField(LONG field, const std::wstring& name);
    // Each row's values, by field number (throws bad_alloc).
    void AppendRow(const std::vector<std::pair<LONG, VARIANT>>& values);
    // The field of that name; false when there is none.
    bool FieldNamed(const std::wstring& name, LONG& field) const;
    // A copy of each row's value of the field (VT_EMPTY where it has none).
    std::vector<VARIANT> Column(LONG field) const;

private:
    ~RowSet() override;

    struct Field {
        LONG number;
        std::wstring name;
    };
    // Takes a field argument apart: its number when it is an integer (or
    // the name of a field, where names serve); a failure (described)
    // otherwise. Under the lock.
    HRESULT FieldNumberLocked(const VARIANT& field, LONG& number) const;
    bool HasField(LONG number) const;

    const Naming m_naming;
    mutable std::mutex m_lock;
    std::vector<Field> m_fields;
    std::vector<std::vector<std::pair<LONG, VARIANT>>> m_rows;
};

}  // namespace zoph
