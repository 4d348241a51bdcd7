// The real SIP backend's calls (partner of re_sip_backend.cpp): INVITE
// sessions with an SDP of G.711 (PCMU, PCMA) and telephone-event, hold and
// resume by re-INVITE, blind transfer by REFER, and each call's RTP: the
// audio of a WAV file (or silence) sent every 20 ms, what arrives written to
// a WAV file and, when WIN32_SOUND_DEVICE names an ALSA device, played.
#include "re_loop.h"

#include "engine_state.h"
#include "sip_text.h"

#include "win32/text.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <netinet/in.h>

namespace zoph::re {

// Defined outside this namespace block. Announce calls it inside the attach callback, so the call
// logic gets a handle made from the leg's key and not a pointer to the leg.
std::shared_ptr<SipCall> CallHandle(uint64_t key);

namespace {

constexpr uint32_t kSampleRate = 8000;
constexpr uint32_t kFrameMs = 20;
// 8000 * 20 / 1000 = 160 samples a frame. That is 160 bytes once coded as G.711, and 320 bytes as
// 16-bit samples in the WAV files.
constexpr size_t kFrameSamples = kSampleRate * kFrameMs / 1000;
// Must stay equal to the "101" that OpenMedia puts in the SDP, since SendFrame stamps key events
// with this number.
constexpr uint8_t kTelephoneEvent = 101;
// Room left at the front of each outgoing buffer: rtp_send writes the RTP header just before the
// buffer's position, so the payload has to start this far in.
constexpr size_t kRtpRoom = RTP_HEADER_SIZE;

std::string Utf8(const std::wstring& text)
{
    return win32::Utf8FromWide(text);
}

std::wstring Wide(const struct pl& text)
{
    return win32::WideFromUtf8(std::string_view(text.p != nullptr ? text.p : "", text.l));
}

}  // namespace

// The speakers, when WIN32_SOUND_DEVICE names an ALSA device.
class Speaker {
public:
    Speaker()
    {
        const char* device = std::getenv("WIN32_SOUND_DEVICE");
        if (device == nullptr || *device == '\0')
            return;
        // Opened non-blocking because Play runs inside libre's receive handler: waiting for the
        // sound card there would hold up the timers and signalling of all calls on the loop.
        if (snd_pcm_open(&m_pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            m_pcm = nullptr;
            return;
        }
        // Mono 16-bit at 8 kHz, which is what Received decodes to; ALSA may resample for the
        // device. The last argument is the latency in microseconds, 0.2 s here.
        if (snd_pcm_set_params(m_pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                               200000) < 0) {
            snd_pcm_close(m_pcm);
            m_pcm = nullptr;
        }
    }
    ~Speaker()
    {
        if (m_pcm != nullptr)
            snd_pcm_close(m_pcm);
    }
    // The object owns the PCM handle, and a copy would close it a second time.
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;

    // Does nothing without a device, so callers need not ask. A frame the device has no room for
    // is dropped; after an underrun (-EPIPE) the stream is prepared again and playing goes on with
    // the next frame.
    void Play(const int16_t* samples, size_t count)
    {
        if (m_pcm == nullptr)
            return;
        if (snd_pcm_writei(m_pcm, samples, count) == -EPIPE)
            snd_pcm_prepare(m_pcm);  // fell behind: start again
    }

private:
    snd_pcm_t* m_pcm = nullptr;
};


namespace {

// Calls leg.peer without testing it, so the leg must have its peer by then: PlaceCall sets it
// before anything can fail, and an incoming leg gets it through the attach callback in Announce.
void Report(CallLeg& leg, PeerEvent event, LONG status = 0)
{
    leg.peer(PeerReport{event, status});
}

// The leg has ended on the network's side: what is left goes once libre is
// out of its handlers.
void Ended(CallLeg& leg)
{
    // A leg can reach its end twice, as when a transfer succeeds and the session then closes. The
    // flag lets the first one through, so Reap is asked once, and LiveCalls stops counting the leg
    // at once.
    if (leg.ended)
        return;
    leg.ended = true;
    leg.loop->Reap(leg.key);
}

bool HasCodec(const struct sdp_media* media, const char* name)
{
    return sdp_media_rformat(media, name) != nullptr;
}

// The remote side of the negotiated media: address, codec, direction.
void TakeRemote(CallLeg& leg)
{
    // PCMU wins when the far end lists both. Without either, payload keeps its value and noCodec
    // is set, which TakeOffer turns into a 488 and Established into a failed call.
    if (HasCodec(leg.media, "PCMU"))
        leg.payload = kPcmu;
    else if (HasCodec(leg.media, "PCMA"))
        leg.payload = kPcma;
    else
        leg.noCodec = true;
    const struct sa* raddr = sdp_media_raddr(leg.media);
    // Address and port must both be set. Otherwise the previous remote stays, and SendFrame sends
    // nothing until there has been one.
    if (raddr != nullptr && sa_isset(raddr, SA_ALL)) {
        leg.remote = *raddr;
        leg.haveRemote = true;
    }
}

// libre's handler for each RTP packet on the leg's socket. The codec comes from the packet's own
// payload type and not from leg->payload, so the far end may send PCMA while we send PCMU. The
// socket is open from OpenMedia on, but file and speaker appear with StartMedia: what arrives
// earlier is decoded and goes nowhere.
void Received(const struct sa*, const struct rtp_header* header, struct mbuf* mb, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    if (header->pt != kPcmu && header->pt != kPcma)
        return;  // telephone events and others are not played
    const size_t count = mbuf_get_left(mb);
    const uint8_t* bytes = mbuf_buf(mb);
    // G.711 carries one byte per sample, so a packet of 160 bytes gives 160 samples, written to
    // the file as 320 bytes.
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = header->pt == kPcmu ? g711_ulaw2pcm(bytes[i]) : g711_alaw2pcm(bytes[i]);
    if (leg->audioOut != nullptr)
        (void)aufile_write(leg->audioOut, reinterpret_cast<const uint8_t*>(samples.data()), count * 2);
    if (leg->speaker)
        leg->speaker->Play(samples.data(), count);
}

// One frame of what the call sends: the file's next samples, or silence.
void NextFrame(CallLeg& leg, int16_t* samples)
{
    // Silence is laid down first so that a short last read needs no padding: if 100 bytes are left
    // in the file, 50 samples are filled and the other 110 stay zero.
    std::fill(samples, samples + kFrameSamples, 0);
    if (leg.audioIn == nullptr)
        return;
    size_t bytes = kFrameSamples * 2;
    // mem_deref closes the file and returns null, so later frames leave at the test above and the
    // call goes on with silence.
    if (aufile_read(leg.audioIn, reinterpret_cast<uint8_t*>(samples), &bytes) != 0 || bytes == 0)
        leg.audioIn = static_cast<struct aufile*>(mem_deref(leg.audioIn));  // the file has ended
}

// The timer handler that drives all sending of a leg: it sets itself again, then sends a waiting
// key event and one audio frame from the same buffer. StartMedia starts it and DestroyLegMedia
// must cancel it before the leg is freed, because the timer holds a bare pointer to the leg.
void SendFrame(void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    // Set again before any return below, so the clock keeps running through a hold or a failed
    // allocation and sending picks up by itself.
    tmr_start(&leg->sendTimer, kFrameMs, SendFrame, leg);
    // While either side holds, neither the file nor the timestamp moves on, so the audio resumes
    // at the sample where it stopped.
    if (!leg->haveRemote || leg->heldHere || leg->heldThere)
        return;
    struct mbuf* mb = mbuf_alloc(kRtpRoom + 256);
    if (mb == nullptr)
        return;
    // A key's RFC 4733 event goes in its own packets, on the audio's clock.
    mb->pos = mb->end = kRtpRoom;
    bool marker = false;
    // telev_poll appends the event payload to the buffer; an end still at kRtpRoom means there was
    // none to send.
    if (leg->telev != nullptr && telev_poll(leg->telev, &marker, mb) == 0 && mb->end > kRtpRoom) {
        mb->pos = kRtpRoom;
        (void)rtp_send(leg->rtp, &leg->remote, false, marker, kTelephoneEvent, leg->timestamp, mb);
    }
    int16_t samples[kFrameSamples];
    NextFrame(*leg, samples);
    // Winds the buffer back over any event payload, so the audio does not get appended to it. The
    // 160 bytes of a frame fit the 256 allocated behind the header.
    mb->pos = mb->end = kRtpRoom;
    for (int16_t sample : samples)
        (void)mbuf_write_u8(mb, leg->payload == kPcmu ? g711_pcm2ulaw(sample) : g711_pcm2alaw(sample));
    mb->pos = kRtpRoom;
    (void)rtp_send(leg->rtp, &leg->remote, false, leg->firstPacket, leg->payload, leg->timestamp, mb);
    // Just the first audio packet carries the RTP marker bit, which tells the receiver that a
    // stretch of sound begins.
    leg->firstPacket = false;
    // The RTP clock counts samples, not milliseconds or bytes: 160 per frame of 20 ms.
    leg->timestamp += kFrameSamples;
    mem_deref(mb);
}

// Opens the files, speaker and key-event sender, then starts the frame timer at once. The running
// timer is the sign that media is up, so a second call changes nothing. A file that cannot be used
// is logged and does not stop the call.
void StartMedia(CallLeg& leg)
{
    if (tmr_isrunning(&leg.sendTimer))
        return;
    const script::SipSettings& settings = leg.loop->Settings();
    struct aufile_prm prm{};
    if (!settings.audioIn.empty()) {
        // A file that opens but has another format is let go as well: NextFrame copies its bytes
        // straight into 16-bit samples and converts nothing.
        if (aufile_open(&leg.audioIn, &prm, settings.audioIn.c_str(), AUFILE_READ) != 0 ||
            prm.srate != kSampleRate || prm.channels != 1 || prm.fmt != AUFMT_S16LE) {
            leg.loop->Log(L"Audio file to send is not 8 kHz mono 16-bit WAV: silence is sent");
            leg.audioIn = static_cast<struct aufile*>(mem_deref(leg.audioIn));
        }
    }
    if (!settings.audioOut.empty()) {
        struct aufile_prm out{kSampleRate, 1, AUFMT_S16LE};
        if (aufile_open(&leg.audioOut, &out, settings.audioOut.c_str(), AUFILE_WRITE) != 0)
            leg.loop->Log(L"Audio file for what is received cannot be written");
    }
    leg.speaker = std::make_unique<Speaker>();
    (void)telev_alloc(&leg.telev, TELEV_PTIME);
    tmr_start(&leg.sendTimer, 0, SendFrame, &leg);
}

// The ports the system hands out for sockets bound to no port of their own:
// media bound among them takes no port another program means to bind.
std::pair<uint16_t, uint16_t> SystemPorts()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned low = 0;
    unsigned high = 0;
    // The range is used if it reads as two numbers, lies at 1024 or above and holds more than a
    // port or two; the narrowing casts rely on the 65535 limit. With "32768 60999" the pair is
    // returned as it stands, and any other outcome gives the fixed pair below.
    if (range >> low >> high && low >= 1024 && high > low + 2 && high <= 65535)
        return {static_cast<uint16_t>(low), static_cast<uint16_t>(high)};
    return {32768, 60999};
}

// RTP on the session's port (another when that one is taken, as by a
// second client on the machine; any for port 0), and the SDP that names it.
int OpenMedia(CallLeg& leg, uint16_t port)
{
    struct sa local;
    int err = sa_set_str(&local, leg.loop->Settings().localAddr.c_str(), 0);
    if (err != 0)
        return err;
    // A failed listen on the wanted port is not an error yet: the second try takes a port from the
    // system's range, and its result is the one that counts.
    if (port == 0 || rtp_listen(&leg.rtp, IPPROTO_UDP, &local, port, port + 1, false, Received, nullptr, &leg) != 0) {
        const auto [low, high] = SystemPorts();
        err = rtp_listen(&leg.rtp, IPPROTO_UDP, &local, low, high, false, Received, nullptr, &leg);
    }
    if (err != 0)
        return err;
    // Read back from the socket because the port may have been picked from a range; the SDP has to
    // name the one really bound.
    const uint16_t bound = sa_port(rtp_local(leg.rtp));
    if (port != 0 && bound != port)
        leg.loop->Log(L"RTP of session " + std::to_wstring(leg.session) + L" on port " + std::to_wstring(bound));
    err = sdp_session_alloc(&leg.sdp, &local);
    // The three formats are listed in order of preference, PCMU first. Their ids "0", "8" and
    // "101" are the payload types SendFrame puts into its packets.
    if (err == 0)
        err = sdp_media_add(&leg.media, leg.sdp, "audio", bound, "RTP/AVP");
    if (err == 0)
        err = sdp_format_add(nullptr, leg.media, false, "0", "PCMU", kSampleRate, 1, nullptr, nullptr, nullptr, false,
                             nullptr);
    if (err == 0)
        err = sdp_format_add(nullptr, leg.media, false, "8", "PCMA", kSampleRate, 1, nullptr, nullptr, nullptr, false,
                             nullptr);
    if (err == 0)
        err = sdp_format_add(nullptr, leg.media, false, "101", telev_rtpfmt, kSampleRate, 1, nullptr, nullptr,
                             nullptr, false, "0-15");
    return err;
}

// libre's handler for an offer within the session, and it returns our description in answer. A
// request without a body asks us to make the offer instead, which is why the last argument of
// sdp_encode is true in that case.
int Offered(struct mbuf** description, const struct sip_msg* msg, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    if (msg != nullptr && mbuf_get_left(msg->mb) > 0) {
        const int err = sdp_decode(leg->sdp, msg->mb, true);
        if (err != 0)
            return err;
        TakeRemote(*leg);
        // The far end holds the call with sendonly (or inactive), and takes
        // it back with sendrecv. libre keeps its direction as ours towards
        // it: its sendonly is our recvonly.
        const enum sdp_dir dir = sdp_media_rdir(leg->media);
        const bool held = dir == SDP_RECVONLY || dir == SDP_INACTIVE;
        // Reports changes alone. A first sendonly gives Held; a repeated one, as in a session
        // refresh, gives nothing; the next sendrecv gives Resumed.
        if (held != leg->heldThere) {
            leg->heldThere = held;
            leg->loop->Log(L"Call with " + leg->number + (held ? L" held" : L" taken back") + L" by the far end");
            Report(*leg, held ? PeerEvent::Held : PeerEvent::Resumed);
        }
    }
    return sdp_encode(description, leg->sdp, msg == nullptr || mbuf_get_left(msg->mb) == 0);
}

// Reads the answer to an offer of ours, from PlaceCall or from a re-INVITE of HoldCall, so the
// remote address may change in mid-call. An answer that does not read counts as one without a
// codec.
int AnswerArrived(const struct sip_msg* msg, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    const int err = sdp_decode(leg->sdp, msg->mb, false);
    if (err != 0) {
        leg->noCodec = true;
        return err;
    }
    TakeRemote(*leg);
    return 0;
}

void Progress(const struct sip_msg* msg, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    // Reported once per call: a 180 followed by a 183 gives a single RingBack with status 180.
    if ((msg->scode == 180 || msg->scode == 183) && !leg->ringing) {
        leg->ringing = true;
        Report(*leg, PeerEvent::RingBack, msg->scode);
    }
}

// Called when the session stands. For an incoming call AnswerCall has already set answered, and
// what remains is to start the media; for an outgoing one this is where the call logic learns of
// the answer.
void Established(const struct sip_msg*, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    if (leg->incoming) {
        StartMedia(*leg);
        return;
    }
    if (leg->noCodec) {
        // The far end answered without PCMU or PCMA: the call cannot carry
        // audio, and is ended.
        leg->loop->Log(L"Call to " + leg->number + L" answered without G.711: ended with 488");
        Report(*leg, PeerEvent::Failed, 488);
        Ended(*leg);
        return;
    }
    leg->answered = true;
    Report(*leg, PeerEvent::Answered, 200);
    StartMedia(*leg);
}

// Sorts the end of a session by how far the call had come: an incoming call not yet answered was
// cancelled, an answered one was hung up, and an outgoing one without an answer failed. Legs we
// ended ourselves return at the first test, so nothing is reported twice.
void SessionClosed(int err, const struct sip_msg* msg, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    if (leg->ended)
        return;
    const bool isResponse = msg != nullptr && !msg->req;
    const uint16_t status = isResponse ? msg->scode : 0;
    if (leg->incoming && !leg->answered) {
        leg->loop->Log(L"Call from " + leg->number + L" cancelled");
        Report(*leg, PeerEvent::Cancelled);
    } else if (leg->answered) {
        leg->loop->Log(L"Call with " + leg->number + L" ended by the far end");
        Report(*leg, PeerEvent::HungUp);
    } else {
        // A refusal keeps its own code, such as 486. Without a response a timeout becomes 408 and
        // anything else 500.
        const uint16_t final = status != 0 ? status : err == ETIMEDOUT ? 408 : 500;
        leg->loop->Log(L"Call to " + leg->number + L" failed with " + std::to_wstring(final));
        Report(*leg, ReportOfResponse(final).event, final);
    }
    Ended(*leg);
}

// Takes the NOTIFYs that follow our REFER; their body is a status line telling how the new call
// fares. With 100 or 180 we go on waiting, 200 ends our leg, 486 is reported as a failure, and a
// body without a readable status counts as 500.
void Notified(struct sip* sip, const struct sip_msg* msg, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    (void)sip_treply(nullptr, sip, msg, 200, "OK");
    const std::optional<uint16_t> status =
        SipFragStatus(std::string_view(reinterpret_cast<const char*>(mbuf_buf(msg->mb)), mbuf_get_left(msg->mb)));
    if (leg->transferDone || (status && *status < 200))
        return;
    leg->transferDone = true;
    if (status && *status < 300) {
        leg->loop->Log(L"Transfer of the call with " + leg->number + L" done");
        Report(*leg, PeerEvent::TransferSucceeded);
        Ended(*leg);  // the call goes on without us: BYE
        return;
    }
    const LONG code = status ? *status : 500;
    leg->loop->Log(L"Transfer of the call with " + leg->number + L" failed with " + std::to_wstring(code));
    Report(*leg, PeerEvent::TransferFailed, code);
}

// The subscription ended before a final NOTIFY. A REFER refused with 603 is reported as 603, a
// timeout as 408, any other end as 500. After a final result transferDone is set and nothing more
// is said.
void ReferClosed(int err, const struct sip_msg* msg, const struct sipevent_substate*, void* arg)
{
    auto* leg = static_cast<CallLeg*>(arg);
    if (leg->transferDone)
        return;
    leg->transferDone = true;
    const LONG code = msg != nullptr && msg->scode >= 300 ? msg->scode : err == ETIMEDOUT ? 408 : 500;
    leg->loop->Log(L"Transfer of the call with " + leg->number + L" failed with " + std::to_wstring(code));
    Report(*leg, PeerEvent::TransferFailed, code);
}

// The timer goes first, since SendFrame uses everything released below it. mem_deref takes null
// and returns null, so this also works for a leg whose media was opened in part or not at all.
void DestroyLegMedia(CallLeg& leg)
{
    tmr_cancel(&leg.sendTimer);
    leg.rtp = static_cast<struct rtp_sock*>(mem_deref(leg.rtp));
    leg.telev = static_cast<struct telev*>(mem_deref(leg.telev));
    leg.audioIn = static_cast<struct aufile*>(mem_deref(leg.audioIn));
    leg.audioOut = static_cast<struct aufile*>(mem_deref(leg.audioOut));
    leg.speaker.reset();
}

// A pl is a pointer and a length without a terminating zero, and the pointer is null for a part
// that was not in the message; that becomes an empty view.
std::string_view View(const struct pl& text)
{
    return std::string_view(text.p != nullptr ? text.p : "", text.p != nullptr ? text.l : 0);
}

// What libre read of an INVITE, as CheckInvite weighs it.
InviteHeaders HeadersOf(const struct sip_msg* msg)
{
    InviteHeaders headers;
    headers.sentBy = View(msg->via.sentby);
    struct pl end;
    headers.rport = msg_param_exists(&msg->via.params, "rport", &end) == 0;
    headers.callId = pl_isset(&msg->callid);
    headers.from = pl_isset(&msg->from.auri);
    headers.to = pl_isset(&msg->to.auri);
    const struct sip_hdr* contact = sip_msg_hdr(msg, SIP_HDR_CONTACT);
    struct sip_addr address;
    headers.contact = contact != nullptr && sip_addr_decode(&address, &contact->val) == 0;
    headers.cseqInvite = pl_strcmp(&msg->cseq.met, "INVITE") == 0;
    // Set only when the header is there, so that a missing Content-Length can be told from one
    // that was sent.
    if (msg->clen.p != nullptr)
        headers.contentLength = View(msg->clen);
    headers.bodyBytes = mbuf_get_left(msg->mb);
    return headers;
}

// The caller's number: the user of a SIP URI, the number of a tel: URI
// (which libre reads as its host).
std::wstring CallerOf(const struct sip_msg* msg)
{
    const struct uri& uri = msg->from.uri;
    if (pl_isset(&uri.user))
        return Wide(uri.user);
    if (pl_strcasecmp(&uri.scheme, "tel") == 0)
        return Wide(uri.host);
    return std::wstring();
}

// The INVITE's body as far as its Content-Length reaches (what a datagram
// carries after it is not the message's), in a buffer of its own.
struct mbuf* BodyOf(const struct sip_msg* msg)
{
    size_t length = mbuf_get_left(msg->mb);
    // With 200 bytes left and a Content-Length of 150, 150 are copied; with a Content-Length of
    // 500, the 200 that are there. Decoding the copy leaves the position of the message's own
    // buffer alone. The caller releases the copy.
    if (msg->clen.p != nullptr)
        length = std::min<size_t>(length, pl_u32(&msg->clen));
    struct mbuf* body = mbuf_alloc(length + 1);
    if (body == nullptr)
        return nullptr;
    (void)mbuf_write_mem(body, mbuf_buf(msg->mb), length);
    body->pos = 0;
    return body;
}

// A leg for an INVITE that may be taken: its media bound and the caller's
// offer read. None when it cannot be; the INVITE is answered then.
std::unique_ptr<CallLeg> TakeOffer(Loop& loop, const struct sip_msg* msg, const std::wstring& from)
{
    const Registration* account = loop.Account();
    auto leg = std::make_unique<CallLeg>();
    leg->loop = &loop;
    leg->key = loop.NewKey();
    leg->incoming = true;
    leg->number = from;
    leg->user = account != nullptr ? account->user : std::string("zoph");
    // The leg takes its own reference, released in ~CallLeg, so the credentials outlive a change
    // of the account during the call.
    leg->credentials = account != nullptr ? static_cast<Credentials*>(mem_ref(account->credentials)) : nullptr;
    tmr_init(&leg->sendTimer);
    // Port 0, because the session and its port are not known until the call logic has taken the
    // call.
    int err = OpenMedia(*leg, 0);
    if (err != 0) {
        loop.Log(L"Call from " + from + L" refused with 503: its media could not be opened (error " +
                 std::to_wstring(err) + L")");
        (void)sip_treply(nullptr, loop.Sip(), msg, 503, "Service Unavailable");
        return nullptr;
    }
    struct mbuf* body = BodyOf(msg);
    err = body == nullptr ? ENOMEM : sdp_decode(leg->sdp, body, true);
    mem_deref(body);
    if (err == 0)
        TakeRemote(*leg);
    if (err != 0 || leg->noCodec) {
        loop.Log(L"Call from " + from + L" refused with 488: " +
                 (err != 0 ? L"its offer does not read" : L"it offers neither PCMU nor PCMA"));
        (void)sip_treply(nullptr, loop.Sip(), msg, 488, "Not Acceptable Here");
        return nullptr;
    }
    return leg;
}

}  // namespace

// The order matters: the timer and RTP socket go first, so that no handler runs on a leg half
// taken down, then the transfer's subscription, then the session. Members that were never set are
// null, which mem_deref accepts.
CallLeg::~CallLeg()
{
    DestroyLegMedia(*this);
    mem_deref(refer);
    // Dropping the session sends BYE, or CANCEL while the call is not
    // answered yet.
    mem_deref(sess);
    mem_deref(media);
    mem_deref(sdp);
    mem_deref(credentials);
}

// Returns the leg with its INVITE under way, or null after reporting Failed with 500 to the peer.
// The caller must keep the returned leg alive, as libre's handlers hold its address. Later results
// arrive through Progress, Established and SessionClosed.
std::unique_ptr<CallLeg> PlaceCall(Loop& loop, const Registration& from, const std::wstring& number, LONG session,
                                   uint16_t port, PeerFn peer, uint64_t key)
{
    auto leg = std::make_unique<CallLeg>();
    leg->loop = &loop;
    leg->key = key;
    leg->session = session;
    leg->peer = std::move(peer);
    leg->user = from.user;
    leg->number = number;
    leg->credentials = static_cast<Credentials*>(mem_ref(from.credentials));
    tmr_init(&leg->sendTimer);
    struct mbuf* offer = nullptr;
    int err = OpenMedia(*leg, port);
    if (err == 0)
        err = sdp_encode(&offer, leg->sdp, true);
    const std::string target = "sip:" + Utf8(number) + "@" + from.server;
    const std::string aor = "sip:" + from.user + "@" + Utf8(from.account.addr);
    if (err == 0)
        err = sipsess_connect(&leg->sess, loop.SessionSock(), target.c_str(), nullptr, aor.c_str(), from.user.c_str(), nullptr, 0,
                              "application/sdp", offer, AnswerChallenge, leg->credentials, true, Offered,
                              AnswerArrived, Progress, Established, nullptr, nullptr, SessionClosed, leg.get(), nullptr);
    // Drops our own reference, whether or not the INVITE went out; it is null when encoding was
    // not reached.
    mem_deref(offer);
    if (err != 0) {
        loop.Log(L"Call to " + number + L" not placed (error " + std::to_wstring(err) + L")");
        leg->peer(PeerReport{PeerEvent::Failed, 500});
        return nullptr;
    }
    loop.Log(L"Call to " + number + L" placed, session " + std::to_wstring(session));
    return leg;
}

// Sends the 200 with our SDP answer to the offer that TakeOffer read. The media waits for
// Established. If sending fails, answered stays false, so the call still counts as ringing.
void AnswerCall(CallLeg& leg)
{
    if (leg.sess == nullptr || leg.answered)
        return;
    struct mbuf* answer = nullptr;
    int err = sdp_encode(&answer, leg.sdp, false);
    if (err == 0)
        err = sipsess_answer(leg.sess, 200, "OK", answer, nullptr);
    mem_deref(answer);
    if (err != 0) {
        leg.loop->Log(L"Call from " + leg.number + L" could not be answered (error " + std::to_wstring(err) + L")");
        return;
    }
    leg.answered = true;
}

// Marks the leg ended directly, so a SessionClosed that follows reports nothing to the peer. An
// answered call gets no 486 here: its BYE goes out when the leg is destroyed.
void RejectCall(CallLeg& leg)
{
    if (leg.sess != nullptr && !leg.answered)
        (void)sipsess_reject(leg.sess, 486, "Busy Here", nullptr);
    leg.ended = true;
}

void HoldCall(CallLeg& leg, bool hold)
{
    if (leg.sess == nullptr || !leg.answered || leg.heldHere == hold)
        return;
    // Set before the re-INVITE goes out, so SendFrame stops with its next tick and does not wait
    // for the far end's answer.
    leg.heldHere = hold;
    sdp_media_set_ldir(leg.media, hold ? SDP_SENDONLY : SDP_SENDRECV);
    struct mbuf* offer = nullptr;
    int err = sdp_encode(&offer, leg.sdp, true);
    if (err == 0)
        err = sipsess_modify(leg.sess, offer);
    mem_deref(offer);
    if (err != 0)
        leg.loop->Log(L"Call with " + leg.number + L" not " + (hold ? L"held" : L"resumed") + L" (error " +
                      std::to_wstring(err) + L")");
}

void TransferCall(CallLeg& leg, const Registration& from, const std::wstring& number)
{
    if (leg.sess == nullptr || !leg.answered)
        return;
    // Drops the subscription of an earlier transfer, and transferDone is cleared so that the new
    // one can report its own result.
    leg.refer = static_cast<struct sipsub*>(mem_deref(leg.refer));
    leg.transferDone = false;
    const std::string target = "sip:" + Utf8(number) + "@" + from.server;
    const int err = sipevent_drefer(&leg.refer, leg.loop->EventSock(), sipsess_dialog(leg.sess), leg.user.c_str(),
                                    AnswerChallenge, leg.credentials, true, Notified, ReferClosed, &leg,
                                    "Refer-To: <%s>\r\n", target.c_str());
    if (err != 0) {
        leg.transferDone = true;
        Report(leg, PeerEvent::TransferFailed, 500);
    }
}

// Queues the press and its release together, and SendFrame takes them out packet by packet. Before
// StartMedia there is no telev and the key is ignored.
void SendDtmf(CallLeg& leg, LONG key)
{
    // Keys 0 to 9, then * and #: the events 0 to 11 of RFC 4733.
    if (leg.telev == nullptr || key < 0 || key > 11)
        return;
    (void)telev_send(leg.telev, key, false);
    (void)telev_send(leg.telev, key, true);
}

LONG SessionOf(const CallLeg& leg)
{
    return leg.session;
}

// Ended legs may stay in m_calls until they are reaped, so the map's size would count too many and
// refuse calls below kMaxCalls.
size_t Loop::LiveCalls() const
{
    return static_cast<size_t>(
        std::count_if(m_calls.begin(), m_calls.end(), [](const auto& call) { return !call.second->ended; }));
}

// Takes an INVITE that opens a new call. The cheap checks come first: headers, then the number of
// calls, and after that the socket and SDP of TakeOffer. A return before Announce destroys the
// leg, if there is one, with all it holds.
void Loop::Arrived(const struct sip_msg* msg)
{
    const InviteVerdict verdict = CheckInvite(HeadersOf(msg));
    if (verdict.dropped) {
        Log(L"INVITE dropped unanswered: " + std::wstring(verdict.why));
        return;
    }
    if (verdict.status != 0) {
        Log(L"INVITE refused with 400: " + std::wstring(verdict.why));
        (void)sip_reply(m_sip, msg, 400, "Bad Request");
        return;
    }
    const std::wstring from = CallerOf(msg);
    if (LiveCalls() >= kMaxCalls) {
        Log(L"Call from " + from + L" refused with 486: " + std::to_wstring(kMaxCalls) + L" calls are up");
        (void)sip_treply(nullptr, m_sip, msg, 486, "Busy Here");
        return;
    }
    // A null leg has already been answered with 503 or 488, so a second reply must not follow.
    std::unique_ptr<CallLeg> leg = TakeOffer(*this, msg, from);
    if (!leg)
        return;
    // Ringing goes out before anything is announced: a request the session
    // cannot take never reaches the call logic.
    const int err = sipsess_accept(&leg->sess, m_sessSock, msg, 180, "Ringing", leg->user.c_str(), "application/sdp",
                                   nullptr, AnswerChallenge, leg->credentials, leg->credentials != nullptr, Offered,
                                   AnswerArrived, Established, nullptr, nullptr, SessionClosed, leg.get(), nullptr);
    if (err != 0) {
        Log(L"Call from " + from + L" could not be taken (error " + std::to_wstring(err) + L")");
        (void)sip_treply(nullptr, m_sip, msg, 500, "Server Internal Error");
        return;
    }
    Announce(std::move(leg));
}

// Offers the ringing call to the engine and keeps the leg if it is taken. The callback sets
// session and peer, which is why the session can be logged afterwards.
void Loop::Announce(std::unique_ptr<CallLeg> leg)
{
    CallLeg* taken = leg.get();
    const uint64_t key = leg->key;
    IncomingSipCall call;
    call.number = leg->number;
    // The bare pointer stays good when the unique_ptr moves into m_calls, since the leg itself
    // does not move. It does not keep the leg alive, so attach may be called just while the leg
    // exists.
    call.attach = [taken, key](LONG session, PeerFn peer) {
        taken->session = session;
        taken->peer = std::move(peer);
        return CallHandle(key);
    };
    if (!Engine::Instance().TakeIncomingCall(call)) {
        Log(L"Call from " + leg->number + L" refused: no call module runs");
        (void)sipsess_reject(leg->sess, 480, "Temporarily Unavailable", nullptr);
        // Set before the leg is destroyed on return, so a SessionClosed during the teardown does
        // not call the peer, which was not set.
        leg->ended = true;
        return;
    }
    Log(L"Call from " + leg->number + L" arrived, session " + std::to_wstring(leg->session) + L", RTP on port " +
        std::to_wstring(sa_port(rtp_local(leg->rtp))));
    m_calls[key] = std::move(leg);
}

}  // namespace zoph::re
