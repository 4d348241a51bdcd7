// A host folder of a test's own, filled as a deployment fills it: the
// plug-ins and engine modules the build made, linked in under their file
// names, the client's locale tables, and whatever files the test writes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace clienttest {

// Where the build put a plug-in ("TalvikLoginPlugin": its .so), the
// engine's modules (each under its file name in a host folder), the message
// box module, and the client's locale table of a language ("en": its .ini).
std::string BuiltPlugin(const std::string& name);
std::vector<std::pair<std::string, std::string>> EngineModules();
std::string MessageBoxModule();
std::string LocaleTable(const std::string& language);

// A text of the client's locale table of a language; a missing one fails
// the test and is empty.
std::wstring LocaleText(const std::string& language, const std::wstring& section, const std::string& key);

class HostFolder
{
public:
    // A fresh sub-folder of the test's private directory, named after
    // `prefix` and a number no folder of the process had before.
    explicit HostFolder(const std::string& prefix = "host");

    // The folder, without a trailing "/".
    const std::string& Folder() const { return m_folder; }
    std::string Path(const std::string& relative) const { return m_folder + "/" + relative; }

    // A module under a file name of the folder, in place of one there.
    void Link(const std::string& built, const std::string& fileName) const;
    // The built plug-ins of these names, under their own names.
    void LinkPlugins(const std::vector<std::string>& names) const;
    void LinkEngine() const;
    void LinkMessageBox() const;
    // The English and Hebrew tables under locale/.
    void CopyLocales() const;
    // The login window's progress animation: a GIF of two images.
    void WriteLoadingAnimation() const;
    // What a run of the client left in its host folder before its texts
    // became UTF-8 (earlier-run/), their texts in code page 936: the
    // settings store, and the account 13800000000's config.ini and stores.
    void CopyEarlierRun() const;

    // A file under the folder, its folders made as needed.
    void Write(const std::string& relative, const std::string& content) const;
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string m_folder;
};

}  // namespace clienttest
