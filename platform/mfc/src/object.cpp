/*
 * Answers type questions at run time by walking from a class's CRuntimeClass record to its base's,
 * comparing records by address.
 */
#include "mfc/object.h"

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr,
                                             &CObject::_GetBaseClass};

CObject::~CObject() = default;

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const
{
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const
{
    // The walk starts at the class itself, so a class counts as derived from itself; a missing or
    // null base ends it.
    for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pfnGetBaseClass != nullptr ? c->m_pfnGetBaseClass() : nullptr) {
        if (c == pBaseClass)
            return TRUE;
    }
    return FALSE;
}

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr; }

CObject* AfxDynamicDownCast(const CRuntimeClass* pClass, CObject* pObject)
{
    // A null object gives null, like one of an unrelated class.
    return pObject != nullptr && pObject->IsKindOf(pClass) ? pObject : nullptr;
}
