// The engine module of the audio and video channels.
#include "zoph/module.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            LPVOID* ppv)
{
    return zoph::GetClassObject(L"ZophMedia", rclsid, riid, ppv);
}
