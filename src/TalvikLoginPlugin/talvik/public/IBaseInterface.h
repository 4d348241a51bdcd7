// Root of every object that crosses a module boundary: plug-in objects,
// components, sinks and host services.
//
// Slots are numbered as operations are declared, from Release (slot 0).
// Every interface derives its destructor from this one, which follows
// GetStatus; "ReservedN" operations fill the slots no module uses.
#pragma once

#include "talvik/public/InterfaceExport.h"

class TALVIK_INTERFACE IBaseInterface
{
public:
    virtual void Release() = 0;   // 0
    virtual int GetStatus() = 0;  // 1
    virtual ~IBaseInterface();
};
