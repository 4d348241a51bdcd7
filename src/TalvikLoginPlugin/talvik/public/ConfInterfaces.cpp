// The key functions of the conference plug-ins' interfaces: the conference
// logic's and the conference window's four components.
#include "talvik/public/IUICConfBasic.h"
#include "talvik/public/IUICConfLog.h"
#include "talvik/public/IUICCreateConf.h"
#include "talvik/public/IUICJoinConf.h"
#include "talvik/public/IUIPConf.h"

IUIPConf::~IUIPConf() = default;
IUICConfBasic::~IUICConfBasic() = default;
IUICConfLog::~IUICConfLog() = default;
IUICCreateConf::~IUICCreateConf() = default;
IUICJoinConf::~IUICJoinConf() = default;
