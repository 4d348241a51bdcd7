/*
 * Opens a firmware package through the caller's reader and adds up the data lengths from its unit
 * headers. The outputs are written only after the reader has accepted the file.
 */
#include "DownloadPackage.h"

#include "EngineTypes.h"
#include "LogFile.h"

namespace {
constexpr const char* kSource = "Host\\HOST_MainControl";
}

bool OpenDownLoadFile(CAppFileReader& reader, const QString& csDownloadFileName, int32_t& nUnitCount,
                      uint32_t& dwTotalSize)
{
    Trace(kSource, "OpenDownLoadFile", "enter");
    if (!reader.SetAppFileName(csDownloadFileName)) {
        Trace(kSource, "OpenDownLoadFile", "exit(FALSE == m_UpdateBinFile.SetAppFileName(csDownloadFileName))");
        ErrorCode = ERR_BIN_FILE;
        return false;
    }
    nUnitCount = reader.GetUnitCount();
    uint32_t total = 0;
    for (int32_t unit = 0; unit < nUnitCount; ++unit) {
        // Cleared for each unit, so a header left unfilled adds 0 and not the previous length.
        UnitHeader header{};
        reader.GetUnitHeader(unit, &header);
        total += header.dwDataLength;
    }
    dwTotalSize = total;
    Trace(kSource, "OpenDownLoadFile", "exit");
    return true;
}
