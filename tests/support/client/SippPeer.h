// SIPp playing one scenario on 127.0.0.1, on a UDP port of its own, as the
// registrar or far end of a test: started at construction, its exit code
// read when it has ended (0: every call of the scenario went as written).
// It runs in the test's folder, where a scenario that talks finds the
// audio it streams: caller-tone.alaw, a tone in G.711 A-law (SIPp's pcap
// play would need raw sockets, that is root).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clienttest {

// A UDP port on 127.0.0.1 that nothing holds now.
uint16_t FreeUdpPort();

// The scenario file `name` of tests/e2e/client/sip/.
std::string SipScenario(const std::string& name);

// How many of the INVITEs the client sent (a call, or a change of it) it has
// acknowledged the answer of, by the SIP stack's log.
int AcknowledgedInvites(const std::string& stackLog);

class SippPeer {
public:
    struct Options {
        std::string scenario;  // a path
        int calls = 1;  // the calls it plays before it ends
        std::vector<std::string> extra;  // more arguments (-set name value)
        std::string remote;  // "<addr>:<port>" for a scenario that calls out
        std::string folder;  // where it runs and its error trace goes ("." unless given)
    };

    explicit SippPeer(const Options& options);
    ~SippPeer();
    SippPeer(const SippPeer&) = delete;
    SippPeer& operator=(const SippPeer&) = delete;

    uint16_t Port() const { return m_port; }
    bool Started() const { return m_pid > 0; }
    // Its exit code once it has ended, waiting up to `seconds`; -1 when it
    // has not ended by then (it is killed).
    int Wait(int seconds = 60);
    // What it wrote to its error trace.
    std::string Errors() const;

private:
    uint16_t m_port = 0;
    int m_pid = -1;
    int m_status = -1;
    std::string m_errorFile;
};

}  // namespace clienttest
