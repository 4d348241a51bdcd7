// Modules as the client loads them: plug-in-built shared objects side by
// side under RTLD_LOCAL, found by Windows names.
#include "Shapes.h"

#include "win32/codepage.h"
#include "win32/module.h"
#include "win32/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

using CreateThingFn = IThing* (*)();
using DestroyThingFn = void (*)(IThing*);
using SidesOfFn = int (*)(IThing*);
using GreetingFn = const char* (*)();
using ModuleHandleFn = HMODULE (*)();

// Host folder paths end in a slash, so the name is joined on directly.
std::string ModuleFile(const char* name) { return win32::HostFolder() + name + ".so"; }

// For handles from dlopen; Export does the same for an HMODULE. A missing name gives null, so a
// case that calls the result at once depends on the export being there.
template <typename Fn>
Fn Symbol(void* handle, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(handle, name));
}

template <typename Fn>
Fn Export(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

// The text is built from the returned length, so a failed call, which returns 0, gives an empty
// string. A null module asks for the program's own path.
std::wstring FileNameOf(HMODULE module)
{
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
    return std::wstring(buffer, length);
}

// Puts the executable path back however a case leaves it.
class ExecutablePathTest : public ::testing::Test {
protected:
    // The path and the environment variable belong to the process, so a value left behind would
    // reach later cases.
    void TearDown() override
    {
        win32::SetExecutablePath("");
        ::unsetenv("WIN32_EXE_PATH");
    }
};

}  // namespace

TEST(Modules, AnObjectOfOneModuleIsCastInAnotherToAnInterfaceOfAThird)
{
    // RTLD_LOCAL keeps each library's symbols from the other, which is where casts between modules
    // can fail to match their types. The case needs this flag to show that they do match.
    void* sample = ::dlopen(ModuleFile("Sample").c_str(), RTLD_NOW | RTLD_LOCAL);
    void* other = ::dlopen(ModuleFile("Other").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, sample) << ::dlerror();
    ASSERT_NE(nullptr, other) << ::dlerror();

    IThing* thing = Symbol<CreateThingFn>(sample, "CreateThing")();
    EXPECT_EQ(4, Symbol<SidesOfFn>(other, "SidesOf")(thing));
    const IShape* shape = dynamic_cast<IShape*>(thing);
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(4, shape->Sides());
    // The module that made the object also destroys it, and before it is unloaded, since the
    // object's code lives there.
    Symbol<DestroyThingFn>(sample, "DestroyThing")(thing);

    // The module's literal is UTF-8, which is the runtime's ANSI code page.
    const std::string greeting = Symbol<GreetingFn>(sample, "Greeting")();
    EXPECT_EQ("\xE4\xBC\x9A\xE8\xAE\xAE \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", greeting);
    EXPECT_EQ(static_cast<UINT>(CP_UTF8), GetACP());
    EXPECT_EQ(L"\u4F1A\u8BAE \u05E9\u05DC\u05D5\u05DD", win32::WideFromAnsi(greeting));

    ::dlclose(other);
    ::dlclose(sample);
}

TEST(Modules, LoadByFullPathFindByNameAndFree)
{
    std::wstring windowsPath = win32::WideFromUtf8(ModuleFile("Sample"));
    for (wchar_t& c : windowsPath)
        c = c == L'/' ? L'\\' : c;
    // Swaps the last three characters, ".so", for ".DLL", so loading has to map the separators,
    // the case and the extension back to the real file.
    windowsPath.replace(windowsPath.size() - 3, 3, L".DLL");

    HMODULE loaded = LoadLibraryW(windowsPath.c_str());
    ASSERT_NE(nullptr, loaded);
    // A lookup among loaded modules ignores case, a missing extension and even the folder: the
    // path under C:\elsewhere finds the module too.
    EXPECT_EQ(loaded, GetModuleHandleW(L"Sample.dll"));
    EXPECT_EQ(loaded, GetModuleHandleW(L"SAMPLE"));
    EXPECT_EQ(loaded, GetModuleHandleA("C:\\elsewhere\\sample.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"Other.dll")) << "a lookup loads nothing";
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

    EXPECT_EQ(loaded, Export<ModuleHandleFn>(loaded, "SampleModuleHandle")());
    // The reported name is the real file in the host folder, not the Windows spelling it was
    // loaded by.
    EXPECT_EQ(win32::WideFromUtf8(ModuleFile("Sample")), FileNameOf(loaded));
    EXPECT_EQ(nullptr, GetProcAddress(loaded, "NoSuchExport"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());

    // A second load is a second reference to the same module.
    EXPECT_EQ(loaded, LoadLibraryW(L"sample.dll"));
    // Two loads need two frees: the first leaves one reference and the module stays, the second
    // unloads it, and a third fails because the handle is no longer a module.
    EXPECT_TRUE(FreeLibrary(loaded));
    EXPECT_EQ(loaded, GetModuleHandleW(L"Sample.dll"));
    EXPECT_TRUE(FreeLibrary(loaded));
    EXPECT_EQ(nullptr, GetModuleHandleW(L"Sample.dll")) << "the last reference unloads it";
    EXPECT_FALSE(FreeLibrary(loaded));
}

TEST(Modules, BareNamesComeFromTheHostFolderWithoutCase)
{
    HMODULE other = LoadLibraryW(L"OTHER.DLL");
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(other, Export<ModuleHandleFn>(other, "OtherModuleHandle")());
    EXPECT_EQ(win32::WideFromUtf8(ModuleFile("Other")), FileNameOf(other));
    EXPECT_TRUE(FreeLibrary(other));

    struct Row {
        const wchar_t* name;
    };
    // A name with a folder is looked for only there when loading, so C:\nowhere\Other.dll fails
    // although the host folder has that module.
    const Row missing[] = {{L"Missing.dll"}, {L"Missing"}, {L"C:\\nowhere\\Other.dll"}, {L""}};
    for (const Row& row : missing) {
        // Cleared so that the error checked belongs to this row and not to the one before.
        SetLastError(0);
        EXPECT_EQ(nullptr, LoadLibraryW(row.name)) << row.name;
        EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError()) << row.name;
    }
}

TEST(Modules, TheProgramAndTheRuntimeAreModulesToo)
{
    EXPECT_EQ(GetModuleHandleW(nullptr), win32::ThisModule());
    EXPECT_NE(nullptr, GetModuleHandleW(L"libwin32rt.so"));
    // A function's address leads back to the module that contains it, here the runtime's own
    // library.
    EXPECT_EQ(GetModuleHandleW(L"libwin32rt.so"), win32::ModuleFromAddress(reinterpret_cast<void*>(&LoadLibraryW)));
    EXPECT_NE(win32::ThisModule(), GetModuleHandleW(L"libwin32rt.so"));
    EXPECT_EQ(nullptr, GetProcAddress(GetModuleHandleW(nullptr), "NoSuchExport"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError()) << "the program is a module";

    HMODULE never = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x1234));
    // The name is a real function, so the failure is due to the made-up handle. The error depends
    // on the call: an invalid handle here, a module not found from GetModuleFileNameW.
    EXPECT_EQ(nullptr, GetProcAddress(never, "LoadLibraryW"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    wchar_t buffer[8];
    EXPECT_EQ(0u, GetModuleFileNameW(never, buffer, 8));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
    EXPECT_FALSE(FreeLibrary(never));
}

TEST_F(ExecutablePathTest, ComesFromTheSystemTheEnvironmentOrTheHost)
{
    char self[4096];
    // readlink writes no terminator, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self));
    ASSERT_GT(length, 0);
    EXPECT_EQ(win32::WideFromUtf8(std::string(self, static_cast<size_t>(length))), FileNameOf(nullptr));

    ::setenv("WIN32_EXE_PATH", "/opt/client/dashboard-host", 1);
    // The variable wins over the system's path and takes effect although the path was already
    // asked for once. The host folder follows it.
    EXPECT_EQ(L"/opt/client/dashboard-host", FileNameOf(nullptr));
    EXPECT_EQ("/opt/client/", win32::HostFolder());

    win32::SetExecutablePath("/srv/\xE4\xBC\x9A\xE8\xAE\xAE/host");
    // The variable is still set here, so a path given by the host wins over it.
    EXPECT_EQ(L"/srv/\u4F1A\u8BAE/host", FileNameOf(nullptr));
    char ansi[MAX_PATH];
    // The narrow length counts bytes: 5 for "/srv/", 6 for the two characters of three bytes each
    // and 5 for "/host" make 16, where the wide form has 12.
    EXPECT_EQ(16u, GetModuleFileNameA(nullptr, ansi, MAX_PATH));
    EXPECT_EQ("/srv/\xE4\xBC\x9A\xE8\xAE\xAE/host", std::string(ansi));
}

TEST_F(ExecutablePathTest, ShortBuffersTakeWhatFits)
{
    win32::SetExecutablePath("/a/host");
    struct Row {
        DWORD size;
        DWORD result;
        std::wstring text;
        DWORD error;
    };
    // The path has 7 characters and needs 8 with its terminator. A size of 7 keeps 6 characters
    // and returns the size, also 7, so only the error tells the cut result from the full one.
    const Row rows[] = {
        {8, 7, L"/a/host", ERROR_SUCCESS},
        {7, 7, L"/a/hos", ERROR_INSUFFICIENT_BUFFER},
        {1, 1, L"", ERROR_INSUFFICIENT_BUFFER},
    };
    for (const Row& row : rows) {
        wchar_t buffer[16];
        // Filled with a visible character so that a terminator the call failed to write would show
        // up in the compared text.
        std::fill(std::begin(buffer), std::end(buffer), L'#');
        EXPECT_EQ(row.result, GetModuleFileNameW(nullptr, buffer, row.size)) << row.size;
        EXPECT_EQ(row.text, std::wstring(buffer)) << row.size;
        EXPECT_EQ(row.error, GetLastError()) << row.size;
    }
    EXPECT_EQ(0u, GetModuleFileNameW(nullptr, nullptr, 0));
}
