// The call-record store's file: the records of calls (missed, received,
// dialled) of the accounts it was given, on the engine's record store.
// Texts are kept as UTF-8; times as dates (days since 30 December 1899).
#pragma once

#include "record_store.h"

#include "zoph/script.h"

#include <optional>
#include <vector>

namespace zoph {

class CallLogFile final : public RecordStore {
public:
    // The fields a record has, as GetFieldName names them, and the column
    // each is kept in (the two numbers share one).
    struct Field {
        LONG id;  // ZOPH_CALL_LOG_FIELD_BASE + field
        const wchar_t* name;
        const char* column;
    };
    static const std::vector<Field>& Fields();
    static const Field* FieldById(LONG id);
    static const Field* FieldByName(std::wstring_view name);

    struct Row {
        LONG id = 0;
        LONG kind = 0;
        std::wstring number;
        DATE start = 0;
        DATE talkTime = 0;
        LONG read = 0;
    };

    // As RecordStore::OpenFile says.
    static std::unique_ptr<CallLogFile> Open(const std::string& path, const std::string& password,
                                             StoreError& error);

    // Each false leaves its reason in `error`; a failed write changes nothing.
    bool Add(const std::vector<script::CallRecord>& records, StoreError& error);
    // The records of one list and account, ordered by `field`'s column
    // (then by id the same way).
    bool Query(LONG kind, const std::wstring& account, const Field& field, bool descending, LONG offset, LONG count,
               std::vector<Row>& rows, StoreError& error);
    bool Delete(const std::vector<LONG>& ids, StoreError& error);
    // `found` false when the list has no record of that id.
    bool SetRead(LONG kind, LONG id, bool& found, StoreError& error);
    bool Clear(LONG kind, StoreError& error);

private:
    CallLogFile() = default;
};

}  // namespace zoph
