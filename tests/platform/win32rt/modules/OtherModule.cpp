// A module that only knows the interfaces: it asks a thing made elsewhere
// whether it is a shape.
#include "Shapes.h"

#include "win32/module.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

MODULE_EXPORT int SidesOf(IThing* thing)
{
    const IShape* shape = dynamic_cast<IShape*>(thing);
    return shape != nullptr ? shape->Sides() : -1;
}

MODULE_EXPORT HMODULE OtherModuleHandle() { return win32::ThisModule(); }
