#include "devsim/DiagCommands.h"

#include <cstring>

namespace devsim {
namespace {

Bytes Prefix(const Bytes& request, size_t n) { return Bytes(request.begin(), request.begin() + n); }

// The CDMA test: a card that answers it on its PC UI port is not a CDMA card.
Response CdmaTest(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x01, 1, state, "CDMA test"))
        return Response::None();
    return Response::Reply({0x01, 0x00, 0x00, 0x00, 0x00}, 0);
}

// NV item read: 26, item (2 bytes), the item's first byte, zeros to 133 bytes;
// the reply has the same layout with the item's 128 data bytes and a status.
Response NvRead(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x26, 133, state, "NV read"))
        return Response::None();
    const uint16_t item = GetLe16(request, 1);
    Bytes data;
    if (item == kNvItemImei && !state.persona.cdma)
        data = PackImei(state.persona.imei);
    Bytes reply = Prefix(request, 3);
    for (size_t i = 0; i < 128; ++i)
        reply.push_back(i < data.size() ? data[i] : 0);
    PutLe16(reply, data.empty() ? 5 : 0);  // 5: item not active
    return Response::Reply(std::move(reply), 132);
}

// Mode change: 29 and the mode (1 offline, 2 reset, 3 factory test, 4 online).
Response ModeChange(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x29, 3, state, "mode change"))
        return Response::None();
    const uint16_t mode = GetLe16(request, 1);
    state.lastModeChange = mode;
    state.Note("mode change " + std::to_string(mode));
    Response r = Response::Reply(Prefix(request, 3), 0);
    if (mode == 2)
        r.after = After::RebootToNormal;
    return r;
}

Response SwitchToDownload(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x3A, 1, state, "switch to download mode"))
        return Response::None();
    if (state.persona.needsCode && !state.codeAccepted) {
        state.Note("switch to download mode refused: no service code yet");
        return Response::None();
    }
    Response r = Response::Reply({0x3A}, 0);
    r.after = After::RebootToDownload;
    return r;
}

// Service programming code: 41 and six characters; reply byte 1 is 1 when
// the code is right.
Response ServiceCode(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x41, 7, state, "service code"))
        return Response::None();
    const std::string code(request.begin() + 1, request.end());
    const bool accepted = !state.faults.refuseCode && code == state.persona.serviceCode;
    if (accepted) {
        state.codeAccepted = true;
        state.Note("service code accepted");
    } else {
        ++state.codesRefused;
        state.Note("service code refused");
    }
    return Response::Reply({0x41, static_cast<uint8_t>(accepted ? 1 : 0)}, 1);
}

// Board version: the version text and a second field, 31 bytes each.
Response BoardVersion(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 4, state, "board version"))
        return Response::None();
    Bytes reply = Prefix(request, 4);
    PutText(reply, state.persona.version, 31);
    PutText(reply, state.persona.version2, 31);
    return Response::Reply(std::move(reply), 62);
}

// CD image version: text from byte 5, ended by CR LF.
Response IsoVersion(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 36, state, "ISO version"))
        return Response::None();
    Bytes reply = Prefix(request, 4);
    reply.push_back(0);
    PutText(reply, state.persona.isoVersion + "\r\n", 128);
    return Response::Reply(std::move(reply), 62);
}

// Radio-settings restore status in byte 6: 0 restored (or never lost), 1 not.
Response RestoreStatus(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 36, state, "restore status"))
        return Response::None();
    Bytes reply = Prefix(request, 4);
    reply.push_back(0);
    reply.push_back(0);
    reply.push_back(state.radioSettingsIntact ? 0 : 1);
    reply.resize(36, 0);
    return Response::Reply(std::move(reply), 6);
}

Response Handshake(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 4, state, "CDMA hand-shake"))
        return Response::None();
    Bytes reply = Prefix(request, 4);
    reply.push_back(state.persona.handshake);
    return Response::Reply(std::move(reply), 4);
}

// MEID or ESN: the identity kind in byte 4, the text from byte 6.
Response Identity(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 4, state, "MEID query"))
        return Response::None();
    Bytes reply = Prefix(request, 4);
    reply.push_back(state.persona.cdma ? state.persona.idType : 0);
    reply.push_back(0);
    PutText(reply, state.persona.cdma ? state.persona.meid : std::string(), 32);
    return Response::Reply(std::move(reply), 4);
}

Response FactoryAdjust(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0x4B, 8, state, "factory adjustment"))
        return Response::None();
    ++state.adjustSteps;
    state.Note("factory adjustment " + ToHex(request));
    return Response::Reply(request, 0);
}

// Radio-settings backup (FA 13) and restore orders (FA 14, FA 15); bytes 2-3
// of the reply are 0 when done.
Response RadioSettings(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0xFA, 4, state, "radio settings"))
        return Response::None();
    if (request[1] == 0x13) {
        state.backupMade = true;
        state.Note("radio settings backed up");
    } else {
        state.radioSettingsIntact = true;
        ++state.restoreOrders;
        state.Note("radio settings restored on order");
    }
    Bytes reply = Prefix(request, 2);
    reply.push_back(0);
    reply.push_back(0);
    return Response::Reply(std::move(reply), 3);
}

// CD-ROM state in byte 1: 0 while no CD-ROM node is shown.
Response CdromState(CardState& state, const Bytes& request)
{
    if (!RequestFits(request, 0xFB, 1, state, "CD-ROM state"))
        return Response::None();
    return Response::Reply({0xFB, static_cast<uint8_t>(state.cdromListed ? 1 : 0)}, 1);
}

struct DiagCommand {
    uint8_t prefix[4];
    size_t prefixLength;
    Response (*handle)(CardState&, const Bytes&);
};

const DiagCommand kDiagCommands[] = {
    {{0x01}, 1, CdmaTest},
    {{0x26}, 1, NvRead},
    {{0x29}, 1, ModeChange},
    {{0x3A}, 1, SwitchToDownload},
    {{0x41}, 1, ServiceCode},
    {{0x4B, 0xC9, 0x03, 0xFF}, 4, BoardVersion},
    {{0x4B, 0xC9, 0x24, 0xFF}, 4, IsoVersion},
    {{0x4B, 0xC9, 0x21, 0xFF}, 4, RestoreStatus},
    {{0x4B, 0xC9, 0x84, 0xFF}, 4, Handshake},
    {{0x4B, 0xC9, 0x8C, 0xFF}, 4, Identity},
    {{0x4B, 0x0B}, 2, FactoryAdjust},
    {{0xFA, 0x13}, 2, RadioSettings},
    {{0xFA, 0x14}, 2, RadioSettings},
    {{0xFA, 0x15}, 2, RadioSettings},
    {{0xFB}, 1, CdromState},
};

}  // namespace

Bytes PackImei(const std::string& imei)
{
    if (imei.size() != 15)
        return {};
    uint8_t digit[15];
    for (size_t i = 0; i < 15; ++i) {
        if (imei[i] < '0' || imei[i] > '9')
            return {};
        digit[i] = static_cast<uint8_t>(imei[i] - '0');
    }
    Bytes data{0x08, static_cast<uint8_t>((digit[0] << 4) | 0x0A)};
    for (size_t i = 1; i < 15; i += 2)
        data.push_back(static_cast<uint8_t>(digit[i] | (digit[i + 1] << 4)));
    return data;
}

Response HandleDiagRequest(CardState& state, PortRole role, const Bytes& request)
{
    // A CDMA card's PC UI port takes the switch but answers no diagnostics.
    if (request.empty() || (state.persona.cdma && role == PortRole::Pcui))
        return Response::None();
    for (const DiagCommand& command : kDiagCommands) {
        if (request.size() >= command.prefixLength &&
            std::memcmp(request.data(), command.prefix, command.prefixLength) == 0)
            return command.handle(state, request);
    }
    state.Note("no answer to diagnostic request " + ToHex(request, 16));
    return Response::None();
}

}  // namespace devsim
