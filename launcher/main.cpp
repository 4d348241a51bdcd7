/*
 * Hands the arguments over first, as InitInstance already runs the wizard.
 */
#include "FlashmateExApp.h"

int main(int argc, char** argv)
{
    g_app.SetArguments(argc, argv);
    g_app.InitInstance();
    return g_app.ExitInstance();
}
