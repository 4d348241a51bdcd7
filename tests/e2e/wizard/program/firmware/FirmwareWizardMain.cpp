// The wizard built for a firmware update: the same program with the
// settings of a firmware build in place of the shipped ones.
#include "wizard/Program.h"

#include <QtGlobal>

int qCleanupResources_text();

int main(int argc, char** argv)
{
    qCleanupResources_text();
    Q_INIT_RESOURCE(firmware_text);
    return qMain(argc, argv);
}
