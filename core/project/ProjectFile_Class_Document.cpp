// The project's document: the project object written as one document and read back from it, when a
// file opens and when an undo restores a whole-project snapshot, with the one report of what was not
// read as it stood.
#include "project/ProjectFile_Class.h"
#include "project/ProjectFile_Class_Disk.h"

#include "bus/ClassIDCounter.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/Recorder_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "xml/UTIL_XMLLoadNotes.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QHash>

#include <algorithm>

using corvanta::MsgBox;
using corvanta::MsgButtons;
using corvanta::MsgIcon;

namespace {

QString musicItem(int32_t i)
{
    return QStringLiteral("MusicChannel item=\"%1\"").arg(i);
}

QString voiceItem(int32_t i)
{
    return QStringLiteral("VoiceChannel item=\"%1\"").arg(i);
}

// store leaves a record free when its item cannot be read and still reports success, so comparing this
// with what loaded tells whether events were lost.
int32_t storedEventCount(const QString &channelXml)
{
    return Util_XMLCountFilledElements(Util_XMLOwnLevel(channelXml).nested.value(QStringLiteral("events")), u"EventData");
}

// The ID a channel document stores at its own level; -1 when it has none.
double storedChannelID(const QString &channelXml)
{
    UTIL_XMLRead r;
    r.SetXMLString(Util_XMLOwnLevel(channelXml).shallow);
    r.SetHasMasterTag(true);
    double id = -1;
    r.ReadElement(QStringLiteral("ID"), id, -1.0);
    return id;
}

// The lines of a load's report for what its documents noted: items lost and counts that disagree, by
// kind of item, and the names of values that did not read.
QStringList loadNotesTold(const std::vector<UTIL_XMLLoadNotes::Note> &notes)
{
    QStringList told;
    const QString numbering = QStringLiteral("Some %1 were stored under a wrong number; all were read");
    QStringList kinds;
    QHash<QString, std::pair<int64_t, int64_t>> lost, counted;
    QStringList values;
    for (const UTIL_XMLLoadNotes::Note &note : notes) {
        if (note.kind == UTIL_XMLLoadNotes::Kind::Value) {
            if (!values.contains(note.what, Qt::CaseInsensitive))
                values << note.what;
            continue;
        }
        if (note.kind == UTIL_XMLLoadNotes::Kind::Numbering)
            continue;
        if (!kinds.contains(note.what))
            kinds << note.what;
        auto &sum = note.kind == UTIL_XMLLoadNotes::Kind::Lost ? lost[note.what] : counted[note.what];
        sum.first += note.count;
        sum.second += note.total;
    }
    for (const QString &kind : kinds)
        if (lost.contains(kind))
            told << QStringLiteral("Error loading %1 of %2 %3").arg(lost[kind].first).arg(lost[kind].second).arg(kind);
    for (const UTIL_XMLLoadNotes::Note &note : notes)
        if (note.kind == UTIL_XMLLoadNotes::Kind::Numbering && !told.contains(numbering.arg(note.what)))
            told << numbering.arg(note.what);
    for (const QString &kind : kinds)
        if (counted.contains(kind))
            told << QStringLiteral("The number of %1 stored (%2) does not match the %3 found").arg(kind).arg(counted[kind].first).arg(counted[kind].second);
    constexpr qsizetype kValuesNamed = 8;
    if (!values.isEmpty())
        told << QStringLiteral("Values that could not be read: ") + values.mid(0, kValuesNamed).join(QStringLiteral(", "))
                    + (values.size() > kValuesNamed ? QStringLiteral(", ...") : QString());
    return told;
}

int32_t loadedEventCount(const Channel_Class &channel)
{
    if (!channel.CDC)
        return 0;
    int32_t count = 0;
    for (int32_t id = channel.CDC->GetFirstEvent_ID(); id != -1; id = channel.CDC->GetNextEvent_ID(id))
        ++count;
    return count;
}

} // namespace

// ---- The project document ---------------------------------------------------------------------------

QString ProjectFile_Class::GetXMLData() const
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("ProjectFile_Class"));
    w.Add_Element(QStringLiteral("ID"), classID_);
    w.Add_Element(QStringLiteral("Counter_MarkN"), Counter_MarkN);
    w.Add_Element(QStringLiteral("chn_Music_ChannelCounter"), chn_Music_ChannelCounter);
    w.Add_Element(QStringLiteral("chn_Voice_ChannelCounter"), chn_Voice_ChannelCounter);
    w.Add_Element(QStringLiteral("Marks"), markList_ ? markList_->GetXMLData() : QString(), true);
    w.Add_Element(QStringLiteral("Recorder"), recorder_ ? recorder_->GetXMLData() : QString(), true);
    w.Add_Element(QStringLiteral("Metronome"), metronome_ ? metronome_->GetXMLData() : QString(), true);
    w.Add_Element(QStringLiteral("MusicChannelArray_C"), Chn_GetMusicChannel_TotalN());
    for (int32_t i = 0; i < Chn_GetMusicChannel_TotalN(); ++i)
        w.Add_Element(musicItem(i), musicChannels_[static_cast<size_t>(i)]->GetXMLData(), true);
    w.Add_Element(QStringLiteral("VoiceChannelArray_C"), Chn_GetVoiceChannel_TotalN());
    for (int32_t i = 0; i < Chn_GetVoiceChannel_TotalN(); ++i)
        w.Add_Element(voiceItem(i), voiceChannels_[static_cast<size_t>(i)]->GetXMLData(), true);
    return w.GetXMLString();
}

bool ProjectFile_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadRecorderData, bool ShowWarnings)
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    // Every value, count and item the documents hold that is not read as it stands is noted here.
    UTIL_XMLLoadNotes notes;
    UTIL_XMLRead r;
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("projectfile_class"))
        return false;

    if (AssignNewIDs) {
        classID_ = Module1_NewClassID();
    } else {
        double storedID = -1;
        r.ReadElement(QStringLiteral("ID"), storedID, -1.0);
        if (storedID == -1)
            return false;
        classID_ = storedID;
    }

    r.ReadElement(QStringLiteral("Counter_MarkN"), Counter_MarkN, 1);
    r.ReadElement(QStringLiteral("chn_Music_ChannelCounter"), chn_Music_ChannelCounter, 1);
    r.ReadElement(QStringLiteral("chn_Voice_ChannelCounter"), chn_Voice_ChannelCounter, 1);

    QString marks;
    r.ReadElement(QStringLiteral("Marks"), marks, QString(), true);
    const bool marksLoaded = !markList_ || markList_->LoadXMLData(marks, AssignNewIDs);

    if (LoadRecorderData) {
        QString recorder;
        r.ReadElement(QStringLiteral("Recorder"), recorder, QString(), true);
        if (recorder_)
            recorder_->LoadXMLData(recorder);
    }

    QString metronome;
    r.ReadElement(QStringLiteral("Metronome"), metronome, QString(), true);
    if (metronome_)
        metronome_->LoadXMLData(metronome, false);

    int64_t eventsStored = 0, eventsLost = 0;
    // Channels loaded from documents whose tags did not pair up (see Channel_Class::LastLoadDamage).
    int32_t mended = fileTagDamage_.channelsMended, unreadable = fileTagDamage_.channelsUnread;
    fileTagDamage_.channelsMended = fileTagDamage_.channelsUnread = 0;
    // Every channel item the text holds is read, whatever the stored count says: a count that is
    // missing, too small or unreadable must not hide channels (and so their takes).
    const auto loadList = [&](const QString &countName, QString (*itemName)(int32_t), QStringView elementName, ChannelList &list,
                              int64_t &total) {
        int32_t announced = 0;
        r.ReadElement(countName, announced, 0);
        const ChannelList before = std::move(list);
        list = ChannelList();
        int32_t failed = 0;
        const auto loadChannel = [&](const QString &channelXml) {
            const std::shared_ptr<Channel_Class> channel = Channel_Class::Create();
            if (!channel->LoadXMLData(channelXml, AssignNewIDs, true, ShowWarnings)) {
                ++failed;
                // Restoring this project's own state (undo): a channel the state names that cannot be
                // restored stays as it is rather than vanish with its events.
                if (!AssignNewIDs) {
                    const double id = storedChannelID(channelXml);
                    const auto kept = std::find_if(before.begin(), before.end(), [id](const auto &c) { return c && c->ClassID() == id; });
                    if (kept != before.end())
                        list.push_back(*kept);
                }
                return;
            }
            if (channel->LastLoadDamage() == Channel_Class::LoadDamage::Mended)
                ++mended;
            else if (channel->LastLoadDamage() == Channel_Class::LoadDamage::Unreadable)
                ++unreadable;
            // The event store counted its items as it loaded them, from the very document this would
            // find, unless the channel read a mended copy of it.
            const int32_t stored = channel->LastLoadDamage() != Channel_Class::LoadDamage::Mended && channel->CDC
                                       ? channel->CDC->ItemsInLastDocument()
                                       : storedEventCount(channelXml);
            eventsStored += stored;
            eventsLost += std::max(0, stored - loadedEventCount(*channel));
            list.push_back(channel);
        };
        // A damaged count cannot make this loop run (or make channels) beyond what the text holds: it
        // stops once every channel item in the text was found, and a channel's document takes far more
        // than 16 characters.
        const int32_t itemsInText = Util_XMLCountFilledElements(XMLData, elementName);
        // Channels under a number given twice, beyond the count, or written otherwise are read too.
        const UtilXMLListRead read = Util_XMLReadList(
            XMLData, elementName, 0, std::min<int64_t>(announced, XMLData.size() / 16), itemsInText,
            [&](int64_t i) { return r.ReadNested(itemName(static_cast<int32_t>(i)), true); }, loadChannel);
        const auto itemsFound = static_cast<int32_t>(read.found + read.foundAfter);
        if (announced == itemsInText && read.foundAfter > 0)
            UTIL_XMLLoadNotes::NoteNumbering(QStringLiteral("channel(s)"));
        // A channel whose item never closes cannot be read at all; channels the count announces that
        // the text does not hold are lost as well.
        failed += std::max(0, itemsInText - itemsFound);
        if (announced > itemsInText)
            failed += announced - itemsInText;
        else if (announced < itemsInText)
            UTIL_XMLLoadNotes::NoteCount(QStringLiteral("channel(s)"), announced, itemsInText);
        total += std::max(announced, itemsInText);
        return failed;
    };

    int64_t channelsTotal = 0;
    int32_t failed = loadList(QStringLiteral("MusicChannelArray_C"), &musicItem, u"MusicChannel", musicChannels_, channelsTotal);
    failed += loadList(QStringLiteral("VoiceChannelArray_C"), &voiceItem, u"VoiceChannel", voiceChannels_, channelsTotal);

    // One report of everything that was not read as it stood.
    QStringList told;
    if (!marksLoaded)
        told << QStringLiteral("Error loading marks");
    if (failed > 0)
        told << QStringLiteral("Error loading %1 of %2 channel(s)").arg(failed).arg(channelsTotal);
    if (eventsLost > 0)
        told << QStringLiteral("Error loading %1 of %2 event(s)").arg(eventsLost).arg(eventsStored);
    told << loadNotesTold(notes.Notes());
    if (mended > 0)
        told << QStringLiteral("Damaged data in %1 of %2 channel(s) was repaired:\r\nclosing tags that closed nothing were left out")
                    .arg(mended)
                    .arg(channelsTotal);
    if (unreadable > 0)
        told << QStringLiteral("Damaged data in %1 of %2 channel(s):\r\nparts of it could not be read").arg(unreadable).arg(channelsTotal);
    if (fileTagDamage_.projectUnread)
        told << QStringLiteral("Damaged data in the project:\r\nparts of it could not be read");
    else if (fileTagDamage_.projectMended)
        told << QStringLiteral("Damaged data in the project was repaired:\r\nclosing tags that closed nothing were left out");
    if (fileTagDamage_.textAfterRoot)
        told << QStringLiteral("Text after the end of the project was not read");
    fileTagDamage_ = FileTagDamage();
    if (!told.isEmpty())
        MsgBox(told.join(QStringLiteral("\r\n\r\n")), MsgButtons::OkOnly, MsgIcon::Exclamation);

    // Whatever was told may have cost takes that the text names: the sweep must not take them for unused.
    loadHadFailures_ = !told.isEmpty();
    return true;
}

