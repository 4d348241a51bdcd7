// The string-table readers: choosing the language from a table file, and
// loading one language's texts from the table through a QBuffer.
//
// Input: the language id to load, a line feed, then the table. Without a
// line feed the whole input is the table and the id is the one chosen.
#include "FuzzSupport.h"
#include "QtClass/Language.h"

#include <QBuffer>
#include <QByteArray>

#include <cstring>

namespace {

const char* const kKeys[] = {"IDS_APP_NAME", "IDS_LICENSE_TEXT", "IDS_WARNING_TEXT", "IDS_ERROR_CODE", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* newline = std::memchr(data, '\n', size);
    const size_t idLength = newline != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(newline) - data) : 0;
    const size_t tableStart = newline != nullptr ? idLength + 1 : 0;

    static fuzz::MemoryFile tableFile("StringTable.xml");
    static const QString path = QString::fromStdString(tableFile.Path());
    tableFile.Write(data + tableStart, size - tableStart);
    QString languageId = ChooseLanguageId(path);
    fuzz::Keep(languageId);
    if (newline != nullptr)
        languageId = QString::fromUtf8(text, static_cast<qsizetype>(idLength));

    QByteArray table(text + tableStart, static_cast<qsizetype>(size - tableStart));
    QBuffer buffer(&table);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    fuzz::Keep(LoadStringTable(&buffer, languageId));
    for (const char* key : kKeys)
        fuzz::Keep(GetString(QString::fromLatin1(key)));
    fuzz::Keep(IsRightToLeft());
    return 0;
}
