// The one exchange every device command is made of: send the request
// framed, wait for the reply with the request's reply code, test it, and
// repeat a fixed number of times with a fixed pause.
#include "DevicePackets.h"
#include "LogFile.h"
#include "MainControl.h"

#include <vector>

namespace {

// A reply that repeats its request must repeat this one: a late reply to an
// earlier request with the same command code answers something else.
ExpectedReply ReplyTo(const QByteArray& request, uint8_t replyCode)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(request.constData());
    if (request.isEmpty() || bytes[0] != replyCode)
        return ExpectedReply::Code(replyCode);
    return ExpectedReply::Head(bytes, DevicePackets::EchoLength(request));
}

}  // namespace

bool CMainControl::RunExchange(const Exchange& exchange, const QByteArray& request, const ReplyTest& test)
{
    std::vector<uint8_t> buffer(exchange.bufferSize);
    const ExpectedReply expected = ReplyTo(request, exchange.replyCode);
    for (int attempt = 1; attempt <= exchange.attempts; ++attempt) {
        // Nothing more is said to the card once the engine is being ended:
        // its owner is waiting for it.
        if (GivingUp())
            return false;
        if (exchange.pauseBeforeAttemptMs > 0 && PauseInExchange(exchange.pauseBeforeAttemptMs))
            return false;
        // A fresh buffer every attempt: no test ever sees an older reply.
        std::fill(buffer.begin(), buffer.end(), 0);
        bool traceWaitFailure = false;
        // A reply still queued came after an earlier wait gave up: it must
        // not pass for the answer to this request, unless it answers this
        // very request's earlier attempt (a card that was slow, not wrong).
        if (attempt == 1)
            m_Hdlc.DropStaleReplies();
        else
            m_Hdlc.DropStaleReplies(expected);
        const bool previousFlag = m_Hdlc.GetLeadingFlag();
        if (exchange.leadingFlagForSend)
            m_Hdlc.SetLeadingFlag(true);
        const bool sent = m_Hdlc.WriteNetPortPkt(false, reinterpret_cast<const uint8_t*>(request.constData()),
                                                 static_cast<uint32_t>(request.size()));
        if (exchange.leadingFlagForSend)
            m_Hdlc.SetLeadingFlag(previousFlag);
        if (!sent) {
            if (exchange.sendFailText != nullptr)
                TraceFormat(kSource, exchange.function, exchange.sendFailText, attempt, exchange.traceArg);
        } else {
            if (exchange.sentText != nullptr)
                TraceFormat(kSource, exchange.function, exchange.sentText, attempt, exchange.traceArg);
            if (exchange.pauseBetweenSendAndWaitMs > 0 && PauseInExchange(exchange.pauseBetweenSendAndWaitMs))
                return false;
            uint32_t length = 0;
            if (m_Hdlc.WaitNetPortPkt(buffer.data(), exchange.bufferSize, &length, expected, exchange.timeoutMs)) {
                // The link reports a packet's full length; only what fitted is readable.
                const DeviceReply reply{buffer.data(), std::min(length, exchange.bufferSize)};
                switch (test(reply, attempt)) {
                case Verdict::Accept:
                    return true;
                case Verdict::Refuse:
                    return false;
                case Verdict::RetryNow:
                    continue;
                case Verdict::Retry:
                    traceWaitFailure = true;
                    break;
                case Verdict::RetryQuiet:
                    break;
                }
            } else {
                traceWaitFailure = true;
            }
        }
        if (traceWaitFailure && exchange.waitFailText != nullptr)
            TraceFormat(kSource, exchange.function, exchange.waitFailText, attempt, exchange.traceArg);
        // After every failed attempt, the last one included.
        if (exchange.pauseMs > 0 && PauseInExchange(exchange.pauseMs))
            return false;
    }
    return false;
}
