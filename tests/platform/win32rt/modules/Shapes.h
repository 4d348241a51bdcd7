// Two interfaces that cross modules. Their destructors, the key functions,
// live in the shared library win32rt_test_shapes, so that their type
// information exists once in the process.
#pragma once

struct IThing {
    virtual ~IThing();
    virtual const char* Name() const = 0;
};

struct IShape {
    virtual ~IShape();
    virtual int Sides() const = 0;
};
