// Opening web addresses with the desktop's browser.
#include "win32/shell.h"

#include "win32/text.h"

#include <algorithm>
#include <atomic>
#include <cwctype>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Turns shell-execute requests into opening a web address through xdg-open and refuses other
// targets. The ANSI entry point widens its text and hands over to the wide one, which has
// ShellOpenTarget pick the address, launches it if launching is on, and appends the request with
// its outcome to a mutex-guarded list. Callers can copy or clear that list.
extern char** environ;

namespace win32 {
namespace {

struct Calls {
    std::mutex mutex;
    std::vector<ShellCall> calls;
};

Calls& TheCalls()
{
    static Calls* calls = new Calls();
    return *calls;
}

// While false, no process starts, yet an accepted address still reports success with launched
// false.
std::atomic<bool> g_launching{true};

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Strips blanks and double quotes from both ends; text made of nothing else becomes empty. In `
// "ab" ` first is 2 and last is 3, so two characters remain.
std::wstring Trim(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t\"");
    const size_t last = text.find_last_not_of(L" \t\"");
    return first == std::wstring::npos ? std::wstring() : text.substr(first, last - first + 1);
}

bool IsWebAddress(const std::wstring& text)
{
    const std::wstring lower = Lower(text);
    const bool scheme = lower.rfind(L"http://", 0) == 0 || lower.rfind(L"https://", 0) == 0;
    const bool clean = std::none_of(text.begin(), text.end(), [](wchar_t c) { return c < 0x20 || c == 0x7F; });
    return scheme && clean && text.size() > 8;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Starts xdg-open with the address as its only argument; a thread of its
// own waits for it, so that no child is left behind.
bool Launch(const std::wstring& url)
{
    const std::string address = Utf8FromWide(url);
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // No shell is involved, so characters such as & or ; reach the program unchanged. Success
    // means only that the child was started; its exit status is dropped.
    if (::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace

// Returns the address to open, or empty text for a refusal. The verb must be empty or "open" in
// any case.
std::wstring ShellOpenTarget(const std::wstring& operation, const std::wstring& file, const std::wstring& parameters)
{
    const std::wstring verb = Lower(operation);
    if (!verb.empty() && verb != L"open")
        return {};
    const std::wstring target = Trim(file);
    if (IsWebAddress(target))
        return target;
    const std::wstring argument = Trim(parameters);
    // For a file such as "view.exe" with an address as its parameters, the address alone is
    // returned; the named program is not run.
    if (EndsWith(Lower(target), L".exe") && IsWebAddress(argument))
        return argument;
    return {};
}

std::vector<ShellCall> ShellCalls()
{
    Calls& calls = TheCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    // The copy is made before the lock is released, so the caller can walk it freely.
    return calls.calls;
}

void ClearShellCalls()
{
    Calls& calls = TheCalls();
    std::lock_guard<std::mutex> lock(calls.mutex);
    calls.calls.clear();
}

void SetShellLaunching(bool launch) { g_launching = launch; }

}  // namespace win32

HINSTANCE ShellExecuteW(HWND /*hwnd*/, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR /*lpDirectory*/, INT /*nShowCmd*/)
{
    win32::ShellCall call;
    call.operation = lpOperation != nullptr ? lpOperation : L"";
    call.file = lpFile != nullptr ? lpFile : L"";
    call.parameters = lpParameters != nullptr ? lpParameters : L"";
    call.url = win32::ShellOpenTarget(call.operation, call.file, call.parameters);
    // Stands unless an address is accepted. Callers of this API take values above 32 as success,
    // hence 42 below; a failed launch keeps this error but still records the url.
    call.result = SE_ERR_FNF;
    if (!call.url.empty()) {
        call.launched = win32::g_launching && win32::Launch(call.url);
        if (call.launched || !win32::g_launching)
            call.result = 42;
    }
    {
        // The lock covers only the append, not the launch before it.
        win32::Calls& calls = win32::TheCalls();
        std::lock_guard<std::mutex> lock(calls.mutex);
        calls.calls.push_back(call);
    }
    return reinterpret_cast<HINSTANCE>(call.result);
}

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd)
{
    auto wide = [](LPCSTR text) { return text != nullptr ? win32::WideFromAnsi(text) : std::wstring(); };
    const std::wstring operation = wide(lpOperation), file = wide(lpFile), parameters = wide(lpParameters),
                       directory = wide(lpDirectory);
    // A null file arrives as empty text, which the wide call would make of null anyway.
    return ShellExecuteW(hwnd, lpOperation != nullptr ? operation.c_str() : nullptr, file.c_str(),
                         lpParameters != nullptr ? parameters.c_str() : nullptr,
                         lpDirectory != nullptr ? directory.c_str() : nullptr, nShowCmd);
}
