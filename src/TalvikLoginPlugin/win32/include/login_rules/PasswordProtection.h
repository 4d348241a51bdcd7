// The user passwords kept in the settings store: sealed with the user's data
// protection and stored as text, "protected:" followed by the blob in
// base64. A stored password without the prefix is read as it stands (stores
// written before passwords were protected) and saved protected next time.
#pragma once

#include <optional>
#include <string>

namespace loginpwd {

inline constexpr char kProtectedPrefix[] = "protected:";

std::string Base64Encode(const std::string& bytes);
// Nothing for text that is not base64 (standard alphabet, padded).
std::optional<std::string> Base64Decode(const std::string& text);

// The stored form of a password; nothing when the platform could not seal
// it. An empty password is stored empty.
std::optional<std::string> ProtectPassword(const std::string& plain);
// Whether passwords can be sealed now: false when the user's key cannot be
// had (its file of the wrong size or mode, another user's, a link).
bool CanProtectPasswords();
// The password of a stored form: a sealed one unsealed, empty when it
// cannot be; any other text as it stands.
std::string UnprotectPassword(const std::string& stored);

}  // namespace loginpwd
