// The engine's entry to the firmware package it is about to download. The
// engine keeps the reader, the unit count and the total size as its own
// members and passes them in.
#pragma once

#include "AppFileRead.h"

#include <QString>

#include <cstdint>

// Opens and verifies the package with `reader`. On success the unit count
// and the sum of the units' data lengths are set; on failure they are left
// as they were and ErrorCode is ERR_BIN_FILE.
bool OpenDownLoadFile(CAppFileReader& reader, const QString& csDownloadFileName, int32_t& nUnitCount,
                      uint32_t& dwTotalSize);
