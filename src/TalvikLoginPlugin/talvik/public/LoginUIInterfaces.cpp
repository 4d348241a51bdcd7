// The key function of the login window's server-settings interface.
#include "talvik/public/IUICLoginAdvance.h"

IUICLoginAdvance::~IUICLoginAdvance() = default;
