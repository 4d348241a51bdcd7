// The settings store's file: an SQLite database holding values and lists of
// byte texts (the client's code page 936), and a salted hash of the
// password it was made with. Names and texts only ever travel as bound
// parameters. Every write is its own transaction, on disk when it returns.
#pragma once

#include <memory>
#include <string>

struct sqlite3;

namespace zoph {

class SettingsFile {
public:
    // The longest a list may become; a position at or past it is refused.
    static constexpr long kMaxListItems = 65536;

    // Opens the file at `path`, or makes it (mode 0600) with `password`
    // when it does not exist or is empty. NULL with a description (which
    // never holds the password) when the file is no settings store, the
    // password does not open it or it cannot be opened.
    static std::unique_ptr<SettingsFile> Open(const std::string& path, const std::string& password,
                                              std::string& error);
    // Whether Open made the store afresh.
    bool Fresh() const { return m_fresh; }
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Each false leaves its reason in `error`.
    bool GetValue(const std::string& name, std::string& text, bool& found, std::string& error);
    bool SetValue(const std::string& name, const std::string& text, std::string& error);

    bool ListCount(const std::string& list, long& count, std::string& error);
    // "" past the end.
    bool GetListItem(const std::string& list, long position, std::string& text, std::string& error);
    // At or past the end: the list grows with empty items up to it.
    bool SetListItem(const std::string& list, long position, const std::string& text, std::string& error);
    // 0 to the count; the items from there on move up one.
    bool InsertListItem(const std::string& list, long position, const std::string& text, std::string& error);
    // Past the end: nothing to delete.
    bool DeleteListItem(const std::string& list, long position, std::string& error);
    bool ClearList(const std::string& list, std::string& error);

private:
    explicit SettingsFile(sqlite3* db) : m_db(db) {}

    bool Initialise(const std::string& password, std::string& error);
    bool CheckPassword(const std::string& password, std::string& error);
    bool Execute(const char* sql, std::string& error);
    template <typename Body>
    bool InTransaction(std::string& error, Body&& body);

    sqlite3* m_db;
    bool m_fresh = false;
};

}  // namespace zoph
