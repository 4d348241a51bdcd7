// CryptProtectData and CryptUnprotectData over libsodium's secretbox, with a
// random key per user. The key folder and file are opened without following
// a symlink and must belong to the user alone; the key file is made under a
// temporary name and linked into place, so that two processes making it at
// once end up with one key and nobody ever reads half a key.
#include "win32/dpapi.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seals data into a blob of version byte, nonce and secretbox output, and opens such blobs again.
// Both entry points clear their output, check their input, have libsodium ready and then get the
// key through LoadKey, which opens the folder, reads the key file and mixes in the entropy. Only
// sealing may create the key. Helpers report failure by setting the last error and returning
// false, and LoadKey uses that error to decide whether to make a key. Returned buffers come from
// LocalAlloc and belong to the caller.
constexpr BYTE kBlobVersion = 1;
constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
// What a blob adds to its text: 1 version byte, 24 of nonce and 16 of authentication tag, 41 in
// all.
constexpr size_t kBlobOverhead = 1 + kNonceBytes + crypto_secretbox_MACBYTES;
constexpr const char* kKeyFileName = "key";

// The key, wiped when it goes.
struct Key {
    unsigned char bytes[kKeyBytes];
    Key() { sodium_memzero(bytes, sizeof(bytes)); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes, sizeof(bytes)); }
};

// Owns a file descriptor and closes it on every way out of a scope; copying is barred because two
// owners would close it twice. A negative value means none.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

bool SodiumReady()
{
    // sodium_init returns 1 when it has already run, so only a negative result is a failure. The
    // static runs it once, even with several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Returns false so that a caller can set the error and leave in one statement; in the BOOL
// functions it becomes FALSE.
bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

std::string ConfigHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/')  // a relative value is to be ignored
        return xdg;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.config";
    const passwd* user = ::getpwuid(::geteuid());
    if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/')
        return std::string(user->pw_dir) + "/.config";
    // An empty result means that no absolute folder was found; OpenKeyFolder turns it into
    // ERROR_PATH_NOT_FOUND.
    return std::string();
}

// Makes the missing folders of `path`, each private to the user.
void MakeFolders(const std::string& path)
{
    // Starts after the leading slash: for "/home/u/.config" it makes "/home", then "/home/u", and
    // the last call makes the whole path. Results are ignored because most parts usually exist; a
    // real failure shows when the key folder is made or opened.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

// The key folder, made when `create` and missing; it must be the user's
// and is kept at 0700.
bool OpenKeyFolder(bool create, int& folder)
{
    const std::string home = ConfigHome();
    if (home.empty())
        return Fail(ERROR_PATH_NOT_FOUND);
    const std::string path = home + "/win32-dpapi";
    if (create) {
        MakeFolders(home);
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return Fail(ERROR_ACCESS_DENIED);
    }
    folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    struct stat info {};
    // Checked through the open descriptor, so the answer is about the folder that will be used,
    // even if the path is changed meanwhile. Group and other permissions are taken away here
    // instead of being an error.
    if (::fstat(folder, &info) != 0 || info.st_uid != ::geteuid() ||
        ((info.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0)) {
        ::close(folder);
        folder = -1;
        return Fail(ERROR_ACCESS_DENIED);
    }
    return true;
}

bool ReadKeyFile(int folder, Key& key)
{
    const Descriptor file(::openat(folder, kKeyFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    struct stat info {};
    // Unlike the folder, a key file that others can access is refused, not repaired.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return Fail(ERROR_ACCESS_DENIED);
    if (info.st_size != static_cast<off_t>(kKeyBytes))
        return Fail(ERROR_INVALID_DATA);
    size_t done = 0;
    // A read may return less than asked or be interrupted, so it goes on until the key is whole.
    // End of file before that is invalid data.
    while (done < kKeyBytes) {
        const ssize_t got = ::read(file.get(), key.bytes + done, kKeyBytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return Fail(ERROR_INVALID_DATA);
        done += static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// A fresh key under a temporary name, linked to "key" unless another
// process was first; either way the folder then holds one whole key.
bool CreateKeyFile(int folder)
{
    Key fresh;
    randombytes_buf(fresh.bytes, sizeof(fresh.bytes));
    unsigned char tag[8];
    randombytes_buf(tag, sizeof(tag));
    // "key." with its terminator takes 5 bytes and the 8-byte tag 16 hex digits, 21 in all;
    // sodium_bin2hex gets the last 17, for the digits and a terminator.
    char temporary[sizeof("key.") + 2 * sizeof(tag)];
    std::strcpy(temporary, "key.");
    sodium_bin2hex(temporary + 4, sizeof(temporary) - 4, tag, sizeof(tag));

    const Descriptor file(
        ::openat(folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0)
        return Fail(ERROR_ACCESS_DENIED);
    // The key is flushed before it is linked, so the name "key" is not given to data that has yet
    // to reach the disk.
    const bool written = WriteAll(file.get(), fresh.bytes, sizeof(fresh.bytes)) && ::fsync(file.get()) == 0;
    // linkat does not replace an existing name. EEXIST means that another process has put its key
    // there, which counts as success; errno is looked at only when linkat fails.
    const bool linked = written && (::linkat(folder, temporary, folder, kKeyFileName, 0) == 0 || errno == EEXIST);
    ::unlinkat(folder, temporary, 0);
    if (!linked)
        return Fail(ERROR_ACCESS_DENIED);
    ::fsync(folder);
    return true;
}

// The user's key, made on first use when `create`; with entropy, a key
// derived from both, so that the same entropy is needed to unseal.
bool LoadKey(bool create, const DATA_BLOB* entropy, Key& key)
{
    int folderFd = -1;
    if (!OpenKeyFolder(create, folderFd))
        return false;
    // Takes over the descriptor from OpenKeyFolder, so each return below closes it.
    const Descriptor folder(folderFd);
    if (!ReadKeyFile(folder.get(), key)) {
        // Only a missing file leads to a new key. One with the wrong size, owner or permissions
        // keeps its error, since a new key could not open blobs sealed with the old one.
        if (!create || GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        // The key is read back from the file instead of taken from CreateKeyFile, because another
        // process's key may be the one that was linked.
        if (!CreateKeyFile(folder.get()) || !ReadKeyFile(folder.get(), key))
            return false;
    }
    if (entropy != nullptr && entropy->cbData > 0) {
        if (entropy->pbData == nullptr)
            return Fail(ERROR_INVALID_PARAMETER);
        Key derived;
        // A keyed hash with the user's key as its key and the entropy as its message, giving a key
        // of the same size. Null or empty entropy skips this and uses the stored key as it is.
        crypto_generichash(derived.bytes, sizeof(derived.bytes), entropy->pbData, entropy->cbData, key.bytes,
                           sizeof(key.bytes));
        std::memcpy(key.bytes, derived.bytes, sizeof(key.bytes));
    }
    return true;
}

bool ValidInput(const DATA_BLOB* blob)
{
    return blob != nullptr && (blob->cbData == 0 || blob->pbData != nullptr);
}

void Clear(DATA_BLOB* out)
{
    out->cbData = 0;
    out->pbData = nullptr;
}

}  // namespace

BOOL CryptProtectData(DATA_BLOB* pDataIn, LPCWSTR /*szDataDescr*/, DATA_BLOB* pOptionalEntropy,
                      void* /*pvReserved*/, void* /*pPromptStruct*/, DWORD /*dwFlags*/, DATA_BLOB* pDataOut)
{
    if (pDataOut == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    Clear(pDataOut);
    // Leaves room for the overhead so that the blob size stays within 0x7FFFFFFF: at most
    // 2147483606 bytes of input. ValidInput has to come first, as the second test reads through
    // the pointer.
    if (!ValidInput(pDataIn) || pDataIn->cbData > 0x7FFFFFFFu - kBlobOverhead)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!SodiumReady())
        return Fail(ERROR_GEN_FAILURE);
    Key key;
    if (!LoadKey(true, pOptionalEntropy, key))
        return FALSE;

    const size_t size = kBlobOverhead + pDataIn->cbData;
    auto* blob = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
    if (blob == nullptr)
        return FALSE;
    blob[0] = kBlobVersion;
    BYTE* nonce = blob + 1;
    // A nonce must not repeat under one key, so each call draws 24 random bytes. It is stored in
    // the blob because opening needs it again.
    randombytes_buf(nonce, kNonceBytes);
    // Empty input may come with a null pointer; this gives the cipher a valid address to read no
    // bytes from.
    static const BYTE kNothing = 0;
    crypto_secretbox_easy(nonce + kNonceBytes, pDataIn->cbData > 0 ? pDataIn->pbData : &kNothing,
                          pDataIn->cbData, nonce, key.bytes);
    pDataOut->cbData = static_cast<DWORD>(size);
    pDataOut->pbData = blob;
    // On first use the search for the key leaves ERROR_FILE_NOT_FOUND behind, which would be
    // misleading after a success.
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL CryptUnprotectData(DATA_BLOB* pDataIn, LPWSTR* ppszDataDescr, DATA_BLOB* pOptionalEntropy,
                        void* /*pvReserved*/, void* /*pPromptStruct*/, DWORD /*dwFlags*/, DATA_BLOB* pDataOut)
{
    // Cleared before any check, so that no failure leaves the caller a stale pointer to free.
    if (ppszDataDescr != nullptr)
        *ppszDataDescr = nullptr;
    if (pDataOut == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    Clear(pDataOut);
    if (!ValidInput(pDataIn))
        return Fail(ERROR_INVALID_PARAMETER);
    // The size is tested first: it makes reading the version byte valid and keeps the subtractions
    // below from wrapping. The smallest blob, 41 bytes, gives a boxSize of 16 and an empty text.
    if (pDataIn->cbData < kBlobOverhead || pDataIn->pbData[0] != kBlobVersion)
        return Fail(ERROR_INVALID_DATA);
    if (!SodiumReady())
        return Fail(ERROR_GEN_FAILURE);
    Key key;
    if (!LoadKey(false, pOptionalEntropy, key)) {
        // No key of this user's can have sealed it.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }

    const BYTE* nonce = pDataIn->pbData + 1;
    const size_t boxSize = pDataIn->cbData - 1 - kNonceBytes;
    const size_t size = boxSize - crypto_secretbox_MACBYTES;
    auto* text = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, size));
    if (text == nullptr)
        return FALSE;
    // Fails when the tag does not match, as with another key, different entropy or changed bytes.
    // The buffer is then wiped and freed, and the output stays empty.
    if (crypto_secretbox_open_easy(text, nonce + kNonceBytes, boxSize, nonce, key.bytes) != 0) {
        sodium_memzero(text, size);
        LocalFree(text);
        return Fail(ERROR_INVALID_DATA);
    }
    // Sealing does not store the description, so a caller that asks for one gets an empty string;
    // LPTR zeroes its single character. The caller owns it as well as the data.
    if (ppszDataDescr != nullptr) {
        *ppszDataDescr = static_cast<LPWSTR>(LocalAlloc(LPTR, sizeof(WCHAR)));
        if (*ppszDataDescr == nullptr) {
            sodium_memzero(text, size);
            LocalFree(text);
            return FALSE;
        }
    }
    pDataOut->cbData = static_cast<DWORD>(size);
    pDataOut->pbData = text;
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}
