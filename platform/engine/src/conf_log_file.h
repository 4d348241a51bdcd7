// The conference-record store's file: past conferences and the rows of
// their members, on the engine's record store. Texts are kept as UTF-8,
// times as dates (days since 30 December 1899); a time seeded as one that
// converts to nothing is kept as its text.
#pragma once

#include "record_store.h"

#include "zoph/script.h"

#include <functional>
#include <string_view>
#include <variant>
#include <vector>

namespace zoph {

class ConfLogFile final : public RecordStore {
public:
    // The columns of a layout, as its rows name them, and the table column
    // each is kept in.
    struct Column {
        const wchar_t* name;
        const char* sql;
    };
    static const std::vector<Column>& RecordColumns();
    static const std::vector<Column>& MemberColumns();
    // The record column of that name; NULL for none.
    static const Column* RecordColumn(std::wstring_view name);

    // A time as kept: a date, or the text of one that converts to nothing.
    using Time = std::variant<DATE, std::wstring>;
    struct RecordRow {
        LONG id = 0;
        std::wstring caller;
        Time start;
        Time duration;
        std::wstring subject;
    };
    struct MemberRow {
        LONG id = 0;
        LONG record = 0;
        std::wstring callee;
        Time join;
        Time depart;
        std::wstring cause;
    };

    // The most rows one read gives.
    static constexpr LONG kMaxRows = 65536;

    // As RecordStore::OpenFile says.
    static std::unique_ptr<ConfLogFile> Open(const std::string& path, const std::string& password,
                                             StoreError& error);

    // Each false leaves its reason in `error`; a failed write changes nothing.
    bool Add(const std::vector<script::ConfRecord>& records, StoreError& error);
    // Ordered by `column` (NULL: by id), then by id the same way.
    bool Query(const Column* column, bool ascending, LONG first, LONG count, std::vector<RecordRow>& rows,
               StoreError& error);
    bool Record(LONG id, std::vector<RecordRow>& rows, StoreError& error);
    bool Members(LONG record, std::vector<MemberRow>& rows, StoreError& error);
    // `changed`: whether any record went.
    bool Delete(const std::vector<LONG>& ids, bool& changed, StoreError& error);
    bool Clear(bool& changed, StoreError& error);

private:
    ConfLogFile() = default;
    bool SelectRecords(const std::string& sql, const std::function<void(Statement&)>& bind,
                       std::vector<RecordRow>& rows, StoreError& error);
};

}  // namespace zoph
