/*
 * Defines the two program-wide atomics, starting with no error and no checked card.
 */
#include "EngineTypes.h"

std::atomic<int32_t> ErrorCode{ERR_NONE};
std::atomic<bool> g_bCardChecked{false};
