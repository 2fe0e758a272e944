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
#include "xml/OwnLevelCheck.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"
#include "xml/UtilXmlLevel.h"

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

// A channel as the user knows it: "Music channel 2 "Guitar"", by its place among the channels of its
// kind and its title.
QString channelLabel(const QString &kind, int32_t number, const QString &title)
{
    return QStringLiteral("%1 channel %2").arg(kind).arg(number) + (title.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(title));
}

// The title a channel's text holds, read as the load reads a channel (a title written with attributes
// is still its title); what this reading finds wrong is the channel's, told with it.
QString channelTitleIn(const QString &channelXml)
{
    UTIL_XMLRead r;
    ProjectLoadReport unused;
    r.SetLoadReport(&unused);
    r.SetXMLString(Util_XMLOwnLevel(channelXml).shallow);
    r.SetHasMasterTag(true);
    QString title;
    r.ReadElement(QStringLiteral("Title"), title, QString());
    return title;
}

// A channel that could not be read: "Music channel 2 "Guitar", 3 event(s)", with the events its text
// holds.
QString channelNamed(const QString &kind, int32_t number, const QString &channelXml, int32_t events)
{
    return channelLabel(kind, number, channelTitleIn(channelXml)) + QStringLiteral(", %1 event(s)").arg(events);
}

// The parts of a channel's document (lower case, as the damage checks name them) in the user's words.
QString channelPartsTold(const QStringList &parts)
{
    QStringList words;
    for (const QString &part : parts) {
        const QString word = part == QLatin1String("fx")                                                   ? QStringLiteral("effects")
                             : part == QLatin1String("events") || part == QLatin1String("eventdata") ? QStringLiteral("events")
                                                                                                      : QStringLiteral("settings");
        if (!words.contains(word))
            words << word;
    }
    return words.isEmpty() ? QString() : QStringLiteral(": its ") + words.join(QStringLiteral(", "));
}

// The parts of the project's document outside its channels (lower case) in the user's words.
QString projectPartsTold(const QStringList &parts)
{
    QStringList words;
    for (const QString &part : parts) {
        const QString lower = part.toLower();
        if (lower == QLatin1String("musicchannel") || lower == QLatin1String("voicechannel"))
            continue; // told by channel
        const QString word = lower == QLatin1String("marks")       ? QStringLiteral("marks")
                             : lower == QLatin1String("recorder")  ? QStringLiteral("recorder settings")
                             : lower == QLatin1String("metronome") ? QStringLiteral("metronome settings")
                             : lower.isEmpty()                     ? QString() // between the parts: nothing more to say
                                                                   : QStringLiteral("project settings");
        if (!word.isEmpty() && !words.contains(word))
            words << word;
    }
    return words.isEmpty() ? QString() : QStringLiteral(":\r\n") + words.join(QStringLiteral(", "));
}

// The channel items of one kind that never close (a deleted closing tag), as the reader balances them:
// their place among the items of their kind in document order (from 1), and the text from the end of
// their opening tag to the next channel item's opening, or the end, which holds what they held.
std::vector<std::pair<int32_t, QString>> unclosedChannelItems(const QString &xml, QStringView name)
{
    struct Opening {
        int32_t number = 0;
        qsizetype contentAt = 0;
    };
    std::vector<Opening> open;
    std::vector<qsizetype> itemOpenings; // of either kind, where their "<" stands
    int32_t number = 0;
    for (qsizetype lt = xml.indexOf(QLatin1Char('<')); lt >= 0; lt = xml.indexOf(QLatin1Char('<'), lt + 1)) {
        const qsizetype gt = xml.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0)
            break;
        const QStringView tag = Util_TrimBlanks(QStringView(xml).mid(lt + 1, gt - lt - 1));
        const bool closing = tag.startsWith(QLatin1Char('/'));
        const QStringView tagName = Util_TrimBlanks(closing ? tag.mid(1) : tag);
        const qsizetype blank = tagName.indexOf(QLatin1Char(' '));
        const QStringView first = blank < 0 ? tagName : tagName.left(blank);
        if (!closing && (first.compare(u"MusicChannel", Qt::CaseInsensitive) == 0 || first.compare(u"VoiceChannel", Qt::CaseInsensitive) == 0))
            itemOpenings.push_back(lt);
        if (first.compare(name, Qt::CaseInsensitive) == 0) {
            if (!closing)
                open.push_back(Opening{++number, gt + 1});
            else if (!open.empty())
                open.pop_back();
        }
        lt = gt;
    }
    std::vector<std::pair<int32_t, QString>> items;
    for (const Opening &o : open) {
        const auto next = std::upper_bound(itemOpenings.begin(), itemOpenings.end(), o.contentAt);
        const qsizetype end = next == itemOpenings.end() ? xml.size() : *next;
        items.emplace_back(o.number, xml.mid(o.contentAt, end - o.contentAt));
    }
    return items;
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
    ProjectLoadReport report;
    if (!LoadXMLData(XMLData, AssignNewIDs, LoadRecorderData, ShowWarnings, report, FileTagDamage()))
        return false;
    // A snapshot holds what the project itself held: items it keeps as they were stored are no news.
    if (!report.Whole())
        MsgBox(report.Told(), MsgButtons::OkOnly, MsgIcon::Exclamation);
    return true;
}

bool ProjectFile_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, bool LoadRecorderData, bool ShowWarnings, ProjectLoadReport &report,
                                    const FileTagDamage &fileDamage)
{
    const std::shared_ptr<ProjectFile_Class> keepAlive = shared_from_this();

    UTIL_XMLRead r;
    r.SetLoadReport(&report);
    r.SetHasMasterTag(true);
    r.SetXMLString(XMLData);
    if (Util_FirstWord(r.MasterTag()).toLower() != QLatin1String("projectfile_class"))
        return false;
    // Event items at the project's own level are told as stored where no channel reads them.
    OwnLevelCheck::NoteElementsNotRead(&report, r, XMLData, true, u"ProjectFile_Class",
                                       {u"ID", u"Counter_MarkN", u"chn_Music_ChannelCounter", u"chn_Voice_ChannelCounter", u"Marks", u"Recorder",
                                        u"Metronome", u"MusicChannelArray_C", u"VoiceChannelArray_C"},
                                       {u"MusicChannel", u"VoiceChannel", u"EventData"});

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
    if (markList_ && !markList_->LoadXMLData(marks, AssignNewIDs, &report))
        report.NoteLine(QStringLiteral("Error loading marks"));

    // The recorder's and the metronome's results were never tested: a document without them reads as
    // it always did. One that is there but refused is told, since its settings are lost on the next save.
    if (LoadRecorderData) {
        QString recorder;
        r.ReadElement(QStringLiteral("Recorder"), recorder, QString(), true);
        if (recorder_ && !recorder_->LoadXMLData(recorder, &report) && !Util_TrimBlanks(recorder).isEmpty())
            report.NoteLine(QStringLiteral("The recorder's settings could not be read"));
    }

    QString metronome;
    r.ReadElement(QStringLiteral("Metronome"), metronome, QString(), true);
    if (metronome_ && !metronome_->LoadXMLData(metronome, false, &report) && !Util_TrimBlanks(metronome).isEmpty())
        report.NoteLine(QStringLiteral("The metronome's settings could not be read"));

    // Channels whose documents' tags did not pair up, named, the unreadable ones with the parts of them
    // that hold the damage: found in the file's text (fileDamage) or by the channel's own check (see
    // Channel_Class::LastLoadDamage).
    QStringList mendedNamed, unreadableNamed;
    const auto addNamed = [](QStringList &list, const QString &named) {
        if (!list.contains(named))
            list << named;
    };
    // The event items the channels were given, read or not (a channel that could not be read gives
    // those its text holds): any other event item of the text stands where no loader reads it.
    int64_t eventsGiven = 0;
    QStringList channelsNamed;
    // Every channel item the text holds is read, whatever the stored count says: a count that is
    // missing, too small or unreadable must not hide channels (and so their takes).
    const auto loadList = [&](const QString &countName, QString (*itemName)(int32_t), QStringView elementName, const QString &kind,
                              ChannelList &list, int64_t &total) {
        int32_t announced = 0;
        r.ReadElement(countName, announced, 0);
        const ChannelList before = std::move(list);
        list = ChannelList();
        int32_t failed = 0;
        int32_t number = 0;
        const auto loadChannel = [&](const QString &channelXml) {
            ++number;
            const std::shared_ptr<Channel_Class> channel = Channel_Class::Create();
            if (!channel->LoadXMLData(channelXml, AssignNewIDs, true, ShowWarnings, &report)) {
                ++failed;
                const int32_t events = Util_XMLCountFilledElements(channelXml, u"EventData");
                eventsGiven += events;
                channelsNamed << channelNamed(kind, number, channelXml, events);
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
                addNamed(mendedNamed, channelLabel(kind, number, channel->Title));
            else if (channel->LastLoadDamage() == Channel_Class::LoadDamage::Unreadable)
                addNamed(unreadableNamed, channelLabel(kind, number, channel->Title) + channelPartsTold(channel->LastLoadDamagedParts()));
            eventsGiven += channel->CDC ? channel->CDC->ItemsInLastDocument() : 0;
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
            report.NoteNumbering(QStringLiteral("channel(s)"));
        // A channel whose item never closes cannot be read at all, and is named by what its text holds
        // up to the next channel; channels the count announces that the text does not hold are lost
        // as well.
        failed += std::max(0, itemsInText - itemsFound);
        if (itemsFound < itemsInText) {
            for (const auto &[place, text] : unclosedChannelItems(XMLData, elementName)) {
                const int32_t events = Util_XMLCountFilledElements(text, u"EventData");
                eventsGiven += events;
                channelsNamed << channelNamed(kind, place, text, events);
            }
        }
        if (announced > itemsInText)
            failed += announced - itemsInText;
        else if (announced < itemsInText)
            report.NoteCount(QStringLiteral("channel(s)"), announced, itemsInText);
        total += std::max(announced, itemsInText);
        return failed;
    };

    int64_t channelsTotal = 0;
    int32_t failed = loadList(QStringLiteral("MusicChannelArray_C"), &musicItem, u"MusicChannel", QStringLiteral("Music"), musicChannels_, channelsTotal);
    failed += loadList(QStringLiteral("VoiceChannelArray_C"), &voiceItem, u"VoiceChannel", QStringLiteral("Voice"), voiceChannels_, channelsTotal);
    report.NoteLost(QStringLiteral("channel(s)"), failed, channelsTotal, channelsNamed);

    const int64_t eventsNowhere = Util_XMLCountFilledElements(XMLData, u"EventData") - eventsGiven;
    if (eventsNowhere > 0)
        report.NoteLost(QStringLiteral("event(s)"), eventsNowhere, eventsNowhere,
                        {QStringLiteral("%1 of them stored where no channel reads them").arg(eventsNowhere)});

    // A channel item in the file's text by its opening tag ("voicechannel item=\"0\""), as the user knows it.
    const auto itemLabel = [&](const QString &item) {
        const bool music = item.startsWith(QLatin1String("musicchannel"));
        const qsizetype quote = item.indexOf(QLatin1Char('"'));
        const int32_t index = quote < 0 ? -1 : QStringView(item).mid(quote + 1).split(QLatin1Char('"')).value(0).toInt();
        const std::optional<QString> channelXml = r.ReadNested(music ? musicItem(index) : voiceItem(index), true);
        return channelLabel(music ? QStringLiteral("Music") : QStringLiteral("Voice"), index + 1,
                            channelXml ? channelTitleIn(*channelXml) : QString());
    };
    for (const QString &item : fileDamage.channelsMended)
        addNamed(mendedNamed, itemLabel(item));
    for (const auto &[item, parts] : fileDamage.channelsUnread)
        addNamed(unreadableNamed, itemLabel(item) + channelPartsTold(parts));
    if (!mendedNamed.isEmpty())
        report.NoteLine(QStringLiteral("Damaged data in %1 of %2 channel(s) was repaired (closing tags that closed nothing were left out):\r\n")
                            .arg(mendedNamed.size())
                            .arg(channelsTotal)
                        + mendedNamed.join(QStringLiteral("\r\n")));
    if (!unreadableNamed.isEmpty())
        report.NoteLine(QStringLiteral("Damaged data in %1 of %2 channel(s), parts of which could not be read:\r\n")
                            .arg(unreadableNamed.size())
                            .arg(channelsTotal)
                        + unreadableNamed.join(QStringLiteral("\r\n")));
    if (fileDamage.projectUnread)
        report.NoteLine(QStringLiteral("Damaged data in the project:\r\nparts of it could not be read")
                        + projectPartsTold(fileDamage.projectParts + OwnLevelCheck::PartsOutOfStep(XMLData)));
    else if (fileDamage.projectMended)
        report.NoteLine(QStringLiteral("Damaged data in the project was repaired:\r\nclosing tags that closed nothing were left out"));
    if (fileDamage.textAfterRoot)
        report.NoteLine(QStringLiteral("Text after the end of the project was not read"));
    return true;
}
