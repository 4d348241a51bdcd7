// SIPp playing one scenario on 127.0.0.1, on a UDP port of its own, as the
// registrar or far end of a test: started at construction, its exit code
// read when it has ended (0: every call of the scenario went as written).
// It runs in the test's folder, where a scenario that talks finds the
// audio it streams: caller-tone.alaw, a tone in G.711 A-law (SIPp's pcap
// play would need raw sockets, that is root). Its media ports are its own
// choice: it binds the first free pair from 6000 up, trying the next when
// one is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace clienttest {

// A UDP port on 127.0.0.1 for a SIP peer or client of this test process:
// one of a block of 100 that no other test process (nor make
// demo-client-sip) holds meanwhile, each block held by an flock on
// /tmp/talvik-sip-ports-<uid>/block-<n>.lock for the process's life, the
// blocks from 10000 to 19999, below the ports the system hands out and
// apart from the engine's media ports. A port is handed out again after
// the other 99.
uint16_t TestUdpPort();

// The scenario file `name` of tests/e2e/client/sip/.
std::string SipScenario(const std::string& name);

// How many INVITEs of one call (a call and its changes; the call with the
// most) the client has acknowledged a 2xx answer of, by the SIP stack's
// log: each CSeq counts once, however often its answer and ACK were sent.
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
