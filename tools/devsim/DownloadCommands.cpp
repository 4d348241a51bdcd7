/*
 * Answers boot-loader requests by matching their opening bytes against a table of prefixes and
 * calling the handler found there. Erase, BlockWrite and EndOfUnit carry a unit through the shared
 * `state.units`, which can turn down a block or an end with a reason. Handlers don't reboot or
 * drop the line themselves: they ask for it in the `after` field of the response. Configured
 * faults are looked at before a block reaches `state.units`, so a block hit by one is not written.
 */
#include "devsim/DownloadCommands.h"

#include <algorithm>
#include <cstring>

namespace devsim {
namespace {

Response Ack() { return Response::Reply({kAck}, 0); }
Response Nak(uint8_t reason) { return Response::Reply({kNak, 0x00, reason}, 2); }

// A malformed request costs the host a NAK.
Response Refuse(CardState& state, const std::string& why)
{
    // Unlike a bare Nak(), this also reports the reason as a protocol error; NAKs caused by
    // configured faults go through Nak() directly and leave no such report.
    state.ProtocolError(why);
    return Nak(kNakBadRequest);
}

// Checks the half-open range [from, to); the caller makes sure that `b` holds at least `to` bytes.
bool AllZero(const Bytes& b, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (b[i] != 0)
            return false;
    return true;
}

Response DownloadQuery(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x0C, 1, state, "download-mode query"))
        return Nak(kNakBadRequest);
    return Response::Reply({0x0D}, 0);
}

// Version in download mode: 46, a status byte, 25 bytes of text.
Response VersionQuery(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x46, 1, state, "version query"))
        return Nak(kNakBadRequest);
    Bytes reply{0x46, 0x00};
    PutText(reply, state.persona.version, 25);
    return Response::Reply(std::move(reply), 2);
}

// Board class: 45 and 20 bytes of text.
Response BoardClass(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x45, 1, state, "board class query"))
        return Nak(kNakBadRequest);
    // This fault is tested first, so it wins when the wrong-board fault is set as well.
    if (state.faults.oldBoard)
        return Nak(kNakOldBoard);
    Bytes reply{0x45};
    PutText(reply, state.faults.wrongBoard ? kForeignBoardClass : state.persona.boardClass, 20);
    return Response::Reply(std::move(reply), 20);
}

// Erase: 41, type, length, 0, flag, 0.
Response Erase(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x41, 12, state, "erase"))
        return Nak(kNakBadRequest);
    const uint32_t type = GetBe32(request, 1);
    const uint32_t length = GetBe32(request, 5);
    const uint8_t flag = request[10];
    // The flag has to agree with the type: 0x80000 needs 1, and a type that UnitFlag doesn't list
    // needs 0.
    if (request[9] != 0 || request[11] != 0 || flag != UnitFlag(type))
        return Refuse(state, "erase with bad flag bytes: " + ToHex(request));
    state.units.Erase(type, length, flag);
    state.Note("erase unit " + ToHex(request.data() + 1, 4) + ", " + std::to_string(length) + " bytes");
    return Ack();
}

// Block write: 42, block number (from 1), data length (16 bits), data.
Response BlockWrite(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x42, 0, state, "block write"))
        return Nak(kNakBadRequest);
    // The header takes seven bytes: the code, four of block number and two of length. A block with
    // 1024 data bytes is therefore 1031 bytes long. The minimum size is tested first because
    // GetBe16 reads bytes 5 and 6.
    if (request.size() < 7 || request.size() != 7u + GetBe16(request, 5))
        return Refuse(state, "block write of " + std::to_string(request.size()) + " bytes with a wrong length field");
    const uint32_t block = GetBe32(request, 1);
    // `hangupDone` limits the hang-up to one, so the same block sent again goes on to the checks
    // below.
    if (state.faults.hangupBlock == block && !state.hangupDone) {
        state.hangupDone = true;
        state.Note("hang-up at block " + std::to_string(block));
        Response r;
        r.after = After::HangUp;
        return r;
    }
    // A negative count means no limit. With a count of 2, the first two arrivals of the block are
    // refused and the third is written.
    if (state.faults.nakBlock == block &&
        (state.faults.nakBlockTimes < 0 || state.nakBlocksSent < state.faults.nakBlockTimes)) {
        ++state.nakBlocksSent;
        return Nak(kNakWriteFailed);
    }
    std::string why;
    if (!state.units.Write(block, request.data() + 7, request.size() - 7, why))
        return Refuse(state, why);
    return Ack();
}

// End of unit: 43, length, 0, flag, type (little-endian), twelve zeros.
Response EndOfUnit(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x43, 23, state, "end of unit"))
        return Nak(kNakBadRequest);
    const uint32_t length = GetBe32(request, 1);
    const uint8_t flag = request[6];
    // Type 0x80000 arrives here as 00 00 08 00, but as 00 08 00 00 in an erase request.
    const uint32_t type = GetLe32(request, 7);
    if (request[5] != 0 || !AllZero(request, 11, 23))
        return Refuse(state, "end of unit with bad padding: " + ToHex(request));
    std::string why;
    if (!state.units.End(type, length, flag, why))
        return Refuse(state, why);
    // Recorded only once `state.units` has accepted the end; a unit completed twice is listed
    // twice.
    state.flashedSinceBoot = true;
    state.endedUnits.push_back(type);
    state.Note("unit " + ToHex(request.data() + 7, 4) + " complete");
    return Ack();
}

Response Reset(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x0A, 1, state, "reset"))
        return Nak(kNakBadRequest);
    Response r = Ack();
    r.after = After::RebootToNormal;
    return r;
}

// Version check of the code-protected edition: 70, the target version (31
// bytes) and the second board-version field the card reported (31 bytes).
Response VersionCheck(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x70, 63, state, "version check"))
        return Nak(kNakBadRequest);
    const char* target = reinterpret_cast<const char*>(request.data() + 1);
    // A version may fill all 31 bytes without a terminating zero, so the length search is bounded.
    const std::string version(target, strnlen(target, 31));
    Bytes expected;
    // Laid out by PutText in 31 bytes like the reported field, so the comparison below covers the
    // whole field and not just the text.
    PutText(expected, state.persona.version2, 31);
    // Tested before the second field, so an equal version gives this reason even if that field
    // differs.
    if (version == state.persona.version)
        return Nak(kNakSameVersion);
    if (!std::equal(expected.begin(), expected.end(), request.begin() + 32)) {
        state.Note("version check refused");
        return Nak(kNakVersionRefused);
    }
    return Ack();
}

// Already in download mode: acknowledged, nothing changes.
Response SwitchToDownload(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x3A, 1, state, "switch to download mode"))
        return Nak(kNakBadRequest);
    return Response::Reply({0x3A}, 0);
}

// The CDMA hand-shake tells the host that the boot loader runs (2).
Response Handshake(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 4, state, "CDMA hand-shake"))
        return Nak(kNakBadRequest);
    Bytes reply(request.begin(), request.begin() + 4);
    reply.push_back(2);
    return Response::Reply(std::move(reply), 4);
}

// `prefixLength` tells how many bytes of `prefix` count; the rest are zero filler and are not
// compared.
struct DownloadCommand {
    uint8_t prefix[4];
    size_t prefixLength;
    Response (*handle)(CardState&, const Bytes&);
};

// The first matching row wins. No two rows share a first byte now, so their order is free; a
// longer prefix added beside a shorter one it begins with has to come first.
const DownloadCommand kDownloadCommands[] = {
    {{0x0A}, 1, Reset},
    {{0x0C}, 1, DownloadQuery},
    {{0x3A}, 1, SwitchToDownload},
    {{0x41}, 1, Erase},
    {{0x42}, 1, BlockWrite},
    {{0x43}, 1, EndOfUnit},
    {{0x45}, 1, BoardClass},
    {{0x46}, 1, VersionQuery},
    {{0x4B, 0xC9, 0x84, 0xFF}, 4, Handshake},
    {{0x70}, 1, VersionCheck},
};

}  // namespace

// Erase compares the host's flag byte with this value. Unlisted types get 0 and are not rejected
// here.
uint8_t UnitFlag(uint32_t type)
{
    switch (type) {
    case 0x80000:   // amss
    case 0x90000:   // efs2
    case 0xB0000:   // NETVARO
    case 0xF0000:   // apps
    case 0x100000:  // efs2apps
        return 1;
    default:
        return 0;
    }
}

Response HandleDownloadRequest(CardState& state, const Bytes& request)
{
    if (request.empty())
        return Response::None();
    for (const DownloadCommand& command : kDownloadCommands) {
        // The size test keeps memcmp from reading past the end of a request shorter than the
        // prefix.
        if (request.size() >= command.prefixLength &&
            std::memcmp(request.data(), command.prefix, command.prefixLength) == 0)
            return command.handle(state, request);
    }
    state.Note("unknown download request " + ToHex(request, 16));
    return Nak(kNakBadRequest);
}

}  // namespace devsim
