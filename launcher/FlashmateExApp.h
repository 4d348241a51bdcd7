// FlashmateEx: the wizard in a single file. It writes the wizard and the
// runtime files it carries into a fresh private directory under the user's
// temporary folder, runs the wizard there with its own arguments, waits,
// deletes the directory and ends with the wizard's exit code.
#pragma once

#include "Payload.h"

#include <cstdint>
#include <string>
#include <vector>

// The exit code of the launcher when the wizard could not be run at all.
constexpr uint32_t kWizardNotRun = 127;

class CFlashmateExApp {
public:
    // The launcher's own arguments, argument 0 included; the wizard gets them.
    void SetArguments(int argc, char** argv);

    // Does the whole job; false, always, as there is no message loop to run.
    bool InitInstance();
    // The wizard's exit code: the launcher's exit code.
    int ExitInstance();

    // Makes the private directory and writes the payload into it; true when
    // the wizard itself is there to be run.
    bool Unpack();
    void RunWizard();
    void CleanUp();

    // Makes a new directory with mode 0700 in a safe temporary folder
    // ($TMPDIR, else /tmp), after removing those that killed launchers left
    // there; both are held by descriptors from here on.
    bool MakeTempDir();
    static std::string JoinPath(const std::string& dir, const char* name);
    // Creates `name` (a path below the folder `dirFd`, '/' between its
    // folders) new, an existing file making it fail, and writes the file's
    // bytes; a file only partly written is removed again.
    static bool WriteResourceToFile(const PayloadFile& file, int dirFd, const std::string& name, unsigned mode);
    bool ExtractWizard();
    // The runtime files: everything else in the payload, in its order,
    // stopping at the first that cannot be written.
    bool ExtractQtFiles();
    // Deletes the entry `name` of the folder `parentFd` and everything below
    // it without following symbolic links; true when it is gone.
    static bool DeleteDirectoryTree(int parentFd, const std::string& name);

    // The private directory's path (for the wizard's library paths and for
    // messages) and the wizard's.
    std::string m_strTempDir;
    std::string m_strWizardPath;

private:
    std::vector<std::string> m_arguments;
    int m_tempFolderFd = -1;  // the temporary folder the directory lies in
    int m_tempDirFd = -1;     // the private directory
    int m_lockFd = -1;        // its lock, held while the launcher or the wizard runs
    std::string m_strTempDirName;
};

extern CFlashmateExApp g_app;
extern uint32_t g_wizardExitCode;
