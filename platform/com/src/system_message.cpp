// Texts for the result codes of this layer, as a caller shows them.
#include "com/runtime.h"

namespace com {

// Returns string literals, which live as long as the program and must not be freed or modified.
const wchar_t* SystemMessage(HRESULT hr)
{
    // Codes are matched exactly, not by facility or severity. S_FALSE therefore has no text
    // although it is a success, and neither has a wrapped Win32 error such as
    // ERROR_PROC_NOT_FOUND, which module loading can return.
    switch (hr) {
    case S_OK:
        return L"No error";
    case E_NOTIMPL:
        return L"Not implemented";
    case E_NOINTERFACE:
        return L"The object does not support the interface";
    case E_POINTER:
        return L"Invalid pointer";
    case E_FAIL:
        return L"Unspecified failure";
    case E_UNEXPECTED:
        return L"Unexpected failure";
    case E_OUTOFMEMORY:
        return L"Out of memory";
    case E_INVALIDARG:
        return L"Invalid argument";
    case CLASS_E_NOAGGREGATION:
        return L"The class cannot be aggregated";
    case CLASS_E_CLASSNOTAVAILABLE:
        return L"The module does not serve this class";
    case REGDB_E_CLASSNOTREG:
        return L"Class not registered";
    case CO_E_CLASSSTRING:
        return L"Malformed class id text";
    case RPC_E_CHANGED_MODE:
        return L"The thread is initialised for the other threading model";
    case DISP_E_TYPEMISMATCH:
        return L"Type mismatch";
    case DISP_E_BADVARTYPE:
        return L"Unsupported value type";
    case DISP_E_OVERFLOW:
        return L"Value out of range";
    case CONNECT_E_NOCONNECTION:
        return L"No connection for this cookie";
    case CONNECT_E_CANNOTCONNECT:
        return L"The sink does not support the event interface";
    default:
        // Null marks a code without a text here, so the caller has to test for it before printing
        // and supply its own wording.
        return nullptr;
    }
}

}  // namespace com
