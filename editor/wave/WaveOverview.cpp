// The overview's data and its document form.
#include "wave/WaveOverview.h"

#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

namespace {

constexpr int32_t kBlocksPerLine = 32;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Two characters as a hexadecimal number: digits are taken up to the first character that is none,
// and characters past the end of the data read as nothing.
uint8_t hexByte(const QString &data, qsizetype at)
{
    int value = 0;
    for (qsizetype i = at; i < at + 2 && i < data.size(); ++i) {
        const int d = hexDigit(data[i]);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return static_cast<uint8_t>(value);
}

} // namespace

WaveOverview::WaveOverview(QString filePath, int32_t blockMs, int32_t lengthMs, std::vector<uint8_t> levels)
    : filePath_(std::move(filePath)), blockMs_(blockMs), lengthMs_(lengthMs), levels_(std::move(levels))
{
}

QString WaveOverview::GetXMLData() const
{
    static const char kHex[] = "0123456789ABCDEF";
    const int32_t blocks = SnapshotArray_UBound() + 1;
    QString data;
    data.reserve(blocks * 4 + (blocks / kBlocksPerLine) * 2);
    for (int32_t i = 0; i < blocks; ++i) {
        for (const uint8_t level : {Up(i), Down(i)}) {
            data += QLatin1Char(kHex[level >> 4]);
            data += QLatin1Char(kHex[level & 0xF]);
        }
        if (i % kBlocksPerLine == kBlocksPerLine - 1)
            data += QLatin1String("\r\n");
    }
    UTIL_XMLWrite xml;
    xml.SetMasterTag(QStringLiteral("EvEd_WaveEvent_Snapshot_Class"));
    xml.Add_Element(QStringLiteral("FilePath"), filePath_);
    xml.Add_Element(QStringLiteral("Snapshot_BlockMS"), blockMs_);
    xml.Add_Element(QStringLiteral("SnapshotLengthMS"), lengthMs_);
    xml.Add_Element(QStringLiteral("SnapshotArray_UBound"), SnapshotArray_UBound());
    xml.Add_Element(QStringLiteral("Array_Data"), data);
    return xml.GetXMLString();
}

std::shared_ptr<const WaveOverview> WaveOverview::LoadXMLData(const QString &document)
{
    UTIL_XMLRead xml;
    xml.SetHasMasterTag(true);
    // The reader drops every CR and LF, so the line breaks of Array_Data vanish.
    xml.SetXMLString(document);
    QString filePath, data;
    int32_t blockMs = 0, lengthMs = 0, uBound = 0;
    bool complete = xml.ReadElement(QStringLiteral("FilePath"), filePath, QString());
    complete = xml.ReadElement(QStringLiteral("Snapshot_BlockMS"), blockMs, 0) && complete;
    complete = xml.ReadElement(QStringLiteral("SnapshotLengthMS"), lengthMs, 0) && complete;
    complete = xml.ReadElement(QStringLiteral("SnapshotArray_UBound"), uBound, 0) && complete;
    complete = xml.ReadElement(QStringLiteral("Array_Data"), data, QString()) && complete;
    // The declared count is checked against the data before anything is allocated: a damaged cache
    // file must not make a short document claim gigabytes.
    const qsizetype blocksInData = (data.size() + 3) / 4;
    if (!complete || blockMs <= 0 || uBound < 0 || uBound >= blocksInData)
        return nullptr;
    std::vector<uint8_t> levels(2 * (static_cast<size_t>(uBound) + 1));
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = hexByte(data, static_cast<qsizetype>(2 * i));
    return std::make_shared<const WaveOverview>(std::move(filePath), blockMs, lengthMs, std::move(levels));
}
