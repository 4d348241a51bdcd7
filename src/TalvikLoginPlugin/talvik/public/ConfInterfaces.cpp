// The key functions of the conference plug-ins' interfaces: the conference
// logic's and the conference window's creation page.
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUIPConf.h"

IUIPConf::~IUIPConf() = default;
IUICCreateConf::~IUICCreateConf() = default;
