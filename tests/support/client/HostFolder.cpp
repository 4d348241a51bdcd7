/*
 * Builds a folder laid out for the client in a fresh private directory. Modules are linked in from
 * where they were built, while locale tables, the animation and the files of an earlier run are
 * written as files of the folder's own. Link and Write do the work for the other methods, and
 * their names are relative to the folder.
 */
#include "HostFolder.h"

#include "MediaFiles.h"

#include "TestEnv.h"

#include "host/IniText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace clienttest {

std::string BuiltPlugin(const std::string& name)
{
    return std::string(PLUGIN_DIR) + "/" + name + ".so";
}

std::vector<std::pair<std::string, std::string>> EngineModules()
{
    return {{"ZophUC.so", ZOPH_UC_MODULE}, {"ZophMedia.so", ZOPH_MEDIA_MODULE}, {"ZophUSBPhone.so", ZOPH_USB_PHONE_MODULE}};
}

std::string MessageBoxModule()
{
    return XMESSAGEBOX_MODULE;
}

std::string LocaleTable(const std::string& language)
{
    return std::string(LOCALE_DIR) + "/" + language + ".ini";
}

std::wstring LocaleText(const std::string& language, const std::wstring& section, const std::string& key)
{
    const host::IniTable table = host::IniTable::Load(LocaleTable(language));
    const std::wstring* text = table.Find(section, host::Utf8ToWide(key));
    // A missing key fails the test but does not stop it: the caller goes on with an empty text.
    if (text == nullptr)
        ADD_FAILURE() << "no " << language << " text for " << key;
    return text != nullptr ? *text : std::wstring();
}

HostFolder::HostFolder(const std::string& prefix) : m_folder(testenv::MakeFreshDir(prefix)) {}

// The target should be an absolute path, since a relative one would be resolved from the folder
// that holds the link.
void HostFolder::Link(const std::string& built, const std::string& fileName) const
{
    // An existing entry is removed first, because symlink refuses a name that is taken; this lets
    // a later link replace an earlier one.
    const std::string path = Path(fileName);
    ::unlink(path.c_str());
    if (::symlink(built.c_str(), path.c_str()) != 0)
        ADD_FAILURE() << "cannot link " << built;
}

void HostFolder::LinkPlugins(const std::vector<std::string>& names) const
{
    for (const std::string& name : names)
        Link(BuiltPlugin(name), name + ".so");
}

void HostFolder::LinkEngine() const
{
    for (const auto& [fileName, built] : EngineModules())
        Link(built, fileName);
}

void HostFolder::LinkMessageBox() const
{
    Link(MessageBoxModule(), "XMessageBox.so");
}

// Copies, so a test can change a table without touching the source.
void HostFolder::CopyLocales() const
{
    for (const char* language : {"en", "he"})
        Write(std::string("locale/") + language + ".ini", testenv::ReadFile(LocaleTable(language)));
}

void HostFolder::WriteLoadingAnimation() const
{
    Write("images/login/loading.gif", TwoImageGif());
}

void HostFolder::CopyEarlierRun() const
{
    const std::filesystem::path from = EARLIER_RUN_DIR;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        // Folders are skipped because Write makes those a file needs; an empty folder is therefore
        // not carried over.
        if (entry.is_regular_file())
            Write(entry.path().lexically_relative(from).string(), testenv::ReadFile(entry.path().string()));
    }
}

void HostFolder::Write(const std::string& relative, const std::string& content) const
{
    // Makes each parent in turn: "images/login/loading.gif" needs "images" and then
    // "images/login". The result of mkdir is ignored, as a folder that already exists is the usual
    // case.
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1))
        ::mkdir(Path(relative.substr(0, slash)).c_str(), 0700);
    testenv::WriteFile(Path(relative), content);
}

std::string HostFolder::Read(const std::string& relative) const
{
    return testenv::ReadFile(Path(relative));
}

bool HostFolder::Exists(const std::string& relative) const
{
    return testenv::FileExists(Path(relative));
}

}  // namespace clienttest
