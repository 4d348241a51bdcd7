// Reader of the firmware package (layout in AppFileFormat.h). Opening a
// package verifies every unit header and every data block before anything
// is sent to the device; afterwards the download positions on each unit's
// data and reads it block by block.
#pragma once

#include "AppFileFormat.h"

#include <QFile>
#include <QString>

#include <cstdint>
#include <list>
#include <memory>

class CAppFileReader {
public:
    CAppFileReader();
    ~CAppFileReader();

    CAppFileReader(const CAppFileReader&) = delete;
    CAppFileReader& operator=(const CAppFileReader&) = delete;

    // Opens the package and verifies all of it. The file stays open, also
    // after a failed verification, until the next call or CloseAppFile.
    bool SetAppFileName(const QString& strFileName);
    // Verifies every unit of the open file from its start.
    bool IsValidAppFile();
    // Verifies the unit at the file's position and leaves the file at the
    // next unit.
    bool VerifyUnitDataContent(QFile* pFile);

    // -1 before a file was set, then the number of units verified so far.
    int32_t GetUnitCount() const { return m_nUnitCount; }
    // The units' data lengths added up (0 with no package).
    uint32_t GetTotalDataLength() const;
    // Copies the header of unit `nUnit`; zeros when there is no such unit.
    void GetUnitHeader(int nUnit, UnitHeader* pHeader) const;
    // File offset of the unit's first data byte, -1 when there is no such unit.
    qint64 GetUnitDataOffset(int nUnit) const;
    bool MoveToUnitBegin(int nUnit);
    // Reads from the current position, at most `nSize` bytes and never past
    // the end of the unit's data; the number of bytes read.
    qint64 ReadUnitData(int nUnit, char* pBuffer, qint64 nSize);
    bool CloseAppFile();

private:
    const UnitHeader* FindUnit(int nUnit) const;

    int32_t m_nUnitCount = -1;
    std::unique_ptr<QFile> m_pFile;
    QString m_strFileName;
    std::list<UnitHeader> m_UnitHeaders;
};

// Deletes a file; true only when it existed and was deleted.
bool RemoveFile(const QString& strFileName);
