// A pop-up's answer callback: a component of some plug-in, looked up by
// its plug-in's GUID string and component id at every call, so that it
// answers only while that component exists.
#pragma once

#include "talvik/public/IUICCallBasic.h"
#include "talvik/public/QueryService.h"

#include <cstdint>

template <class Interface>
class CCommandFunc : public ICommandFunc
{
public:
    CCommandFunc(const char* guid, int componentId) : m_pszGuid(guid), m_nComponentId(componentId) {}

    int Execute(int command, intptr_t wParam, intptr_t lParam) override
    {
        m_pComponent = QueryService<Interface>(m_pszGuid, m_nComponentId, g_pHost);
        if (m_pComponent == nullptr)
            return -1;
        return m_pComponent->OnCommandFunction(command, wParam, lParam);
    }

private:
    const char* m_pszGuid;
    int m_nComponentId;
    Interface* m_pComponent = nullptr;  // found at the last call
};
