/*
 * Turns a typed recording path into the one to use: doubled backslashes are reduced, colons are
 * taken out of the file name and .wav is added where the ending lacks it. Folders are made through
 * the caller's makeFolder, whose failure changes the result.
 */
#include "confui_rules/TapePath.h"

#include <algorithm>

namespace confui {

namespace {

std::wstring WithoutColons(std::wstring text)
{
    text.erase(std::remove(text.begin(), text.end(), L':'), text.end());
    return text;
}

bool EndsInWav(const std::wstring& path)
{
    return path.size() >= 3 && (path.compare(path.size() - 3, 3, L"wav") == 0 ||
                                path.compare(path.size() - 3, 3, L"WAV") == 0);
}

}  // namespace

bool TapePathHasBadCharacter(const std::wstring& path)
{
    return path.find_first_of(L"<>?*\"|") != std::wstring::npos;
}

std::wstring SingleBackslashes(std::wstring path)
{
    for (size_t at = path.find(L"\\\\"); at != std::wstring::npos; at = path.find(L"\\\\", at + 1))
        path.erase(at, 1);
    return path;
}

std::wstring RewriteTapePath(const std::wstring& typed, const std::function<bool(const std::wstring&)>& makeFolder)
{
    if (typed.empty())
        return typed;
    std::wstring path = SingleBackslashes(typed);
    const size_t last = path.rfind(L'\\');
    if (last == std::wstring::npos) {
        path = WithoutColons(path);
        // EndsInWav looks at three letters without a dot, so the dot is tested as well: "callwav"
        // becomes "callwav.wav".
        if (path.find(L'.') == std::wstring::npos || !EndsInWav(path))
            path += L".wav";
        return path;
    }
    // A path that is only a folder comes back without a file name, or empty when the folder cannot
    // be made.
    if (last == path.size() - 1)
        return makeFolder(path) ? path : std::wstring();
    std::wstring folder = path.substr(0, last + 1);
    // Only the name loses its colons; the folder needs its drive's. "D:\rec\a:b" gives
    // "D:\rec\ab.wav", or just "ab.wav" when makeFolder fails.
    const std::wstring name = WithoutColons(path.substr(last + 1));
    // A file right in a drive's root needs no folder made.
    if (path.find(L'\\') != last && !makeFolder(folder))
        folder.clear();
    path = folder + name;
    if (!EndsInWav(path))
        path += L".wav";
    return path;
}

}  // namespace confui
