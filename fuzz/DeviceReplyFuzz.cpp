// The engine's reply readers over whatever a device answers: the reply view
// with its bounded accessors, every command's reader, the IMEI and
// dashboard-version decoders, and the board-class comparison that the
// download makes of the class text the card sends. The input is the reply as the link delivered it, its buffer
// exactly as long as what arrived.
#include "DevicePackets.h"
#include "FuzzSupport.h"
#include "MainControl.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>

namespace {

// The readers' fixed (first byte, characters) pairs, and two from the input.
void ReadTexts(const DeviceReply& reply)
{
    static const uint32_t kFields[][2] = {{4, 31}, {6, 32}, {2, 25}, {0, 0}, {0, 0xFFFFFFFFu}, {0xFFFFFFF0u, 0x20}};
    for (const auto& field : kFields) {
        const QString text = reply.Text(field[0], field[1]);
        if (static_cast<uint64_t>(text.size()) > std::min<uint64_t>(field[1], reply.length))
            std::abort();
        fuzz::Keep(text);
    }
    const QString chosen = reply.Text(reply.At(0), reply.At(1));
    if (chosen.size() > reply.At(1))
        std::abort();
    fuzz::Keep(chosen);
}

// Every command's reader: what it gives never holds more than arrived.
void ReadReplies(const DeviceReply& reply)
{
    using namespace DevicePackets;
    if (const auto v = ReadBoardVersion(reply))
        fuzz::Keep(v->version.size() + v->version2[0]);
    if (const auto v = ReadIsoVersion(reply))
        fuzz::Keep(*v);
    fuzz::Keep(ReadCdromState(reply).value_or(0) + ReadCdmaHandshake(reply).value_or(0));
    if (const auto v = ReadNvRestoreInfo(reply))
        fuzz::Keep(v->field + v->status);
    if (const auto v = ReadMeid(reply)) {
        if (v->text.size() > 32)
            std::abort();
        fuzz::Keep(v->text);
    }
    for (uint32_t length : {0u, 9u, 128u, 200u}) {
        if (const auto v = ReadNvItem(reply, length)) {
            if (static_cast<uint32_t>(v->size()) != length)
                std::abort();
            fuzz::Keep(v->size());
        }
    }
    fuzz::Keep(ReadNvOrderStatus(reply).value_or(0) + ReadServiceCodeAccepted(reply).value_or(false));
    if (const auto v = ReadForceVersion(reply))
        fuzz::Keep(*v);
    fuzz::Keep(ReadBoardClass(reply)[20] + VersionCheckNakAllows(reply));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DeviceReply reply{size > 0 ? data : nullptr, static_cast<uint32_t>(size)};
    for (uint32_t i = 0; i < 8; ++i)
        fuzz::Keep(reply.Has(i) + reply.At(i));
    fuzz::Keep(reply.At(0xFFFFFFFFu));
    ReadTexts(reply);
    ReadReplies(reply);

    const QString version = DevicePackets::IsoVersionText(reply);
    if (version.size() > 128)
        std::abort();
    fuzz::Keep(version);

    // The IMEI is decoded from NV item data that follows three bytes of reply.
    const QString imei = DevicePackets::DecodeImei(data, static_cast<uint32_t>(size));
    if (!imei.isEmpty() && imei.size() != 15)
        std::abort();
    fuzz::Keep(imei);
    if (size > 3)
        fuzz::Keep(DevicePackets::DecodeImei(data + 3, static_cast<uint32_t>(std::min<size_t>(size - 3, 9))));

    // The board class: up to 20 characters after the reply's first byte,
    // against a target built from the product id that follows them.
    char boardClass[21] = {};
    std::copy_n(data, std::min<size_t>(size, 21), boardClass);
    const QString deviceClass = QString::fromLatin1(boardClass + 1, static_cast<int>(qstrnlen(boardClass + 1, 20)));
    const QByteArray productId = size > 21 ? QByteArray(reinterpret_cast<const char*>(data) + 21,
                                                        static_cast<qsizetype>(size - 21))
                                           : QByteArray();
    const QString target = (QStringLiteral("TARNEX ") + QString::fromLatin1(productId)).left(19);
    fuzz::Keep(CMainControl::CompareBoardClass(deviceClass, target));
    fuzz::Keep(CMainControl::CompareBoardClass(deviceClass, deviceClass));
    return 0;
}
