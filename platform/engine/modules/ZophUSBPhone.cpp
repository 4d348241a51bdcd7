// The engine module of the USB handset.
#include "zoph/module.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            LPVOID* ppv)
{
    return zoph::GetClassObject(L"ZophUSBPhone", rclsid, riid, ppv);
}
