// The values the plug-ins read from the engine's events and store rows, as
// the call logic reads them: texts the engine hands out as BSTRs of any
// wide characters, made 8-bit (UTF-8); record dates as dates, numbers or
// texts, changed to dates and written with the date format; talk times;
// and the decimal texts of ports and numbers. The input's first 8 bytes
// are a double (a date or a length), the rest a text, taken both as wide
// characters four bytes each, as the engine may hold them, and as 8-bit
// bytes made wide.
#include "FuzzSupport.h"
#include "call_logic/CallRules.h"
#include "call_logic/LoginData.h"

#include "com/variant.h"
#include "win32/text.h"

#include <cstring>
#include <string>

namespace {

// Every reader of a row's value over one value.
void ReadValue(const VARIANT& value)
{
    fuzz::Keep(calllogic::TextFieldText(value));
    fuzz::Keep(calllogic::DateFieldText(value, false));
    fuzz::Keep(calllogic::DateFieldText(value, true));
    long number = 0;
    if (calllogic::IntegerField(value, number))
        fuzz::Keep(static_cast<uint64_t>(number));
    for (const VARTYPE type : {VT_DATE, VT_I4, VT_R8, VT_BSTR}) {
        VARIANT changed;
        VariantInit(&changed);
        if (SUCCEEDED(VariantChangeType(&changed, &value, 0, type))) {
            fuzz::Keep(calllogic::DateFieldText(changed, false));
            fuzz::Keep(calllogic::TextFieldText(changed));
        }
        VariantClear(&changed);
    }
}

void ReadText(const std::wstring& text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    ReadValue(value);
    VariantClear(&value);
    fuzz::Keep(win32::AnsiFromWide(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    double number = 0;
    if (size >= sizeof number) {
        std::memcpy(&number, data, sizeof number);
        data += sizeof number;
        size -= sizeof number;
    }
    for (const VARTYPE type : {VT_DATE, VT_R8}) {
        VARIANT value;
        VariantInit(&value);
        value.vt = type;
        value.dblVal = number;
        ReadValue(value);
    }
    fuzz::Keep(calllogic::TalkTimeText(number));
    fuzz::Keep(calllogic::DateTimeText(number));
    fuzz::Keep(calllogic::TimeOfDayText(number));

    std::wstring units(size / sizeof(wchar_t), L'\0');
    std::memcpy(units.data(), data, units.size() * sizeof(wchar_t));
    ReadText(units);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadText(win32::WideFromAnsi(bytes));
    fuzz::Keep(static_cast<uint64_t>(calllogic::DecimalPort(bytes)));
    return 0;
}
