/*
 * Seals passwords for the store with the Windows data protection API and writes the sealed bytes
 * as Base64 text, and reads them back. Sealed text starts with a prefix, by which
 * UnprotectPassword tells it from text stored as it is. The two directions report failure
 * differently: sealing answers nullopt, so that the caller can act on it, while unsealing answers
 * an empty string.
 */
#include "login_rules/PasswordProtection.h"

#include "win32/dpapi.h"

#include <cstring>

namespace loginpwd {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char c)
{
    // strchr also finds the terminating zero: without this test a zero character would come out as
    // 64, beyond the range of a sextet.
    const char* found = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
    return found != nullptr ? static_cast<int>(found - kAlphabet) : -1;
}

// The output block of a DPAPI call, freed whatever happens.
struct LocalBlob
{
    // Null until the API hands out a block, so a failed call leaves the destructor nothing to
    // free.
    DATA_BLOB blob{0, nullptr};
    ~LocalBlob()
    {
        if (blob.pbData != nullptr) {
            // Unsealed passwords leave no copy behind in freed memory.
            std::memset(blob.pbData, 0, blob.cbData);
            LocalFree(blob.pbData);
        }
    }
};

}  // namespace

std::string Base64Encode(const std::string& bytes)
{
    std::string text;
    // Four characters for each group of three begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t left = bytes.size() - i;
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        const unsigned c = left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0u;
        // Missing bytes count as zero and show as "=": the single byte "M" (77) gives the sextets
        // 19 and 16, hence "TQ==".
        const unsigned group = (a << 16) | (b << 8) | c;
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += left > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        text += left > 2 ? kAlphabet[group & 63] : '=';
    }
    return text;
}

std::optional<std::string> Base64Decode(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int sextets[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the last group; anywhere else "=" goes
            // to SextetOf and is refused there.
            if (c == '=' && last && k >= 2) {
                sextets[k] = 0;
                ++padding;
                continue;
            }
            if (padding > 0)
                return std::nullopt;  // data after padding
            sextets[k] = SextetOf(c);
            if (sextets[k] < 0)
                return std::nullopt;
        }
        const unsigned group = (static_cast<unsigned>(sextets[0]) << 18) | (static_cast<unsigned>(sextets[1]) << 12) |
                               (static_cast<unsigned>(sextets[2]) << 6) | static_cast<unsigned>(sextets[3]);
        bytes += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2)
            bytes += static_cast<char>((group >> 8) & 0xFF);
        if (padding < 1)
            bytes += static_cast<char>(group & 0xFF);
    }
    return bytes;
}

std::optional<std::string> ProtectPassword(const std::string& plain)
{
    // An empty password is stored as empty text without the prefix, which UnprotectPassword
    // returns unchanged.
    if (plain.empty())
        return std::string();
    std::string copy = plain;
    DATA_BLOB in{static_cast<DWORD>(copy.size()), reinterpret_cast<BYTE*>(copy.data())};
    LocalBlob out;
    // Sealed under the current Windows user's key. With the UI forbidden the call fails where it
    // would otherwise have to prompt.
    const BOOL sealed = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob);
    std::memset(copy.data(), 0, copy.size());
    if (!sealed || out.blob.pbData == nullptr)
        return std::nullopt;
    return std::string(kProtectedPrefix) +
           Base64Encode(std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData));
}

bool CanProtectPasswords()
{
    return ProtectPassword("probe").has_value();
}

std::string UnprotectPassword(const std::string& stored)
{
    const size_t prefix = std::strlen(kProtectedPrefix);
    if (stored.compare(0, prefix, kProtectedPrefix) != 0)
        return stored;
    std::optional<std::string> blob = Base64Decode(stored.substr(prefix));
    // Damaged Base64 and a failed unsealing both look like an empty password to the caller.
    if (!blob || blob->empty())
        return std::string();
    DATA_BLOB in{static_cast<DWORD>(blob->size()), reinterpret_cast<BYTE*>(blob->data())};
    LocalBlob out;
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob) ||
        out.blob.pbData == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

}  // namespace loginpwd
