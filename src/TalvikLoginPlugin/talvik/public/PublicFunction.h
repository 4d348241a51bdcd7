// Text and place functions that every plug-in carries. The class is
// exported from each plug-in module; none of its functions throws, every
// failure gives an empty string.
#pragma once

#include "talvik/public/InterfaceExport.h"
#include "win32/win32.h"

#include <string>

class IPluginHost;

class TALVIK_EXPORT CPublicFunction
{
public:
    CPublicFunction() = default;
    CPublicFunction(const CPublicFunction&) = default;
    CPublicFunction& operator=(const CPublicFunction& other);

    // 8-bit text of `codePage` as wide text; empty for empty input, NULL or
    // text that is not valid in the code page.
    static std::wstring MultiByteToWide(const char* text, UINT codePage);
    // Wide text in `codePage`; characters the code page lacks become the
    // layer's default character.
    static std::string WideToMultiByte(const wchar_t* text, UINT codePage);
    // The host program's folder, ending with a separator; worked out once
    // per module and kept. Empty when the program's path cannot be had.
    static std::wstring GetExeDirectory();
    // The text of `key` in `section` from the host's locale service; empty
    // when there is no host, no service or no text.
    static std::wstring GetLocaleString(const wchar_t* key, const wchar_t* section, IPluginHost* host, int flag);
};
