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

    // Makes a new directory with mode 0700 under $TMPDIR (or /tmp).
    bool MakeTempDir(std::string& dir);
    static std::string JoinPath(const std::string& dir, const char* name);
    // Creates `path` new (an existing file makes it fail) and writes the
    // file's bytes; a file only partly written is removed again.
    static bool WriteResourceToFile(const PayloadFile& file, const std::string& path, unsigned mode);
    bool ExtractWizard(const std::string& dir);
    // The runtime files: everything else in the payload, in its order,
    // stopping at the first that cannot be written.
    bool ExtractQtFiles(const std::string& dir);
    // Deletes `path` and everything below it without following symbolic
    // links; true when the directory itself was removed.
    static bool DeleteDirectoryTree(const std::string& path);

    std::string m_strTempDir;
    std::string m_strWizardPath;

private:
    std::vector<std::string> m_arguments;
};

extern CFlashmateExApp g_app;
extern uint32_t g_wizardExitCode;
