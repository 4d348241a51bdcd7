// A module that loads but has no DllGetClassObject, to stand where an
// engine library should be.
extern "C" __attribute__((visibility("default"))) int NoExportAnswer()
{
    return 7;
}
