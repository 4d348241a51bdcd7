// The key functions of the conference plug-ins' interfaces: the conference
// logic's.
#include "talvik/public/IUIPConf.h"

IUIPConf::~IUIPConf() = default;
