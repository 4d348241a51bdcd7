// The wizard's command line: only the first argument selects the mode.
#pragma once

#include <cstdint>

template <typename T>
class Singleton;

class CCommandLine {
public:
    static CCommandLine* GetInstance();
    static void ReleaseInstance();

    void Parse(int argc, char** argv);

    bool IsSilent() const { return m_bSilent; }
    int32_t IsDirectUpdate() const { return m_bDirectUpdate; }
    int32_t GetTimes() const { return m_nTimes; }
    const char* GetPassword() const { return m_szPassword; }

    CCommandLine(const CCommandLine&) = delete;
    CCommandLine& operator=(const CCommandLine&) = delete;

private:
    // The constructor is private, so the befriended Singleton can create the object while other
    // code goes through GetInstance.
    friend class Singleton<CCommandLine>;
    CCommandLine() = default;
    void SetPassword(const char* code);

    bool m_bSilent = false;
    // A number despite its prefix: 1 updates as soon as the board is checked, 0 (from /d) shows
    // the device information first.
    int32_t m_bDirectUpdate = 1;
    int32_t m_nTimes = 1;
    char m_szPassword[20] = {};
};
