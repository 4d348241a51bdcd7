// A PassWord record as the settings store gives it back, from the input's
// text: the record read and its Pwd unsealed ("protected:", base64, then
// the sealed blob under the user's key), the input itself unsealed as a
// stored Pwd, and base64 both ways: what decodes encodes to text that
// decodes to the same bytes, and every text encodes to one that decodes
// back to it. The key is a fixed one of the fuzzer's own, so that seeds
// sealed with it reach the unsealing.
#include "FuzzSupport.h"
#include "login_rules/LoginDocuments.h"
#include "login_rules/PasswordProtection.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// $TMPDIR/fuzz-dpapi-XXXXXX/win32-dpapi/key: 32 bytes 0, 1, ... 31.
bool MakeFixedKey()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string home = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/fuzz-dpapi-XXXXXX";
    if (::mkdtemp(home.data()) == nullptr)
        std::abort();
    const std::string folder = home + "/win32-dpapi";
    if (::mkdir(folder.c_str(), 0700) != 0)
        std::abort();
    const int fd = ::open((folder + "/key").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    unsigned char key[32];
    for (unsigned i = 0; i < sizeof key; ++i)
        key[i] = static_cast<unsigned char>(i);
    if (fd < 0 || ::write(fd, key, sizeof key) != static_cast<ssize_t>(sizeof key) || ::close(fd) != 0)
        std::abort();
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool keyMade = MakeFixedKey();
    (void)keyMade;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto record = logindoc::ReadPassWordRecord(text)) {
        fuzz::Keep(loginpwd::UnprotectPassword(record->pwd));
        fuzz::Keep(record->remember);
    }
    fuzz::Keep(loginpwd::UnprotectPassword(text));
    if (const auto bytes = loginpwd::Base64Decode(text)) {
        if (loginpwd::Base64Decode(loginpwd::Base64Encode(*bytes)) != bytes)
            std::abort();
    }
    if (loginpwd::Base64Decode(loginpwd::Base64Encode(text)) != text)
        std::abort();
    return 0;
}
