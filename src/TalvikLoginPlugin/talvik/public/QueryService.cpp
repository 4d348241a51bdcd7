/*
 * Holds the module's one host pointer, null until it is set.
 */
#include "talvik/public/QueryService.h"

IPluginHost* g_pHost = nullptr;
