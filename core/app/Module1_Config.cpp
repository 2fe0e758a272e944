// config.xml and lru.xml. Both are written exactly as the Windows program wrote them (declaration line,
// typed elements indented by two blanks, CR LF, an empty last line), so the files move between the two.
#include "app/Module1.h"

#include "app/AppPaths_Class.h"
#include "app/LRU_Class.h"
#include "app/Settings.h"
#include "seams/UiSeams.h"
#include "util/UtilTextFiles.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

namespace {

// The setup window's buffer bar ends at 1000 ms; a hand-edited file may hold anything up to the
// 32-bit limit, which the audio layer would take as a buffer of seconds.
constexpr int32_t MaxBufferLengthMs = 1000;

QString configFile(const QString &name)
{
    return AppPaths().GetPath(QStringLiteral("config")) + QLatin1Char('/') + name;
}

} // namespace

void Module1_LoadConfig()
{
    QString text = Util_ReadTextFile(configFile(QStringLiteral("config.xml")));
    Util_BlankXMLDeclaration(text);

    UTIL_XMLRead reader;
    reader.SetHasMasterTag(true);
    reader.SetXMLString(text);

    reader.ReadElement(QStringLiteral("BassDevice_Freq"), BassDevice_Freq, 44100);
    reader.ReadElement(QStringLiteral("BassRecDevice_Freq"), BassRecDevice_Freq, 44100);
    // Every mixer runs at 44100 Hz whatever the file says.
    BassDevice_Freq = 44100;
    BassRecDevice_Freq = 44100;
    reader.ReadElement(QStringLiteral("BassBuffer_LengthMS"), BassBuffer_LengthMS, -1);
    if (BassBuffer_LengthMS > MaxBufferLengthMs)
        BassBuffer_LengthMS = MaxBufferLengthMs;
    reader.ReadElement(QStringLiteral("Global_FirstRun"), Global_FirstRun, true);
    reader.ReadElement(QStringLiteral("Global_InputDevice"), Global_InputDevice, 0);
    reader.ReadElement(QStringLiteral("Global_OutputDevice"), Global_OutputDevice, -1);
    reader.ReadElement(QStringLiteral("Global_Rec_RecordAsMono"), Global_Rec_RecordAsMono, false);
    int32_t jumpback = 1;
    reader.ReadElement(QStringLiteral("Playback_Jumpback"), jumpback, 1);
    if (jumpback != 0)
        corvanta::Ui().mainWindow().SetJumpBackChecked(true);
    reader.ReadElement(QStringLiteral("EncWaveFormat.freq"), EncWaveFormat.freq, 44100);
    reader.ReadElement(QStringLiteral("EncWaveFormat.nChannels"), EncWaveFormat.nChannels, 2);
    reader.ReadElement(QStringLiteral("EncWMAFormat.freq"), EncWMAFormat.freq, 44100);
    reader.ReadElement(QStringLiteral("EncWMAFormat.nChannels"), EncWMAFormat.nChannels, 2);
    reader.ReadElement(QStringLiteral("EncWMAFormat.bitrate"), EncWMAFormat.bitrate, 128000);

    const QString lru = Util_ReadTextFile(configFile(QStringLiteral("lru.xml")));
    if (!lru.isEmpty())
        LRU().LoadXMLData(lru);
}

void Module1_SaveConfig()
{
    UTIL_XMLWrite writer;
    writer.SetMasterTag(QStringLiteral("Config"));
    writer.Add_Element(QStringLiteral("BassDevice_Freq"), BassDevice_Freq);
    writer.Add_Element(QStringLiteral("BassRecDevice_Freq"), BassRecDevice_Freq);
    writer.Add_Element(QStringLiteral("BassBuffer_LengthMS"), BassBuffer_LengthMS);
    Global_FirstRun = false;
    writer.Add_Element(QStringLiteral("Global_FirstRun"), Global_FirstRun);
    writer.Add_Element(QStringLiteral("Global_InputDevice"), Global_InputDevice);
    writer.Add_Element(QStringLiteral("Global_OutputDevice"), Global_OutputDevice);
    writer.Add_Element(QStringLiteral("Global_Rec_RecordAsMono"), Global_Rec_RecordAsMono);
    writer.Add_Element(QStringLiteral("EncWaveFormat.freq"), EncWaveFormat.freq);
    writer.Add_Element(QStringLiteral("EncWaveFormat.nChannels"), EncWaveFormat.nChannels);
    writer.Add_Element(QStringLiteral("EncWMAFormat.freq"), EncWMAFormat.freq);
    writer.Add_Element(QStringLiteral("EncWMAFormat.nChannels"), EncWMAFormat.nChannels);
    writer.Add_Element(QStringLiteral("EncWMAFormat.bitrate"), EncWMAFormat.bitrate);
    writer.Add_Element(QStringLiteral("Playback_Jumpback"), int32_t{corvanta::Ui().mainWindow().JumpBackChecked() ? 1 : 0});

    Util_WriteTextFile(configFile(QStringLiteral("config.xml")),
                       QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n") + writer.GetXMLString());
    Util_WriteTextFile(configFile(QStringLiteral("lru.xml")), LRU().GetXMLData());
}
