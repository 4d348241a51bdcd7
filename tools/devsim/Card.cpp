/*
 * Plays a USB modem card on two pseudo terminals and lists its ports and CD-ROM in a device table
 * file. One thread runs the card: it polls the ports, the table watch and a stop descriptor, turns
 * bytes into AT lines or frames, has them answered and queues the answers until they are due. A
 * reboot closes both ports, takes the nodes out of the table and later boots the card again,
 * possibly in another mode. Public calls from other threads share the state under one mutex, and
 * `changed` wakes those that wait for a condition.
 */
#include "devsim/Card.h"

#include "devsim/AtCommands.h"
#include "devsim/DeviceTable.h"
#include "devsim/DiagCommands.h"
#include "devsim/DownloadCommands.h"
#include "devsim/Framing.h"
#include "devsim/PseudoTerminal.h"

#include "win32/clock.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace devsim {
namespace {

// Several ids are joined with "|", the more specific one first.
constexpr const char* kPortClassIds = "USB\\Class_FF&SubClass_FF&Prot_FF|USB\\Class_FF";
constexpr const char* kPcuiHardwareIds = "USB\\VID_3E9D&PID_1001&REV_0000&MI_02|USB\\VID_3E9D&PID_1001&MI_02";
constexpr const char* kDiagHardwareIds = "USB\\VID_3E9D&PID_1001&REV_0000&MI_01|USB\\VID_3E9D&PID_1001&MI_01";
constexpr const char* kCdromName = "TARNEX Mass Storage USB Device";
constexpr const char* kCdromHardwareIds = "USB\\VID_3E9D&PID_1003&REV_0000&MI_00|USB\\VID_3E9D&PID_1003&MI_00";
constexpr const char* kCdromClassIds = "USB\\Class_08&SubClass_06&Prot_50|USB\\Class_08";

// Before a reboot the card lets the host read its last reply: it goes once
// the host has read everything and at least this long has passed, or at the
// latest after the drain limit.
constexpr int64_t kDrainGraceRealMs = 20;
constexpr int64_t kDrainLimitProgramMs = 2000;
// Without inotify the table is looked at this often.
constexpr int kTablePollRealMs = 50;

std::atomic<unsigned> g_instances{0};

// Steady, so setting the wall clock neither shortens nor stretches a drain. It is apart from the
// program clock of win32::NowMs, which times reboots and held answers.
int64_t RealNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string ComName(int com) { return "COM" + std::to_string(com); }

}  // namespace

const char* PortModeName(PortMode mode)
{
    switch (mode) {
    case PortMode::Absent: return "absent";
    case PortMode::At: return "at";
    case PortMode::Diag: return "diag";
    case PortMode::Download: return "download";
    }
    return "?";
}

Options::Options() { MakePersona("gsm", persona); }

// Most methods here expect the caller to hold `mutex`. Run, ReadPort and OnTableEvents take it
// themselves and must be called without it, since it is not recursive.
struct Card::Impl {
    struct HeldReply {
        int64_t dueMs = 0;     // program clock
        Bytes frame;
        std::string shown;     // the reply as the log shows it
    };

    // The mode decides who reads the incoming bytes: `at` in text mode, `decoder` for both framed
    // protocols.
    struct Port {
        PortRole role = PortRole::Pcui;
        int com = 0;
        PortMode mode = PortMode::Absent;
        PseudoTerminal pty;
        FrameDecoder decoder;
        AtLineReader at;
        bool lineFeedDue = false;  // the LF after the CR that ended the switch line
        // Answers not yet sent, in the order of their requests: one held
        // back by a stall keeps the ones after it waiting, as a busy card
        // does, and a later hold starts only when the card gets to it.
        std::deque<HeldReply> outgoing;
    };

    Options options;
    std::string prefix;
    std::string tableDir;
    std::string tableName;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    CardState state;
    // Index 0 is the PC UI port and 1 the diagnostic port. PortDevice indexes with the numeric
    // value of the role, so this order has to follow that enumeration.
    Port ports[2];
    int boots = 0;
    int reboots = 0;
    int cdromRemovals = 0;
    // Tells a CD-ROM section the host removed from one the card has yet to write.
    bool lastWrittenHadCdrom = false;
    std::vector<LoggedRequest> requests;
    FILE* log = nullptr;

    // While this is set the card takes no more input and only waits for the host to read what was
    // sent.
    bool rebootPending = false;
    After rebootKind = After::Nothing;
    int64_t drainStartReal = 0;
    int64_t drainLimitReal = 0;
    bool drainSeenPending = false;
    // -1 when no boot is due; otherwise the thread boots into `bootTarget` once the program clock
    // gets there.
    int64_t bootAtProgramMs = -1;
    CardMode bootTarget = CardMode::Normal;

    int stopFd = -1;
    // -1 also means that the table is polled instead of watched.
    int watchFd = -1;
    std::thread thread;
    bool running = false;
    // Times each stall fault has held an answer.
    std::vector<int> stallsUsed;

    explicit Impl(Options o) : options(std::move(o))
    {
        // The closing dash keeps numbers apart: "devsim-500-1-" does not begin
        // "devsim-500-11-pcui", so cards sharing a table can tell their sections from each
        // other's.
        prefix = "devsim-" + std::to_string(::getpid()) + "-" + std::to_string(++g_instances) + "-";
        ports[0].role = PortRole::Pcui;
        ports[0].com = options.comNumber;
        ports[1].role = PortRole::Diag;
        ports[1].com = options.comNumber + 1;
        state.persona = options.persona;
        state.faults = options.faults;
        // One counter per stall fault, at the same index as the fault in `stalls`.
        stallsUsed.assign(state.faults.stalls.size(), 0);
        const size_t slash = options.tablePath.rfind('/');
        // The directory is split off because it is what gets watched. "/table.ini" gives "/" and
        // "table.ini"; a bare "table.ini" gives "." and the same name.
        tableDir = slash == std::string::npos ? "." : (slash == 0 ? "/" : options.tablePath.substr(0, slash));
        tableName = slash == std::string::npos ? options.tablePath : options.tablePath.substr(slash + 1);
    }

    // ---- log -------------------------------------------------------------

    void LogLine(const std::string& text)
    {
        if (log == nullptr)
            return;
        std::fprintf(log, "%8lld %s\n", static_cast<long long>(win32::NowMs()), text.c_str());
        // Flushing after each line lets the log be followed while the card runs.
        std::fflush(log);
    }

    // Notes gather in the state until this writes them, indented below the line they belong to.
    // They are cleared even without a log, so they do not pile up.
    void FlushNotes()
    {
        for (const auto& note : state.notes)
            LogLine("  " + note);
        state.notes.clear();
    }

    void LogRequest(const Port& port, const uint8_t* data, size_t length, bool crcOk)
    {
        LoggedRequest entry;
        entry.port = port.role;
        entry.mode = port.mode;
        // Only the head is kept, while `length` holds the full size, so long download frames do
        // not fill the memory.
        entry.head.assign(data, data + std::min(length, kLoggedHead));
        entry.length = length;
        entry.crcOk = crcOk;
        // Steady time, good for measuring the gap between two requests but not for telling the
        // time of day.
        entry.receivedNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        requests.push_back(std::move(entry));
        std::string shown;
        if (port.mode == PortMode::At) {
            shown = "\"";
            for (size_t i = 0; i < length; ++i)
                shown.push_back(data[i] >= 0x20 && data[i] < 0x7F ? static_cast<char>(data[i]) : '.');
            shown += "\"";
        } else {
            shown = ToHex(data, length, kLoggedHead);
        }
        LogLine(std::string(PortRoleName(port.role)) + " " + PortModeName(port.mode) + " > " + shown +
                (crcOk ? "" : "  (bad check value, dropped)"));
    }

    // ---- device table ----------------------------------------------------

    std::vector<TableNode> DesiredNodes() const
    {
        // SyncTable compares this list with the sections it read, element by element, so a changed
        // order of nodes counts as a change and causes a write.
        std::vector<TableNode> nodes;
        for (const Port& port : ports) {
            if (port.mode == PortMode::Absent)
                continue;
            const bool pcui = port.role == PortRole::Pcui;
            const std::string com = ComName(port.com);
            // The section name stays the same over reboots, while the device path is that of the
            // terminal opened last. A port must therefore be open before its node is built.
            TableNode node;
            node.section = prefix + PortRoleName(port.role);
            node.keys = {
                {"Class", "Ports"},
                {"FriendlyName", (pcui ? state.persona.pcuiName : state.persona.diagName) + " (" + com + ")"},
                {"HardwareId", pcui ? kPcuiHardwareIds : kDiagHardwareIds},
                {"CompatibleId", kPortClassIds},
                {"Port", com},
                {"Device", port.pty.SlavePath()},
                {"Present", "1"},
            };
            nodes.push_back(std::move(node));
        }
        if (state.cdromListed) {
            TableNode node;
            node.section = prefix + "cdrom";
            node.keys = {
                {"Class", "CDROM"},
                {"FriendlyName", kCdromName},
                {"HardwareId", kCdromHardwareIds},
                {"CompatibleId", kCdromClassIds},
                {"Present", "1"},
            };
            nodes.push_back(std::move(node));
        }
        return nodes;
    }

    // Brings the table in line with the card, after noticing what the host
    // changed: a CD-ROM section that was written and is gone was removed.
    bool SyncTable(std::string* error = nullptr)
    {
        std::string why;
        TableFile file;
        if (!ReadTable(options.tablePath, file, why)) {
            state.Note("device table: " + why);
            if (error != nullptr)
                *error = why;
            return false;
        }
        // Sections without this card's prefix take no part in the comparison.
        const std::vector<TableNode> own = OwnNodes(file, prefix);
        bool fileHasCdrom = false;
        for (const auto& node : own)
            fileHasCdrom = fileHasCdrom || node.section == prefix + "cdrom";
        // The node must be wanted now, have been in the table after the last sync and be missing
        // from the file. Without the second condition the first sync after a boot, which is yet to
        // write the node, would count as a removal by the host.
        if (state.cdromListed && lastWrittenHadCdrom && !fileHasCdrom) {
            ++cdromRemovals;
            // `cdromListed` stays true in this case, so DesiredNodes names the node again and the
            // write below restores it.
            if (state.faults.cdromStays) {
                state.Note("CD-ROM node removed by the host; it comes back");
            } else {
                state.Note("CD-ROM node removed by the host");
                state.cdromListed = false;
            }
        }
        const std::vector<TableNode> desired = DesiredNodes();
        // Written only on a difference. The card's own write can raise a watch event that leads
        // back here, and the second pass then finds nothing to do instead of writing again without
        // end.
        if (own != desired && !WriteTable(options.tablePath, file, prefix, desired, why)) {
            state.Note("device table: " + why);
            if (error != nullptr)
                *error = why;
            return false;
        }
        // Set only once the table is known to match, so a failed write does not later pass for a
        // removal.
        lastWrittenHadCdrom = state.cdromListed;
        FlushNotes();
        return true;
    }

    // ---- life cycle ------------------------------------------------------

    bool Boot(CardMode target, std::string* error)
    {
        // What belongs to one session starts afresh here. `backupMade` is left alone, because the
        // flash handling below needs it from before the reboot.
        state.mode = target;
        state.codeAccepted = false;
        state.lastModeChange = 0;
        state.units.Detach();
        // A flash takes effect on the first normal boot after it; a boot into download mode in
        // between leaves the flag set. With a backup the radio settings end up intact, without one
        // they are lost.
        if (target == CardMode::Normal && state.flashedSinceBoot) {
            state.radioSettingsIntact = state.backupMade;
            state.Note(state.backupMade ? "radio settings restored from the backup" : "radio settings lost by the flash");
            state.flashedSinceBoot = false;
        }
        for (Port& port : ports) {
            std::string why;
            // One port failing does not stop the loop, so the other still opens, but the boot as a
            // whole then reports failure.
            if (!port.pty.Open(why)) {
                state.Note(why);
                if (error != nullptr)
                    *error = why;
                port.mode = PortMode::Absent;
                continue;
            }
            // In download mode both ports speak the download protocol. In normal mode the
            // diagnostic port is ready at once, while the PC UI port begins with text and needs a
            // switch command.
            port.mode = target == CardMode::Download ? PortMode::Download
                        : port.role == PortRole::Pcui ? PortMode::At
                                                      : PortMode::Diag;
            // Half a frame or half a line from before the reboot must not run into the new
            // session's first bytes.
            port.decoder.Reset();
            port.at.Reset();
            port.lineFeedDue = false;
        }
        state.cdromListed = target == CardMode::Normal && state.persona.hasCdrom;
        ++boots;
        state.Note(std::string("boot into ") + CardModeName(target) + " mode: pcui " + ports[0].pty.SlavePath() +
                   ", diag " + ports[1].pty.SlavePath());
        // The table comes last, since its nodes carry the paths of the terminals opened above;
        // with a port missing it is not touched.
        const bool ok = ports[0].pty.IsOpen() && ports[1].pty.IsOpen() && SyncTable(error);
        FlushNotes();
        changed.notify_all();
        return ok;
    }

    // The card goes off the bus: ports closed, nodes out of the table, and
    // back after the reboot time unless it is not to return.
    void GoAway(CardMode target)
    {
        // Cleared first, so the thread does not check the drain again for a reboot that is already
        // under way.
        rebootPending = false;
        ++reboots;
        for (Port& port : ports) {
            DropOutgoing(port);
            port.pty.Close();
            port.mode = PortMode::Absent;
        }
        // With this false, SyncTable takes the node out as the card's own doing and does not count
        // a removal by the host.
        state.cdromListed = false;
        // The count includes this reboot: with `noReturnFrom` at 2 the card comes back from the
        // first and stays away after the second. 0 turns the fault off.
        const bool noReturn = state.faults.noReturnFrom > 0 && reboots >= state.faults.noReturnFrom;
        if (noReturn) {
            state.mode = CardMode::Gone;
            bootAtProgramMs = -1;
            state.Note("reboot " + std::to_string(reboots) + ": the card does not come back");
        } else {
            // ProcessInput discards input in this mode, and Run boots the card when the time set
            // here has come.
            state.mode = CardMode::Rebooting;
            bootTarget = target;
            bootAtProgramMs = win32::NowMs() + options.rebootMs;
            state.Note("reboot " + std::to_string(reboots) + " into " + CardModeName(target) + " mode");
        }
        SyncTable();
        changed.notify_all();
    }

    // Used instead of an immediate GoAway when the host still has to read the last reply, which
    // closing the terminal could take from it. CheckDrain does the leaving.
    void ScheduleReboot(After kind)
    {
        rebootPending = true;
        rebootKind = kind;
        drainStartReal = RealNowMs();
        // The floor matters when the program clock runs fast: at a hundred times real speed the
        // 2000 ms would shrink to 20 real ones, and 2 * 20 keeps the limit at 40, above the grace
        // period.
        drainLimitReal = drainStartReal + std::max<int64_t>(win32::ToRealMs(kDrainLimitProgramMs), 2 * kDrainGraceRealMs);
        drainSeenPending = false;
    }

    void CheckDrain()
    {
        // Adds unread bytes and waiting answers; only whether the sum is zero counts.
        size_t pending = 0;
        for (const Port& port : ports)
            pending += port.pty.PendingForHost() + port.outgoing.size();
        drainSeenPending = drainSeenPending || pending > 0;
        const int64_t now = RealNowMs();
        // Data seen waiting and then gone proves that the host read it. If nothing was ever seen,
        // the host may have been quicker than the first look, so the grace period has to pass.
        // Seen at 1 ms and gone at 5, the card leaves at 5; never seen, it leaves at 20.
        const bool drained = pending == 0 && (drainSeenPending || now - drainStartReal >= kDrainGraceRealMs);
        // The limit also ends the wait for a host that never reads.
        if (drained || now >= drainLimitReal)
            GoAway(rebootKind == After::RebootToDownload ? CardMode::Download : CardMode::Normal);
    }

    // ---- requests --------------------------------------------------------

    void Dispatch(Port& port, const Bytes& request)
    {
        // The first byte is the command code by which the faults select, so a request must hold at
        // least one byte.
        const uint8_t code = request[0];
        // Checked ahead of the handlers, so an ignored request leaves the card's state unchanged
        // although it is in the request log.
        if (state.faults.silence.Hits(code)) {
            LogLine("  silent");
            return;
        }
        Response r = port.mode == PortMode::Download ? HandleDownloadRequest(state, request)
                                                     : HandleDiagRequest(state, port.role, request);
        FlushNotes();
        if (r.send) {
            Bytes reply = std::move(r.payload);
            // Cut before framing, so the frame is built around the shortened payload and the fault
            // stays apart from a bad check value.
            if (state.faults.shortReply.Hits(code) && reply.size() > r.shortLength)
                reply.resize(r.shortLength);
            const bool badCrc = state.faults.badCrc.Hits(code);
            // A busy card gets to a request only once it has answered the
            // ones before it: a hold starts then.
            const int64_t start = port.outgoing.empty() ? win32::NowMs()
                                                        : std::max(win32::NowMs(), port.outgoing.back().dueMs);
            // Called once per answer, because a match uses up one of the fault's times.
            const int64_t hold = StallFor(request);
            // With the answer before it due at 5000, a request at 4200 with a hold of 300 is due
            // at 5300, not 4500; without a hold it is due at 5000.
            HeldReply out{start + hold, EncodeFrame(reply, badCrc),
                          ToHex(reply, kLoggedHead) + (badCrc ? "  (bad check value)" : "")};
            if (hold > 0)
                LogLine("  answer held back " + std::to_string(hold) + " ms");
            if (!port.outgoing.empty())
                LogLine("  answer waits behind a held one");
            port.outgoing.push_back(std::move(out));
            // An answer with no hold and none ahead of it goes out right here, not on the thread's
            // next round.
            SendDueReplies(port);
        }
        // Units that this request completed are stored after the reply was queued. A failure to
        // store is logged and changes nothing for the host.
        for (uint32_t type : state.endedUnits) {
            std::string why;
            if (!options.storeDir.empty() && !state.units.DumpUnit(options.storeDir, type, why))
                LogLine("  store: " + why);
        }
        state.endedUnits.clear();
        // Hanging up skips the drain: the ports close at once and answers still held are dropped.
        // The other kinds wait for the host to read.
        if (r.after == After::HangUp)
            GoAway(CardMode::Normal);
        else if (r.after != After::Nothing)
            ScheduleReboot(r.after);
    }

    // The hold the stall faults give the answer to `request` (0: none).
    int64_t StallFor(const Bytes& request)
    {
        // The first fault that matches and has times left wins. A used-up one is passed over, so
        // two faults with the same prefix and one time each hold the first and the second answer.
        // An empty prefix matches any request.
        for (size_t i = 0; i < state.faults.stalls.size(); ++i) {
            const StallFault& stall = state.faults.stalls[i];
            if (request.size() < stall.prefix.size() ||
                !std::equal(stall.prefix.begin(), stall.prefix.end(), request.begin()))
                continue;
            // A negative `times` means no limit.
            if (stall.times >= 0 && stallsUsed[i] >= stall.times)
                continue;
            ++stallsUsed[i];
            return stall.ms;
        }
        return 0;
    }

    // Stops at the first answer not yet due, which keeps the replies in the order of their
    // requests.
    void SendDueReplies(Port& port)
    {
        while (!port.outgoing.empty() && port.outgoing.front().dueMs <= win32::NowMs()) {
            const HeldReply out = std::move(port.outgoing.front());
            port.outgoing.pop_front();
            LogLine(std::string(PortRoleName(port.role)) + " " + PortModeName(port.mode) + " < " + out.shown);
            // The answer has left the queue by now, so one that cannot be delivered is logged and
            // not tried again.
            if (!port.pty.WriteAll(out.frame.data(), out.frame.size(), 1000))
                LogLine("  reply not delivered");
        }
    }

    // Has to run before a port's next session, or old answers would go out on the newly opened
    // terminal.
    void DropOutgoing(Port& port)
    {
        for (const HeldReply& out : port.outgoing)
            LogLine(std::string(PortRoleName(port.role)) + " answer dropped, the port went away: " + out.shown);
        port.outgoing.clear();
    }

    // Real milliseconds until the first held answer is due; -1 when none is held.
    int64_t RealMsToNextReply() const
    {
        // Only the front of each queue matters, as the ones behind it cannot go earlier. An
        // overdue answer gives 0, which makes the poll in Run return at once.
        int64_t next = -1;
        for (const Port& port : ports) {
            if (port.outgoing.empty())
                continue;
            const int64_t wait = win32::ToRealMs(std::max<int64_t>(0, port.outgoing.front().dueMs - win32::NowMs()));
            next = next < 0 ? wait : std::min(next, wait);
        }
        return next;
    }

    void ProcessInput(Port& port, const uint8_t* data, size_t length)
    {
        // Input that arrives while the card is leaving, away or gone is read and thrown away.
        if (rebootPending || (state.mode != CardMode::Normal && state.mode != CardMode::Download))
            return;
        size_t i = 0;
        if (port.mode == PortMode::At) {
            // Ends at the switch command, so the rest of the same buffer goes on to the frame
            // decoder below.
            while (i < length && port.mode == PortMode::At) {
                std::string line;
                if (port.at.Feed(data[i++], line)) {
                    LogRequest(port, reinterpret_cast<const uint8_t*>(line.data()), line.size(), true);
                    // A card set to full silence still logs the line but does not switch.
                    if (!state.faults.silence.all && IsDiagSwitch(line)) {
                        port.mode = PortMode::Diag;
                        port.decoder.Reset();
                        // The reader ends a line at the CR, and `i` is already past it. For
                        // "AT$QCDMG\r\n" the LF is still to come and would otherwise reach the
                        // decoder as the first diagnostic byte.
                        port.lineFeedDue = data[i - 1] == '\r';
                        LogLine("  port switched to the diagnostic protocol");
                    }
                }
            }
            if (port.mode == PortMode::At)
                return;
        }
        // The LF may come with a later read, so the flag waits for the next byte, whatever it is,
        // and skips it only if it is an LF.
        if (port.lineFeedDue && i < length) {
            port.lineFeedDue = false;
            if (data[i] == '\n')
                ++i;
        }
        std::vector<DecodedFrame> frames;
        port.decoder.Feed(data + i, length - i, frames);
        for (const DecodedFrame& frame : frames) {
            // An earlier frame of the same batch may have started a reboot or closed the port; the
            // frames after it are lost, as on a card that is going away.
            if (rebootPending || port.mode == PortMode::Absent)
                break;
            // Frames with a bad check value are recorded as well but get no answer.
            LogRequest(port, frame.payload.data(), frame.payload.size(), frame.crcOk);
            if (frame.crcOk)
                Dispatch(port, frame.payload);
        }
    }

    // Reads until the terminal has nothing more, taking the lock only to process. The descriptor
    // can be used without it, because while the thread runs no other thread opens or closes the
    // ports.
    void ReadPort(Port& port)
    {
        uint8_t buffer[16384];
        for (;;) {
            // Looked at again in each pass, since a request just processed may have closed the
            // port.
            if (!port.pty.IsOpen())
                return;
            const ssize_t n = ::read(port.pty.Master(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            std::lock_guard<std::mutex> lock(mutex);
            ProcessInput(port, buffer, static_cast<size_t>(n));
            changed.notify_all();
        }
    }

    // ---- thread ----------------------------------------------------------

    void Run()
    {
        for (;;) {
            // Room for the stop descriptor, the table watch and the two ports; closed ports and a
            // missing watch take no slot.
            pollfd fds[4];
            int count = 0;
            fds[count++] = {stopFd, POLLIN, 0};
            const int watchIndex = watchFd >= 0 ? count : -1;
            if (watchFd >= 0)
                fds[count++] = {watchFd, POLLIN, 0};
            int portIndex[2] = {-1, -1};
            // With a watch the thread sleeps until something happens, unless a timer below sets a
            // limit.
            int timeout = watchFd >= 0 ? -1 : kTablePollRealMs;
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (int p = 0; p < 2; ++p) {
                    if (ports[p].pty.IsOpen()) {
                        portIndex[p] = count;
                        fds[count++] = {ports[p].pty.Master(), POLLIN, 0};
                    }
                }
                if (rebootPending) {
                    // The host's reading raises no event here, so the drain is looked at every
                    // millisecond.
                    timeout = 1;
                } else if (bootAtProgramMs >= 0) {
                    const int64_t wait = win32::ToRealMs(std::max<int64_t>(0, bootAtProgramMs - win32::NowMs()));
                    timeout = static_cast<int>(timeout < 0 ? wait : std::min<int64_t>(timeout, wait));
                }
                // The earliest deadline wins: a boot in 300 ms and an answer due in 120 give a
                // timeout of 120.
                if (const int64_t reply = RealMsToNextReply(); reply >= 0)
                    timeout = static_cast<int>(timeout < 0 ? reply : std::min<int64_t>(timeout, reply));
            }
            // The lock is free during the sleep, so other threads can ask for the status
            // meanwhile.
            const int ready = ::poll(fds, static_cast<nfds_t>(count), timeout);
            if (ready < 0 && errno != EINTR)
                break;
            // Stop is looked at before anything else, so no further request is handled once it was
            // asked for.
            if (ready > 0 && (fds[0].revents & POLLIN) != 0)
                break;
            if (ready > 0 && watchIndex >= 0 && (fds[watchIndex].revents & POLLIN) != 0)
                OnTableEvents();
            else if (watchFd < 0) {
                std::lock_guard<std::mutex> lock(mutex);
                SyncTable();
            }
            // `revents` is only meaningful when poll reported something, hence the test of `ready`
            // for each port.
            for (int p = 0; p < 2; ++p)
                if (ready > 0 && portIndex[p] >= 0 && (fds[portIndex[p]].revents & POLLIN) != 0)
                    ReadPort(ports[p]);
            // Timers are checked in each round whatever ended the sleep, since steady traffic may
            // keep poll from ever timing out.
            std::lock_guard<std::mutex> lock(mutex);
            for (Port& port : ports)
                SendDueReplies(port);
            if (rebootPending)
                CheckDrain();
            if (bootAtProgramMs >= 0 && win32::NowMs() >= bootAtProgramMs) {
                // Cleared before the boot, so one reboot leads to one boot.
                bootAtProgramMs = -1;
                Boot(bootTarget, nullptr);
            }
        }
    }

    // The watch is on the directory, because a table replaced by a rename is a new file that a
    // watch on the old one would miss. Events for other names are ignored, and several for the
    // table lead to a single sync.
    void OnTableEvents()
    {
        alignas(inotify_event) char buffer[4096];
        bool relevant = false;
        for (;;) {
            const ssize_t n = ::read(watchFd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && tableName == event->name)
                    relevant = true;
                // Records vary in size: the header is followed by `len` bytes of name and padding.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        if (relevant) {
            std::lock_guard<std::mutex> lock(mutex);
            SyncTable();
            changed.notify_all();
        }
    }

    // For callers that already hold the mutex, such as WaitFor, where Status would lock it a
    // second time.
    CardStatus StatusLocked() const
    {
        CardStatus s;
        s.mode = state.mode;
        s.boots = boots;
        s.reboots = reboots;
        for (int p = 0; p < 2; ++p) {
            s.ports[p].role = ports[p].role;
            s.ports[p].com = ports[p].com;
            s.ports[p].mode = ports[p].mode;
            s.ports[p].device = ports[p].pty.SlavePath();
        }
        s.cdromListed = state.cdromListed;
        s.cdromRemovals = cdromRemovals;
        s.codeAccepted = state.codeAccepted;
        s.codesRefused = state.codesRefused;
        s.backupMade = state.backupMade;
        s.radioSettingsIntact = state.radioSettingsIntact;
        s.restoreOrders = state.restoreOrders;
        s.lastModeChange = state.lastModeChange;
        s.adjustSteps = state.adjustSteps;
        s.protocolErrors = state.protocolErrors;
        return s;
    }

    // The log closes here too, so the last line must be written before. Resetting the members
    // makes a second call harmless.
    void CloseFds()
    {
        if (stopFd >= 0)
            ::close(stopFd);
        if (watchFd >= 0)
            ::close(watchFd);
        stopFd = watchFd = -1;
        if (log != nullptr)
            std::fclose(log);
        log = nullptr;
    }
};

Card::Card(Options options) : m(std::make_unique<Impl>(std::move(options))) {}

// Does nothing after a failed Start, which has already cleaned up.
Card::~Card() { Stop(); }

bool Card::Start(std::string* error)
{
    if (m->running)
        return true;
    // Undoes whatever the start had reached, including nodes already in the table. It takes the
    // mutex, so it must not be called inside the block that boots the card.
    auto fail = [&](const std::string& why) {
        if (error != nullptr)
            *error = why;
        std::lock_guard<std::mutex> lock(m->mutex);
        for (auto& port : m->ports) {
            port.pty.Close();
            port.mode = PortMode::Absent;
        }
        m->state.cdromListed = false;
        m->SyncTable();
        m->CloseFds();
        return false;
    };
    if (m->options.tablePath.empty())
        return fail("no device table given");
    if (!m->options.logPath.empty()) {
        m->log = std::fopen(m->options.logPath.c_str(), "we");
        if (m->log == nullptr)
            return fail("cannot write " + m->options.logPath + ": " + std::strerror(errno));
    }
    m->stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m->stopFd < 0)
        return fail(std::string("eventfd: ") + std::strerror(errno));
    m->watchFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The events cover a table written in place as well as one replaced or removed. If the watch
    // cannot be set up, Run falls back to polling.
    if (m->watchFd >= 0 &&
        ::inotify_add_watch(m->watchFd, m->tableDir.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
        ::close(m->watchFd);
        m->watchFd = -1;
    }
    std::string why;
    bool booted = false;
    {
        std::lock_guard<std::mutex> lock(m->mutex);
        m->LogLine("persona " + m->options.persona.name + ", table " + m->options.tablePath);
        booted = m->Boot(m->options.persona.bootInDownload ? CardMode::Download : CardMode::Normal, &why);
    }
    if (!booted)
        return fail(why.empty() ? "the card did not boot" : why);
    // The thread starts only after the boot, so when Start returns true the ports are open and
    // listed.
    m->running = true;
    m->thread = std::thread([this] { m->Run(); });
    return true;
}

void Card::Stop()
{
    if (!m->running)
        return;
    // An eventfd takes exactly eight bytes; the value makes it readable and ends the poll in Run.
    const uint64_t one = 1;
    if (::write(m->stopFd, &one, sizeof one) < 0) {
        // The thread also ends when poll fails; nothing more to do here.
    }
    // Joined before the mutex is taken: the thread may need it to finish its round, and waiting
    // with it held would block both.
    m->thread.join();
    m->running = false;
    std::lock_guard<std::mutex> lock(m->mutex);
    for (auto& port : m->ports) {
        m->DropOutgoing(port);
        port.pty.Close();
        port.mode = PortMode::Absent;
    }
    // With both ports absent and this false the card wants no nodes, so the sync below removes its
    // sections.
    m->state.cdromListed = false;
    m->rebootPending = false;
    m->bootAtProgramMs = -1;
    m->SyncTable();
    if (!m->options.storeDir.empty()) {
        std::string why;
        if (!m->state.units.DumpAll(m->options.storeDir, why))
            m->LogLine("store: " + why);
    }
    m->LogLine("stopped");
    m->CloseFds();
    m->changed.notify_all();
}

// Needs no lock, as neither the options nor the prefix change after construction.
const std::string& Card::TablePath() const { return m->options.tablePath; }

const std::string& Card::SectionPrefix() const { return m->prefix; }

CardStatus Card::Status() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->StatusLocked();
}

std::string Card::PortDevice(PortRole role) const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->ports[static_cast<int>(role)].pty.SlavePath();
}

std::vector<KeptUnit> Card::Units() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->state.units.Units();
}

bool Card::Unit(uint32_t type, KeptUnit& out) const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    const KeptUnit* unit = m->state.units.Find(type);
    if (unit == nullptr)
        return false;
    // Copied under the lock, because the pointer leads into a store that the thread may change
    // afterwards.
    out = *unit;
    return true;
}

std::vector<LoggedRequest> Card::Requests() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    return m->requests;
}

// The condition runs with the mutex held, so it must judge by the status it is given; calling
// Status or Requests from it would deadlock. Returns false if it still does not hold when the real
// time is up.
bool Card::WaitFor(const std::function<bool(const CardStatus&)>& condition, int realTimeoutMs) const
{
    std::unique_lock<std::mutex> lock(m->mutex);
    return m->changed.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                               [&] { return condition(m->StatusLocked()); });
}

bool Card::DumpStore(const std::string& dir, std::string* error) const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    std::string why;
    const bool ok = m->state.units.DumpAll(dir, why);
    if (!ok && error != nullptr)
        *error = why;
    return ok;
}

// One line of key=value pairs. The terminal paths are those of the moment and may differ after a
// reboot, while the COM numbers stay.
std::string Card::ReadyLine() const
{
    std::lock_guard<std::mutex> lock(m->mutex);
    const auto& pcui = m->ports[0];
    const auto& diag = m->ports[1];
    return "ready pid=" + std::to_string(::getpid()) + " persona=" + m->options.persona.name +
           " mode=" + CardModeName(m->state.mode) + " pcui=" + ComName(pcui.com) + " pcui-tty=" + pcui.pty.SlavePath() +
           " diag=" + ComName(diag.com) + " diag-tty=" + diag.pty.SlavePath() + " table=" + m->options.tablePath;
}

}  // namespace devsim
