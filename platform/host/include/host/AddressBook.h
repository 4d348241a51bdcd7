// The host's address book: names by number (section [AddressBook] of
// dashboard.ini, key the number, text the name, or entries a test adds) and
// the picker through which the user chooses contacts.
#pragma once

#include "host/ConfigService.h"
#include "host/CountedService.h"
#include "talvik/public/IHostServices.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct Contact
{
    std::wstring number;
    std::wstring name;
};

class AddressBookService : public CountedService<IAddrBookService>
{
public:
    explicit AddressBookService(const ConfigService& config);

    int FindNameByNumber(const wchar_t* number, wchar_t* buffer, int size) override;

    void AddEntry(const std::wstring& number, const std::wstring& name);  // wins over the file

    // Every entry, the file's and the added ones, by number.
    std::vector<Contact> Entries() const;

private:
    const ConfigService& m_config;
    mutable std::mutex m_lock;
    std::map<std::wstring, std::wstring> m_entries;
};

// The picker: PickContacts runs `pick` (the host's picker window, modal)
// and hands back a cursor over what it gives. Contexts and cursors count
// while they live; each Release deletes one.
class AddressBookPicker : public CountedService<IAddrBookUIService>
{
public:
    // Runs the picking: the contacts chosen, or nothing for none.
    using PickFunction = std::function<std::optional<std::vector<Contact>>(int mode, int kind)>;

    explicit AddressBookPicker(PickFunction pick);

    AddrBookContext* CreateContext() override;
    AddrBookCursor* PickContacts(int mode, int kind, AddrBookContext* context) override;

    struct PickRecord
    {
        int mode;
        int kind;
        bool withContext;
        size_t picked;  // contacts handed back
    };
    std::vector<PickRecord> Picks() const;

    // Test switch: CreateContext gives NULL.
    void RefuseContexts(bool on);

    // Contexts and cursors handed out and not yet released.
    int LiveObjects() const;

private:
    PickFunction m_pick;
    mutable std::mutex m_lock;
    std::vector<PickRecord> m_picks;
    bool m_refuseContexts = false;
    std::atomic<int> m_live{0};
};

}  // namespace host
