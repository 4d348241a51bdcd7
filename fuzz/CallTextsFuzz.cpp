// What the call logic and the call window read of text from outside:
// numbers typed or pasted, judged against the account and its prefixes;
// the login reply and the server settings the call logic takes from the
// login, with their ports; the record path of the user's conference leg;
// the failure codes, answer buttons and flags the window turns into texts;
// and MediaCodec.ini. The input's lines are the number, the account, the
// native prefix, the area code and a path; the whole input is the document
// and the file.
#include "FuzzSupport.h"
#include "call_logic/CallRules.h"
#include "call_logic/LoginData.h"
#include "call_logic/MediaRules.h"
#include "callui_rules/CallFailureText.h"
#include "callui_rules/RaiseBoxLayout.h"

#include "markup/MarkupSTL.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = fuzz::Lines(text, 5);
    const std::string& number = lines[0];
    const std::string& account = lines[1];

    calllogic::LoginResultInfo reply;
    reply.strAccountNumber = account;
    reply.strNativePrefix = lines[2];
    reply.strAreaCode = lines[3];
    const bool own = calllogic::IsOwnNumber(number, account, reply);
    // The account itself is always the user's own.
    if (!calllogic::IsOwnNumber(account, account, reply))
        std::abort();
    fuzz::Keep(static_cast<uint64_t>(own) + calllogic::IsAccountTail(number, account));
    fuzz::Keep(calllogic::TapeRecordName(number, lines[4], account));
    fuzz::Keep(calllogic::TapeRecordName("", lines[4], ""));

    CMarkupSTL doc;
    doc.SetDoc(text);
    calllogic::LoginResultInfo parsed;
    fuzz::Keep(static_cast<uint64_t>(calllogic::ParseLoginResult(doc, parsed)));
    fuzz::Keep(parsed.strUser + parsed.strServerAddr + parsed.strServerPort);
    doc.ResetPos();
    calllogic::LoginAdvInfo servers;
    fuzz::Keep(static_cast<uint64_t>(calllogic::ParseLoginAdvInfo(doc, servers)));
    fuzz::Keep(static_cast<uint64_t>(servers.nLoginServerPort) + servers.nSoftServerPort + servers.nVideoServerPort);

    int code = 0;
    std::memcpy(&code, data, std::min(size, sizeof code));
    if (const char* key = callui::FailureKey(code))
        fuzz::Keep(std::string(key));
    const callui::RaiseBoxAnswer answer = callui::RaiseBoxAnswerFor(code);
    fuzz::Keep(static_cast<uint64_t>(answer.known) + answer.answerKind);
    fuzz::Keep(static_cast<uint64_t>(callui::TransferAllowed(number)));

    static fuzz::MemoryFile file("MediaCodec.ini");
    static const std::wstring path(file.Path().begin(), file.Path().end());
    file.Write(data, size);
    std::wstring audio, video;
    if (calllogic::ReadOwnCodecs(path, audio, video))
        fuzz::Keep(audio + video);
    return 0;
}
