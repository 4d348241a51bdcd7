// What the conference parts read of text from outside, and the documents
// the conference window writes for the conference logic, read back. The
// whole input is each document in turn: the create and join requests, the
// server settings and the login reply with the conference's servers and
// capacity, the options and an address book (whose contacts must write and
// read again to themselves). The input's lines, each as far as its first
// NUL as the window hands texts on, are the texts the window writes: a
// create request, options, a join request and an address book, each read
// back as its reader reads it to what was written; the recording path
// typed, rewritten; and a host folder and an account, made a store path
// that stays in the folder. The input's first 8 bytes are also a stored
// time, read as the history reads its rows.
#include "FuzzSupport.h"
#include "conf_logic/ConfRequests.h"
#include "conf_logic/ConfRules.h"
#include "conf_logic/LoginDocuments.h"
#include "confui_rules/ConfDocuments.h"
#include "confui_rules/TapePath.h"

#include "markup/MarkupSTL.h"
#include "win32/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The input's first lines, each cut at a NUL as a C text is.
std::vector<std::string> TextLines(const std::string& text, size_t count)
{
    std::vector<std::string> lines = fuzz::Lines(text, count);
    for (std::string& line : lines)
        line.resize(std::strlen(line.c_str()));
    return lines;
}

void ReadAsConferenceLogic(CMarkupSTL& doc, const std::string& text)
{
    conflogic::CreateRequest create;
    fuzz::Keep(static_cast<uint64_t>(conflogic::ReadCreateRequest(doc, create)));
    fuzz::Keep(create.subject + create.password + create.chairman);
    fuzz::Keep(static_cast<uint64_t>(create.members.size()));
    conflogic::JoinRequest join;
    fuzz::Keep(static_cast<uint64_t>(conflogic::ReadJoinRequest(doc, join)));
    fuzz::Keep(join.confId + join.password);

    conflogic::ConfServers servers;
    fuzz::Keep(static_cast<uint64_t>(conflogic::ReadConfServers(doc, text, servers)));
    for (const auto& [name, value] : conflogic::ConfModuleParams(servers, "13800000000", "secret"))
        fuzz::Keep(name + value);
    std::string address, port;
    fuzz::Keep(static_cast<uint64_t>(conflogic::ReadLoginServer(doc, address, port)));
    fuzz::Keep(address + port);
    int capacity = 0;
    fuzz::Keep(static_cast<uint64_t>(conflogic::ReadConfCapacity(text, capacity)) + static_cast<uint64_t>(capacity));
}

void ReadAsConferenceWindow(const CMarkupSTL& doc)
{
    for (const bool running : {false, true}) {
        confui::ConfOptionValues values;
        fuzz::Keep(static_cast<uint64_t>(confui::ReadConfOption(doc, running, values)));
        fuzz::Keep(values.password + values.chairman + values.tapePath + values.bgMusic);
    }
    const auto contacts = confui::ReadAddressBook(doc);
    if (!contacts)
        return;
    CMarkupSTL written;
    if (!confui::WriteAddressBook(written, *contacts) || confui::ReadAddressBook(written) != contacts)
        std::abort();
}

// The create request as the window builds it, read by the logic in place
// and from its text: the members typed, those left after the split.
void CreateRequestRoundTrip(const std::vector<std::string>& lines)
{
    confui::ConfRequest request;
    request.subject = lines[0];
    request.members = confui::SplitNumbers(lines[1]);
    request.password = lines[2];
    request.chairman = lines[3];
    request.bgMusic = lines[4];
    for (const std::string& number : request.members) {
        if (number.empty() || number.find(',') != std::string::npos)
            std::abort();
    }
    CMarkupSTL doc;
    if (!confui::BuildConfXML(doc, request))
        std::abort();
    const conflogic::CreateRequest expected{request.subject, request.members, request.password, request.chairman};
    CMarkupSTL again;
    if (!again.SetDoc(doc.GetDoc()))
        std::abort();
    for (CMarkupSTL* read : {&doc, &again}) {
        conflogic::CreateRequest got;
        if (!conflogic::ReadCreateRequest(*read, got) || got != expected)
            std::abort();
    }
}

void OptionsRoundTrip(const std::vector<std::string>& lines)
{
    const confui::ConfOptionValues values{lines[2], lines[3], !lines[0].empty(), lines[5], lines[4]};
    CMarkupSTL doc;
    if (!confui::WriteConfOption(doc, values))
        std::abort();
    confui::ConfOptionValues got;
    if (confui::ReadConfOption(doc, false, got) != 4 || got != values)
        std::abort();
    confui::ConfOptionValues music;
    if (confui::ReadConfOption(doc, true, music) != 1 || music.bgMusic != values.bgMusic)
        std::abort();
}

void JoinRequestRoundTrip(const std::vector<std::string>& lines)
{
    CMarkupSTL doc;
    if (!confui::WriteJoinRequest(doc, lines[0], lines[2]))
        std::abort();
    conflogic::JoinRequest got;
    const bool read = conflogic::ReadJoinRequest(doc, got);
    if (read != !lines[0].empty() || (read && got != conflogic::JoinRequest{lines[0], lines[2]}))
        std::abort();
}

void AddressBookRoundTrip(const std::vector<std::string>& lines)
{
    const std::vector<confui::Contact> contacts{{lines[0], lines[1]}, {lines[3], lines[2]}};
    CMarkupSTL doc;
    if (!confui::WriteAddressBook(doc, contacts) || confui::ReadAddressBook(doc) != contacts)
        std::abort();
}

// A recording path ends up empty, a folder (made) or a .wav file; only
// folders are made.
void TapePath(const std::string& typed, const std::string& answers)
{
    const std::wstring path = win32::WideFromAnsi(typed);
    fuzz::Keep(static_cast<uint64_t>(confui::TapePathHasBadCharacter(path)));
    size_t asked = 0;
    const std::wstring rewritten = confui::RewriteTapePath(path, [&](const std::wstring& folder) {
        if (folder.empty() || folder.back() != L'\\')
            std::abort();
        return answers.empty() || answers[asked++ % answers.size()] % 2 == 0;
    });
    const std::wstring single = confui::SingleBackslashes(path);
    const bool ok = rewritten.empty() ? single.empty() || single.back() == L'\\'
                                      : rewritten.back() == L'\\' || rewritten.ends_with(L"wav") ||
                                            rewritten.ends_with(L"WAV");
    if (!ok)
        std::abort();
    fuzz::Keep(rewritten);
}

// A store path is the folder's userdata\ and a plain file name, or nothing.
void StorePath(const std::string& folder, const std::string& account)
{
    for (const char* suffix : {conflogic::kConfLogSuffix, conflogic::kUserCfgSuffix}) {
        const std::string path = conflogic::ConfStorePath(folder, account, suffix);
        if (path.empty())
            continue;
        // The name read as the path's users read it: in the ANSI code page,
        // where a double-byte character may end in the backslash's byte.
        const std::string head = folder + "userdata\\";
        if (path.compare(0, head.size(), head) != 0 ||
            win32::WideFromAnsi(path.substr(head.size())).find_first_of(L"\\/:") != std::wstring::npos)
            std::abort();
    }
    fuzz::Keep(static_cast<uint64_t>(conflogic::IsOwnNumber(folder, account)));
    fuzz::Keep(conflogic::Parenthesized(folder, account));
    fuzz::Keep(conflogic::EngineErrorText(static_cast<long>(folder.size()), account));
    fuzz::Keep(static_cast<uint64_t>(conflogic::LeadingDecimal(account)));
}

void StoredValues(const uint8_t* data, size_t size, const std::string& text)
{
    double number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    VARIANT values[3];
    for (VARIANT& value : values)
        VariantInit(&value);
    values[0].vt = VT_R8;
    values[0].dblVal = number;
    values[1].vt = VT_DATE;
    values[1].date = number;
    const std::wstring wide = win32::WideFromAnsi(text);
    values[2].vt = VT_BSTR;
    values[2].bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    for (const VARIANT& value : values) {
        fuzz::Keep(conflogic::RecordTimeText(value));
        fuzz::Keep(conflogic::DurationText(value));
        fuzz::Keep(conflogic::CellText(value));
        fuzz::Keep(static_cast<uint64_t>(conflogic::IntegerCell(value)));
    }
    VariantClear(&values[2]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CMarkupSTL doc;
    doc.SetDoc(text);
    ReadAsConferenceLogic(doc, text);
    ReadAsConferenceWindow(doc);

    const std::vector<std::string> lines = TextLines(text, 6);
    CreateRequestRoundTrip(lines);
    OptionsRoundTrip(lines);
    JoinRequestRoundTrip(lines);
    AddressBookRoundTrip(lines);
    TapePath(lines[5], lines[4]);
    StorePath(lines[0], lines[1]);
    StoredValues(data, size, lines[0]);
    return 0;
}
