// The settings store's file: values and lists of byte texts (UTF-8), on the
// engine's record store. A store an earlier client wrote, its texts in that
// client's code page 936, has them made UTF-8 once, when it is opened. A
// value put as a number keeps that number beside its text, in a table that
// a store gets when its first number is put, so that a store made before
// numbers were kept opens and reads unchanged. Every write is its own change, on disk when it
// returns, unless it is part of a change its caller began.
#pragma once

#include "record_store.h"

#include <optional>

namespace zoph {

class SettingsFile final : public RecordStore {
public:
    // The longest a list may become; a position at or past it is refused.
    static constexpr long kMaxListItems = 65536;

    // A number kept beside a value: its VARTYPE, and the number as an
    // integer or, for VT_R8 and VT_DATE, a real.
    struct Number {
        unsigned short vt = 0;
        long long integer = 0;
        double real = 0;
    };

    // As RecordStore::OpenFile says: NULL with the reason when the file is
    // no settings store, the password does not open it or it cannot be
    // opened.
    static std::unique_ptr<SettingsFile> Open(const std::string& path, const std::string& password,
                                              StoreError& error);

    // Each false leaves its reason in `error`.
    bool GetValue(const std::string& name, std::string& text, bool& found, StoreError& error);
    // The number kept beside the value; none for a text or a missing value.
    bool GetNumber(const std::string& name, std::optional<Number>& number, StoreError& error);
    // A text; any number kept beside the name goes.
    bool SetValue(const std::string& name, const std::string& text, StoreError& error);
    // A number and its text.
    bool SetNumber(const std::string& name, const std::string& text, const Number& number, StoreError& error);

    bool ListCount(const std::string& list, long& count, StoreError& error);
    // "" past the end.
    bool GetListItem(const std::string& list, long position, std::string& text, StoreError& error);
    // At or past the end: the list grows with empty items up to it.
    bool SetListItem(const std::string& list, long position, const std::string& text, StoreError& error);
    // 0 to the count; the items from there on move up one.
    bool InsertListItem(const std::string& list, long position, const std::string& text, StoreError& error);
    // Past the end: nothing to delete.
    bool DeleteListItem(const std::string& list, long position, StoreError& error);
    bool ClearList(const std::string& list, StoreError& error);

private:
    SettingsFile() = default;
    // Open's last phase: the texts of a store without the UTF-8 mark made
    // UTF-8 and the mark set, as one change.
    bool MakeTextsUtf8(StoreError& error);
    bool UpsertText(const std::string& name, const std::string& text, StoreError& error);

    bool m_hasNumbers = false;  // the file has its table of numbers
};

}  // namespace zoph
