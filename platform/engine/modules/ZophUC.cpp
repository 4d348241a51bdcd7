// The engine module of the login, call and conference classes.
#include "zoph/module.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                            LPVOID* ppv)
{
    return zoph::GetClassObject(L"ZophUC", rclsid, riid, ppv);
}
