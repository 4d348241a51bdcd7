// A module that loads but serves no classes: it has no DllGetClassObject.
#include "com/runtime.h"

extern "C" __attribute__((visibility("default"))) int ComNoEntryAnswer()
{
    return 42;
}
