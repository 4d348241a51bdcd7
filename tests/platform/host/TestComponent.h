// The component every test plug-in hands out as kTestComponentId, so that
// tests can reach into a plug-in through the host as other plug-ins do.
#pragma once

#include "talvik/public/IBaseInterface.h"

#include <typeinfo>

inline constexpr int kTestComponentId = 0x7001;

class TALVIK_INTERFACE ITestComponent : public IBaseInterface
{
public:
    virtual const char* Name() = 0;
    // The name of the plug-in of `guid`, asked of its own test component
    // through the host; NULL when the lookup gives none.
    virtual const char* PeerName(const char* guid) = 0;
    // A text of the plug-in's section from the host's locale service (asked
    // under `localeGuid`), the service released after use; NULL for none.
    virtual const wchar_t* LocaleText(const char* localeGuid, const wchar_t* key) = 0;
    // Registers the plug-in's device-event sink with the host.
    virtual bool RegisterDeviceSink() = 0;
    ~ITestComponent() override;
};

// The type information a module sees for each interface, to compare
// between modules: 0 IBaseInterface, 1 INotifySink, 2 IBasePlugin,
// 3 ITestComponent.
extern "C" using TypeInfoFunction = const std::type_info* (*)(int which);
