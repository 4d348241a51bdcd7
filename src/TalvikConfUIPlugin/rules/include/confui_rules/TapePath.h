// The recording path the conference options take: what it may not hold,
// and how a typed path becomes the one recorded to (backslashes, drive
// colons, the .wav extension, the folder made on the way).
#pragma once

#include <functional>
#include <string>

namespace confui {

// Any of < > ? * " | makes the path unusable.
bool TapePathHasBadCharacter(const std::wstring& path);

// Every pair of backslashes as one.
std::wstring SingleBackslashes(std::wstring path);

// The path recorded to. `makeFolder` makes one folder level and answers
// whether it is there now (made, or there before); a folder that cannot
// be there is dropped from the path (a path naming only a folder becomes
// empty). An empty path stays empty.
std::wstring RewriteTapePath(const std::wstring& path, const std::function<bool(const std::wstring&)>& makeFolder);

}  // namespace confui
