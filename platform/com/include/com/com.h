// Everything a client module uses of COM: the runtime, values, and the
// compiler support classes (_bstr_t, _variant_t, _com_error, _com_ptr_t).
#pragma once

#include "com/bstr_t.h"
#include "com/com_error.h"
#include "com/com_ptr.h"
#include "com/runtime.h"
#include "com/variant_t.h"
