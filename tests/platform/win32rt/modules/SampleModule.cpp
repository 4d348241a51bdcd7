// A module that makes things: a square is both a thing and a shape.
#include "Shapes.h"

#include "win32/module.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class Square : public IThing, public IShape {
public:
    const char* Name() const override { return "square"; }
    int Sides() const override { return 4; }
};

}  // namespace

MODULE_EXPORT IThing* CreateThing() { return new Square(); }

MODULE_EXPORT void DestroyThing(IThing* thing) { delete thing; }

// Compiled as a plug-in: UTF-8 bytes, the ANSI code page.
MODULE_EXPORT const char* Greeting() { return "会议 שלום"; }

MODULE_EXPORT HMODULE SampleModuleHandle() { return win32::ThisModule(); }
