/*
 * Answers name lookups from entries added at run time first and from the configuration's
 * AddressBook section next, and hands picked contacts to the caller as a cursor to walk. The
 * picking itself is a function given to the picker, which logs each pick and can be told to refuse
 * contexts. Contexts and cursors delete themselves on Release and hold a reference to the picker's
 * live count, so the picker must outlive them.
 */
#include "host/AddressBook.h"

#include "host/IniText.h"

namespace host {

namespace {

class Context : public AddrBookContext
{
public:
    explicit Context(std::atomic<int>& live) : m_live(live) { ++m_live; }
    ~Context() override { --m_live; }
    void Release() override { delete this; }
    int GetStatus() override { return 0; }

private:
    std::atomic<int>& m_live;
};

class Cursor : public AddrBookCursor
{
public:
    Cursor(std::atomic<int>& live, std::vector<Contact> contacts) : m_live(live), m_contacts(std::move(contacts))
    {
        ++m_live;
    }
    ~Cursor() override { --m_live; }
    void Release() override { delete this; }
    int GetStatus() override { return 0; }

    bool MoveFirst() override
    {
        m_current = 0;
        return !m_contacts.empty();
    }

    bool MoveNext() override
    {
        // Before MoveFirst the position is SIZE_MAX, which is not below the size, so it stays put
        // instead of wrapping to 0 and the answer is false. Past the last entry it stops at the
        // size and keeps answering false.
        if (m_current < m_contacts.size())
            ++m_current;
        return m_current < m_contacts.size();
    }

    // The pointer goes into the cursor's own contacts and is good only until Release.
    const wchar_t* GetText(int field) override
    {
        if (m_current >= m_contacts.size())
            return nullptr;
        if (field == 0)
            return m_contacts[m_current].number.c_str();
        if (field == 1)
            return m_contacts[m_current].name.c_str();
        return nullptr;
    }

private:
    std::atomic<int>& m_live;
    std::vector<Contact> m_contacts;
    size_t m_current = SIZE_MAX;  // before MoveFirst: no entry
};

}  // namespace

AddressBookService::AddressBookService(const ConfigService& config) : m_config(config) {}

int AddressBookService::FindNameByNumber(const wchar_t* number, wchar_t* buffer, int size)
{
    if (number == nullptr)
        return 0;
    std::optional<std::wstring> name;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_entries.find(number);
        if (it != m_entries.end())
            name = it->second;
    }
    if (!name)
        name = m_config.Value(L"AddressBook", number);
    if (!name)
        return 0;
    // A name too long for the buffer is cut, and the answer is still 1.
    CopyText(*name, buffer, size);
    return 1;
}

void AddressBookService::AddEntry(const std::wstring& number, const std::wstring& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries[number] = name;
}

std::vector<Contact> AddressBookService::Entries() const
{
    std::map<std::wstring, std::wstring> all;
    // Of two file entries with the same number, emplace keeps the first.
    for (auto& [number, name] : IniTable::Load(m_config.FilePath()).Section(L"AddressBook"))
        all.emplace(std::move(number), std::move(name));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Assignment, unlike emplace above, lets an added entry replace the file's name for that
        // number.
        for (const auto& [number, name] : m_entries)
            all[number] = name;
    }
    std::vector<Contact> entries;
    for (auto& [number, name] : all)
        entries.push_back({number, name});
    return entries;
}

AddressBookPicker::AddressBookPicker(PickFunction pick) : m_pick(std::move(pick)) {}

AddrBookContext* AddressBookPicker::CreateContext()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_refuseContexts)
            return nullptr;
    }
    return new Context(m_live);
}

AddrBookCursor* AddressBookPicker::PickContacts(int mode, int kind, AddrBookContext* context)
{
    // Called without the lock, since a pick may run a dialog for a long time and other calls must
    // still get through.
    std::optional<std::vector<Contact>> picked = m_pick ? m_pick(mode, kind) : std::nullopt;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A cancelled pick is logged too, with a count of 0.
        m_picks.push_back({mode, kind, context != nullptr, picked ? picked->size() : 0});
    }
    if (!picked)
        return nullptr;
    return new Cursor(m_live, std::move(*picked));
}

std::vector<AddressBookPicker::PickRecord> AddressBookPicker::Picks() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_picks;
}

void AddressBookPicker::RefuseContexts(bool on)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_refuseContexts = on;
}

int AddressBookPicker::LiveObjects() const
{
    return m_live.load();
}

}  // namespace host
