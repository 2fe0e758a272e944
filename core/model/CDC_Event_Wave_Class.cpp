// The audio event's document, resizes and the missing-file dialogue.
#include "model/CDC_Event_Wave_Class.h"

#include "model/ModelProject.h"
#include "seams/UiSeams.h"
#include "util/NoneValue.h"
#include "util/PortPaths.h"
#include "xml/OwnLevelCheck.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"


#include <algorithm>

namespace {

const QString kMasterTag = QStringLiteral("Event_Wave_Class");

// The shortest used part a resize leaves, in ms.
constexpr int64_t kMinimumLengthMs = 10;

int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

} // namespace

bool ModelProject::AudioFileIsPresent(const QString &FilePath)
{
    const std::optional<QString> resolved = FixAudioFilePath(FilePath);
    return resolved && corvanta::isNormalFile(*resolved);
}

QString CDC_Event_Wave_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(kMasterTag);
    w.Add_Element(QStringLiteral("FilePath"), FilePath);
    w.Add_Element(QStringLiteral("GainFactor"), GainFactor);
    w.Add_Element(QStringLiteral("StartMS"), StartMS);
    w.Add_Element(QStringLiteral("EndMS"), EndMS);
    w.Add_Element(QStringLiteral("FadeIn_EndMS"), fadeIn_EndMS);
    w.Add_Element(QStringLiteral("FadeOut_StartMS"), fadeOut_StartMS);
    w.Add_Element(QStringLiteral("Title"), Title);
    return w.GetXMLString();
}

bool CDC_Event_Wave_Class::LoadXMLData(const QString &XMLData, bool ShowWarnings, ProjectLoadReport *report)
{
    UTIL_XMLRead r;
    r.SetLoadReport(report);
    r.SetXMLString(XMLData);
    r.SetHasMasterTag(true);
    if (!r.MasterTagIs(kMasterTag))
        return false;
    OwnLevelCheck::NoteElementsNotRead(report, r, XMLData, true, kMasterTag,
                                       {u"FilePath", u"Title", u"GainFactor", u"StartMS", u"EndMS", u"FadeIn_EndMS", u"FadeOut_StartMS"});

    r.ReadElement(QStringLiteral("FilePath"), FilePath, QString());
    if (ShowWarnings)
        runMissingFileDialogue();

    r.ReadElement(QStringLiteral("Title"), Title, QStringLiteral("Untitled"));
    r.ReadElement(QStringLiteral("GainFactor"), GainFactor, 1.0);
    r.ReadElement(QStringLiteral("StartMS"), StartMS, 0);
    r.ReadElement(QStringLiteral("EndMS"), EndMS, 0);
    r.ReadElement(QStringLiteral("FadeIn_EndMS"), fadeIn_EndMS, NoneValue);
    r.ReadElement(QStringLiteral("FadeOut_StartMS"), fadeOut_StartMS, NoneValue);
    return true;
}

void CDC_Event_Wave_Class::runMissingFileDialogue()
{
    for (;;) {
        if (!FilePath.isEmpty()) {
            const std::shared_ptr<ModelProject> project = CurrentModelProject();
            if (project && project->AudioFileIsPresent(FilePath))
                return;
        }

        const std::shared_ptr<corvanta::FileNotFoundSeam> dialog = corvanta::Ui().dialogs().createFileNotFound();
        if (!dialog)
            return;
        const int32_t choice = dialog->ShowDialog(FilePath);
        // The path chosen with Replace is read before the window goes, and taken unchecked.
        if (choice == corvanta::FileNotFoundSeam::Replace)
            FilePath = dialog->NewFilePath();
        dialog->Unload();
        if (choice != corvanta::FileNotFoundSeam::Retry)
            return;
    }
}

void CDC_Event_Wave_Class::UTIL_CopyObj(std::shared_ptr<CDC_Event_Wave_Class> &dest) const
{
    dest = std::make_shared<CDC_Event_Wave_Class>();
    dest->LoadXMLData(GetXMLData(), false);
}

int32_t CDC_Event_Wave_Class::UTIL_ResizeEvent_Left(int32_t AddMS)
{
    const int32_t oldStart = StartMS;
    // Never before the file's start, never closer than 10 ms to the end; an event already shorter than
    // that (from a document) keeps its start at the file's start.
    const int64_t latest = std::max<int64_t>(0, static_cast<int64_t>(EndMS) - kMinimumLengthMs);
    StartMS = clampToInt32(std::clamp<int64_t>(static_cast<int64_t>(StartMS) + AddMS, 0, latest));
    keepFadesInsideLength();
    return clampToInt32(static_cast<int64_t>(StartMS) - oldStart);
}

int32_t CDC_Event_Wave_Class::UTIL_ResizeEvent_Right(int32_t AddMS)
{
    const int32_t oldEnd = EndMS;
    // At least 10 ms after the start (and so at least 10 ms into the file): an end before the start
    // would make an event of negative length.
    const int64_t earliest = std::max<int64_t>(kMinimumLengthMs, static_cast<int64_t>(StartMS) + kMinimumLengthMs);
    EndMS = clampToInt32(std::max<int64_t>(static_cast<int64_t>(EndMS) + AddMS, earliest));
    keepFadesInsideLength();
    return clampToInt32(static_cast<int64_t>(EndMS) - oldEnd);
}

void CDC_Event_Wave_Class::keepFadesInsideLength()
{
    // "No fade" is the most negative number, so it is never beyond the length and stays.
    const int64_t length = static_cast<int64_t>(EndMS) - StartMS;
    if (fadeOut_StartMS > length)
        fadeOut_StartMS = NoneValue;
    if (fadeIn_EndMS > length)
        fadeIn_EndMS = clampToInt32(length);
}
