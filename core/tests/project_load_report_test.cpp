// What a project's load could not read as it stood: every drop a loader would make is told in the
// load's one box (a channel that could not be read by its number, title and events), what can be kept
// is kept, and no take the file names is lost, neither by that open nor by a save over the file and the
// open after it. An event store of any length whose items agree with its size reads as written.
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "util/UtilTextFiles.h"
#include "xml/ProjectLoadReport.h"

#include "ScopedEnvironment.h"
#include "audio_fixtures.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_core::ProjectTestBed;

namespace {

// These names appear literally in the saved file's text, so the damage functions can swap one for
// another by plain replacement.
const QString kTake1 = QStringLiteral("a0- Record 1.wav");
const QString kTake2 = QStringLiteral("a0- Record 2.wav");
// A take that only the damaged part of a file names.
const QString kHidden = QStringLiteral("hidden.wav");

// A failed ASSERT leaves only this function, not the test that called it: the failure is recorded
// and the caller goes on.
void writeTake(const QString &path)
{
    ASSERT_TRUE(testing_fixtures::writeWav(path.toStdString(), testing_fixtures::tone(8000, 1, 0.5, 440)));
}

// The first `what` after the first `after`, replaced; the test fails when either is missing.
void replaceAfter(QString &text, const QString &after, const QString &what, const QString &by)
{
    // A missing `after` must not reach the second search, because a negative start position counts
    // from the end of the text. An empty `after` is found at 0, so passing QString() means the
    // first `what` in the whole text.
    const qsizetype from = text.indexOf(after);
    const qsizetype at = from < 0 ? -1 : text.indexOf(what, from);
    ASSERT_GE(at, 0) << what.toStdString();
    text.replace(at, what.size(), by);
}

// The element starting with the first `open` after `after`, through the closing tag `close` that ends
// it (elements of the dialect do not nest in themselves here), as written.
QString elementAfter(const QString &text, const QString &after, const QString &open, const QString &close)
{
    // `text` is not changed. The length returned includes the closing tag, hence close.size().
    // EXPECT is used because ASSERT cannot leave a function that returns a value, so a missing
    // element gives an empty string and a recorded failure.
    const qsizetype start = text.indexOf(open, text.indexOf(after));
    const qsizetype end = start < 0 ? -1 : text.indexOf(close, start);
    EXPECT_GE(end, 0) << open.toStdString();
    return end < 0 ? QString() : text.mid(start, end + close.size() - start);
}

// Items are numbered from 0 in the file, while the load's messages count channels from 1: this
// item is reported as "Voice channel 1".
const QString kVoice0 = QStringLiteral("<VoiceChannel item=\"0\">");
const QString kSecondEvent = QStringLiteral("<EventData item=\"1\">");

// Voice channel 0's document, naming the hidden take instead of the second one.
QString hiddenChannel(const QString &text)
{
    // The replacement works on the extracted copy, so the file's own channel keeps its second
    // take. The result holds two events, one naming the first take and one the hidden take.
    return elementAfter(text, kVoice0, QStringLiteral("<Channel_Class>"), QStringLiteral("</Channel_Class>")).replace(kTake2, kHidden);
}

// Counts over every channel of the project, music included, so an event that a load moved to
// another channel still counts and one that was dropped does not. The ID -1 ends each channel's
// walk.
int32_t eventsHeld(const ProjectFile_Class &project)
{
    int32_t events = 0;
    for (int32_t i = 0; i < project.Chn_GetChannelClass_TotalN(); ++i) {
        const std::shared_ptr<ChannelDataClass> store = project.Chn_GetChannelObj_by_Index(i)->CDC;
        for (int32_t id = store->GetFirstEvent_ID(); id != -1; id = store->GetNextEvent_ID(id))
            ++events;
    }
    return events;
}

class ProjectLoadReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    QStringList messages() const { return bed.messages(); }

    // This has to stand before `trash`, whose folder is taken from the bed when the members are
    // built.
    ProjectTestBed bed;
    // Whatever a sweep tidies stays within the test's own folder.
    testing_fixtures::ScopedEnvironment trash{"XDG_DATA_HOME", bed.path(QStringLiteral("trash")).toUtf8().constData()};
};

// Each case saves a sound project with two takes, damages the file's text and opens it. The result
// is then saved over the file, opened a second time and finally restored from its own document.
// After both opens the takes have to be on disk and the number of events has to match.
TEST_F(ProjectLoadReportTest, EveryDropIsToldAndNoTakeTheFileNamesIsLost)
{
    // `told` and `whole` are independent. An unknown event type is told although the open counts
    // as whole, and a closing tag broken over lines is whole and not told. `events` is what the
    // project holds after the damage, so 0 means that the whole voice channel was lost to the
    // open.
    struct Case {
        const char *what;
        std::function<void(QString &)> damage;
        QStringList told; // each in the one box the open shows; none: the open shows no box
        bool whole;       // the open counts as whole: the sweep runs, a save keeps no copy
        int32_t events;   // the events the open holds (the file holds 2)
        bool namesHidden; // the damage names the hidden take
    };
    // Every damage function starts from the text of a freshly saved file, so the cases do not
    // build on one another. Text to be moved or doubled is copied out before the first change,
    // since a change would shift or alter what is searched for.
    const Case cases[] = {
        {"an event of an unknown type",
         [](QString &t) { replaceAfter(t, kSecondEvent, QStringLiteral("<EventType>int: 0"), QStringLiteral("<EventType>int: 7")); },
         {QStringLiteral("1 event(s) of an unknown type were kept as they are")}, true, 2, false},
        {"an event record outside its channel's list",
         [](QString &t) {
             // The record is taken out and put back just behind its list's closing tag. It still
             // stands inside the channel, so the load can tell whose it is, and both events are
             // held.
             const QString record = elementAfter(t, kVoice0, kSecondEvent, QStringLiteral("</EventData>"));
             t.remove(t.indexOf(record), record.size());
             replaceAfter(t, kVoice0, QStringLiteral("</Events>"), QStringLiteral("</Events>") + record);
         },
         {QStringLiteral("1 event(s) stored outside their list were read into it")}, false, 2, false},
        {"an event record outside every channel",
         [](QString &t) {
             // The same record is put in front of the voice channels, where nothing says which
             // channel it belonged to. One of the two events is therefore lost to the open and
             // reported.
             const QString record = elementAfter(t, kVoice0, kSecondEvent, QStringLiteral("</EventData>"));
             t.remove(t.indexOf(record), record.size());
             replaceAfter(t, QString(), QStringLiteral("<VoiceChannelArray_C>"), record + QStringLiteral("<VoiceChannelArray_C>"));
         },
         {QStringLiteral("Error loading 1 of 2 event(s):\r\n1 of them stored where no channel reads them")}, false, 1, false},
        {"a second event document in one record",
         [](QString &t) {
             // The extra document goes inside the same EventOBJData, behind the first one. The
             // first is read, so both events remain, and the hidden take is named only by the one
             // that is not.
             const QString event = elementAfter(t, kSecondEvent, QStringLiteral("<Event_Wave_Class>"), QStringLiteral("</Event_Wave_Class>"));
             replaceAfter(t, kSecondEvent, QStringLiteral("</Event_Wave_Class>"),
                          QStringLiteral("</Event_Wave_Class>") + QString(event).replace(kTake2, kHidden));
         },
         {QStringLiteral("A second document written in the same element was not read as a whole: Event_Wave_Class")}, false, 2, true},
        {"a second channel document in one channel item",
         [](QString &t) {
             // The copy brings two more events, so the file holds four. Only the first document of
             // the item is read, which gives "2 of 4" in the message and two events held.
             const QString second = hiddenChannel(t);
             replaceAfter(t, kVoice0, QStringLiteral("</Channel_Class>"), QStringLiteral("</Channel_Class>") + second);
         },
         {QStringLiteral("A second document written in the same element was not read as a whole: Channel_Class"),
          QStringLiteral("Error loading 2 of 4 event(s):\r\n2 of them stored where no channel reads them")},
         false, 2, true},
        {"a second project document",
         [](QString &t) {
             // The extra project document has one voice channel with two events. Unlike the
             // doubled channel above, its channel is taken in: five are found where four are
             // stored, and the events held rise from two to four.
             const QString second = QStringLiteral("<ProjectFile_Class><VoiceChannelArray_C>int: 1</VoiceChannelArray_C>") + kVoice0
                                    + hiddenChannel(t) + QStringLiteral("</VoiceChannel></ProjectFile_Class>");
             replaceAfter(t, QString(), QStringLiteral("</ProjectFile_Class>"), QStringLiteral("</ProjectFile_Class>") + second);
         },
         {QStringLiteral("A second document written in the same element was not read as a whole: ProjectFile_Class"),
          QStringLiteral("The number of channel(s) stored (4) does not match the 5 found")},
         false, 4, true},
        {"the project's data written with an attribute",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("<Data>"), QStringLiteral("<Data x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: Data")}, false, 2, false},
        {"the format version written with an attribute",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("<FileVersion>"), QStringLiteral("<FileVersion x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: FileVersion")}, false, 2, false},
        {"a title written with an attribute",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("<Title>"), QStringLiteral("<Title x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: Title")}, false, 2, false},
        {"a path written with an attribute",
         [](QString &t) { replaceAfter(t, kSecondEvent, QStringLiteral("<FilePath>"), QStringLiteral("<FilePath x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: FilePath")}, false, 2, false},
        {"events written with an attribute",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("<Events>"), QStringLiteral("<Events x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: Events")}, false, 2, false},
        {"effects written with an attribute",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("<FX>"), QStringLiteral("<FX x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: FX")}, false, 2, false},
        {"an event document written with an attribute",
         [](QString &t) { replaceAfter(t, kSecondEvent, QStringLiteral("<EventOBJData>"), QStringLiteral("<EventOBJData x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: EventOBJData")}, false, 2, false},
        {"an event's master tag with an attribute",
         [](QString &t) { replaceAfter(t, kSecondEvent, QStringLiteral("<Event_Wave_Class>"), QStringLiteral("<Event_Wave_Class x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: Event_Wave_Class")}, false, 2, false},
        {"a channel's master tag with an attribute",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("<Channel_Class>"), QStringLiteral("<Channel_Class x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: Channel_Class")}, false, 2, false},
        {"an effect container's master tag with an attribute",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("<FX_ChainList>"), QStringLiteral("<FX_ChainList x=\"1\">")); },
         {QStringLiteral("Elements written with attributes were read by their names: FX_ChainList")}, false, 2, false},
        {"a channel that cannot be read",
         [](QString &t) {
             // Without its ChannelMode the channel is not read at all. Its title and its two
             // events still have to appear in the message, although the opened project holds none
             // of them.
             replaceAfter(t, kVoice0, QStringLiteral("<ChannelMode>int: 1</ChannelMode>"), QStringLiteral("<Broken>int: 1</Broken>"));
         },
         {QStringLiteral("Error loading 1 of 5 channel(s):\r\nVoice channel 1 \"Voice 1\", 2 event(s)")}, false, 0, false},
        {"a channel without a title that cannot be read",
         [](QString &t) {
             // With the title gone as well, the message has only the channel's number and its
             // event count to name it by.
             replaceAfter(t, kVoice0, QStringLiteral("<Title>str: Voice 1</Title>"), QString());
             replaceAfter(t, kVoice0, QStringLiteral("<ChannelMode>int: 1</ChannelMode>"), QString());
         },
         {QStringLiteral("Error loading 1 of 5 channel(s):\r\nVoice channel 1, 2 event(s)")}, false, 0, false},
        {"a second event document element in one record",
         [](QString &t) {
             // Here the whole EventOBJData element is doubled, not the document inside it. It is
             // therefore reported as an element written twice, under its parent EventData.
             const QString object = elementAfter(t, kSecondEvent, QStringLiteral("<EventOBJData>"), QStringLiteral("</EventOBJData>"));
             replaceAfter(t, kSecondEvent, QStringLiteral("</EventOBJData>"),
                          QStringLiteral("</EventOBJData>") + QString(object).replace(kTake2, kHidden));
         },
         {QStringLiteral("Elements written twice in one place, of which only the first was read: EventOBJData in EventData")}, false, 2, true},
        {"a second path in one event",
         [](QString &t) {
             // The first path is the one read, so the event keeps its second take and the hidden
             // take is named only by the ignored element.
             replaceAfter(t, kSecondEvent, QStringLiteral("</FilePath>"), QStringLiteral("</FilePath><FilePath>str: ") + kHidden + QStringLiteral("</FilePath>"));
         },
         {QStringLiteral("Elements written twice in one place, of which only the first was read: FilePath in Event_Wave_Class")}, false, 2, true},
        {"an unknown element in an event",
         [](QString &t) {
             // The hidden take stands under a name the loader does not know. Its file still has to
             // survive, so keeping takes cannot depend on the element they are named in.
             replaceAfter(t, kSecondEvent, QStringLiteral("</FilePath>"), QStringLiteral("</FilePath><OtherPath>str: ") + kHidden + QStringLiteral("</OtherPath>"));
         },
         {QStringLiteral("Elements that were not read: OtherPath in Event_Wave_Class")}, false, 2, true},
        {"an unknown element in an event record",
         [](QString &t) { replaceAfter(t, kSecondEvent, QStringLiteral("<TimePos>"), QStringLiteral("<Colour>int: 3</Colour><TimePos>")); },
         {QStringLiteral("Elements that were not read: Colour in EventData")}, false, 2, false},
        {"a second title in a channel",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("</Title>"), QStringLiteral("</Title><Title>str: Old name</Title>")); },
         {QStringLiteral("Elements written twice in one place, of which only the first was read: Title in Channel_Class")}, false, 2, false},
        {"an unknown element in an effect chain",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("<TotalFx>"), QStringLiteral("<Mix>int: 50</Mix><TotalFx>")); },
         {QStringLiteral("Elements that were not read: Mix in FX_Chain_Class")}, false, 2, false},
        {"an unknown element in a mark",
         [](QString &t) { replaceAfter(t, QStringLiteral("<Marks>"), QStringLiteral("</Title>"), QStringLiteral("</Title><Colour>int: 3</Colour>")); },
         {QStringLiteral("Elements that were not read: Colour in List")}, false, 2, false},
        {"an unknown element in the project",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("<Marks>"), QStringLiteral("<Tempo>int: 120</Tempo><Marks>")); },
         {QStringLiteral("Elements that were not read: Tempo in ProjectFile_Class")}, false, 2, false},
        {"an unknown element in the file's root",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("<Data>"), QStringLiteral("<Author>me</Author><Data>")); },
         {QStringLiteral("Elements that were not read: Author in AudioProject")}, false, 2, false},
        {"a channel whose item never closes",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("</VoiceChannel>"), QString()); },
         {QStringLiteral("Error loading 1 of 5 channel(s):\r\nVoice channel 1 \"Voice 1\", 2 event(s)")}, false, 0, false},
        {"a channel whose events never close",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("</Events>"), QString()); },
         {QStringLiteral("Damaged data in 1 of 5 channel(s), parts of which could not be read:\r\nVoice channel 1 \"Voice 1\": its events")}, false, 2,
         false},
        {"a channel whose effects never close",
         [](QString &t) { replaceAfter(t, kVoice0, QStringLiteral("</FX>"), QString()); },
         {QStringLiteral("Damaged data in 1 of 5 channel(s), parts of which could not be read:\r\nVoice channel 1 \"Voice 1\": its effects"),
          QStringLiteral("Error loading 2 of 2 event(s)")},
         false, 0, false},
        {"the marks that never close",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("</Marks>"), QString()); },
         {QStringLiteral("Damaged data in the project:\r\nparts of it could not be read:\r\nmarks")}, false, 2, false},
        // Editors that wrap long lines may break the last tag too; the file is whole.
        {"the project's closing tag broken over lines",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("</AudioProject>"), QStringLiteral("</AudioProject\r\n>")); }, {}, true, 2, false},
        {"the project's closing tag broken over an indented line",
         [](QString &t) { replaceAfter(t, QString(), QStringLiteral("</AudioProject>"), QStringLiteral("</AudioProject\n  >")); }, {}, true, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The case's position in the table becomes its file name, "Case 0" for the first, so no
        // case finds the file, audio folder or kept copy of another.
        const QString name = QStringLiteral("Case %1").arg(&c - cases);
        const QString file = bed.path(name + QStringLiteral(".audioproj"));
        const QString folder = ProjectFile_Class::AudioFolderOf(file);
        {
            // The inner block ends this project's life before the file is opened:
            // SetCurrentProject(nullptr) drops the program's hold on it and the closing brace
            // drops the local one.
            auto project = bed.newProject();
            const QString temp = project->GetAudioPath();
            const double voice = project->Chn_GetVoiceChannelObj_by_Index(0)->ClassID();
            int32_t at = 0;
            for (const QString &take : {kTake1, kTake2}) {
                writeTake(temp + QLatin1Char('/') + take);
                MsgParametersClass p;
                p.wChannelClassID = voice;
                // Only the bare file name is given, so the take is found in the project's audio
                // folder and the saved text holds exactly the name that the damage functions look
                // for.
                p.AddWaveEvent_FilePath = take;
                // The takes last 500 ms and start at 0 and 1000, so they do not overlap.
                p.AddWaveEvent_TimePos = at;
                at += 1000;
                project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent_Wave, p);
            }
            ASSERT_TRUE(project->SaveProject(file));
            SetCurrentProject(nullptr);
        }
        QStringList takes{kTake1, kTake2};
        if (c.namesHidden)
            takes << kHidden;
        // The takes are written after the save, so whatever the save did with the folder cannot
        // have removed them. Nothing in the file names unused.wav, which makes it the sign of a
        // sweep: it is gone after a whole open and still there after one that was not whole.
        for (const QString &take : takes + QStringList{QStringLiteral("unused.wav")})
            writeTake(folder + QLatin1Char('/') + take);
        // unused.wav is left out of `takes` on purpose, since whether it survives depends on the
        // case.
        const auto expectTakesKept = [&] {
            for (const QString &take : takes)
                EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + take)) << take.toStdString();
        };
        QString text = Util_ReadTextFile(file);
        c.damage(text);
        ASSERT_TRUE(Util_WriteTextFile(file, text));

        // Boxes from the earlier steps are dropped, so that the count below covers this open
        // alone.
        bed.ui.messageBoxes->shown.clear();
        auto opened = bed.openedProject(file);
        ASSERT_TRUE(opened);
        // However many things went wrong, they have to share a single box. The second channel
        // document, for example, yields two messages and still one box.
        ASSERT_EQ(messages().size(), c.told.isEmpty() ? 0 : 1) << messages().join(QStringLiteral("|")).toStdString();
        for (const QString &told : c.told)
            EXPECT_TRUE(messages().front().contains(told)) << messages().front().toStdString();
        EXPECT_EQ(eventsHeld(*opened), c.events);
        // This also covers the cases where a channel could not be read or had lost its title: no
        // channel in the opened project may be left without one.
        for (int32_t i = 0; i < opened->Chn_GetChannelClass_TotalN(); ++i)
            EXPECT_FALSE(opened->Chn_GetChannelObj_by_Index(i)->Title.isEmpty()) << "channel " << i;
        expectTakesKept();
        // Only a whole open sweeps.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/unused.wav")), !c.whole);

        // Saved over and opened again: the file as it was opened is kept beside it unless the open was
        // whole, and still no take is lost.
        bed.ui.messageBoxes->shown.clear();
        // An empty path saves over the file the project was opened from, which is the damaged one.
        ASSERT_TRUE(opened->SaveProject(QString()));
        EXPECT_EQ(QFileInfo::exists(bed.path(name + QStringLiteral(".as opened.audioproj"))), !c.whole);
        // Both holds on the first opened project are let go before the same file is opened again,
        // so the second open reads from disk and meets no project still in use.
        opened.reset();
        SetCurrentProject(nullptr);
        bed.ui.messageBoxes->shown.clear();
        const auto again = bed.openedProject(file);
        ASSERT_TRUE(again);
        // The save may neither lose an event that was held nor bring back one that was not. A case
        // that opened with 0 events is still at 0 here, because the dropped channel lives on only
        // in the kept copy.
        EXPECT_EQ(eventsHeld(*again), c.events);
        // What the first open read comes back without a word; what was kept as it was is told again.
        EXPECT_EQ(messages().size(), c.whole && !c.told.isEmpty() ? 1 : 0) << messages().join(QStringLiteral("|")).toStdString();
        // The file on disk is now the saved one, which may no longer name the hidden take, and yet
        // the take has to be there.
        expectTakesKept();
        // An undo's restore of the project's own state has nothing to tell, and keeps what it holds.
        bed.ui.messageBoxes->shown.clear();
        // The project is loaded from the document it has just written itself. A message here would
        // mean that it writes something its own loader finds fault with.
        ASSERT_TRUE(again->LoadXMLData(again->GetXMLData(), false, false, false));
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral("|")).toStdString();
        EXPECT_EQ(eventsHeld(*again), c.events);
        // The project is closed at the end of each case, so that the next one starts without a
        // current project.
        SetCurrentProject(nullptr);
    }
}

// A store's size only bounds its look-ups: a channel of any length whose items agree with its size
// reads as written, without a word; a size the text cannot hold neither allocates nor scans beyond
// the items read, and items under numbers beyond the text are read into free records and told.
TEST(EventStoreSize, ALargeStoreReadsAsWrittenAndADamagedSizeCostsNothing)
{
    // Builds a store's document whose stated size need not agree with its items. Records 0 to
    // `tableEnd` are all written, empty unless listed in `filled`; listed numbers beyond the table
    // follow at the end without the gap between them.
    const auto document = [](int64_t size, const std::vector<int32_t> &filled, int32_t tableEnd) {
        QString doc = QStringLiteral("<ChannelData_Class><ClassID>float: 5</ClassID><EventsA_Size>int: %1</EventsA_Size>").arg(size);
        size_t next = 0;
        // The end is included: a `tableEnd` of 10 writes the eleven records 0 to 10, which agrees
        // with a stated size of 10.
        for (int32_t i = 0; i <= tableEnd; ++i) {
            doc += QStringLiteral("<EventData item=\"%1\">").arg(i);
            // `next` moves on only at a match, so `filled` has to be in rising order; a number out
            // of order would be passed over here and written by the second loop.
            if (next < filled.size() && filled[next] == i) {
                // One arg() fills both places marked %1, so ID and time are the same number:
                // record 50000 gets ID 50010 at 50010 ms.
                doc += QStringLiteral("<ID>int: %1</ID><EventType>int: 0</EventType><TimePos>float: %1</TimePos><EventOBJData><Event_Wave_Class>"
                                      "<FilePath>str: take.wav</FilePath></Event_Wave_Class></EventOBJData>")
                           .arg(i + 10);
                ++next;
            }
            doc += QStringLiteral("</EventData>");
        }
        // Writes what the table did not reach. Item 1999999999 gets ID 2000000009, which still
        // fits a 32-bit integer, so it is the item number that is out of range and not the ID.
        for (; next < filled.size(); ++next)
            doc += QStringLiteral("<EventData item=\"%1\"><ID>int: %2</ID><EventType>int: 0</EventType><EventOBJData><Event_Wave_Class>"
                                  "</Event_Wave_Class></EventOBJData></EventData>")
                       .arg(filled[next])
                       .arg(filled[next] + 10);
        return doc + QStringLiteral("</ChannelData_Class>");
    };
    // `told` is true only for the item numbered beyond the text. A stated size that is far too
    // large or negative is put right without a word, because no event depends on it.
    const struct {
        const char *what;
        int64_t size;
        std::vector<int32_t> filled;
        int32_t tableEnd; // the last record written in the table
        bool told;
        int32_t largestSizeWritten;
    } cases[] = {
        {"a store of more than 100,000 records", 100020, {0, 50000, 100015}, 100020, false, 100020},
        {"a size beyond the text", 2000000000, {0, 1, 2}, 10, false, 10},
        {"a negative size", -5, {0, 1, 2}, 10, false, 10},
        {"an item numbered beyond the text", 10, {0, 1, 1999999999}, 10, true, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ChannelDataClass store;
        ProjectLoadReport report;
        // The store is loaded on its own, without a project, and collects its findings in
        // `report`. Damage of these kinds must not make the load fail.
        ASSERT_TRUE(store.LoadXMLData(document(c.size, c.filled, c.tableEnd), false, false, &report));
        int32_t events = 0;
        for (int32_t id = store.GetFirstEvent_ID(); id != -1; id = store.GetNextEvent_ID(id))
            ++events;
        // Every filled record has to be found by the walk, including the one numbered 1999999999,
        // which ends up in a free record.
        EXPECT_EQ(events, static_cast<int32_t>(c.filled.size()));
        EXPECT_EQ(!report.Whole(), c.told) << report.Told().toStdString();
        const QString saved = store.GetXMLData();
        // 19 is the length of the text searched for, 14 characters of tag and 5 of "int: ", so
        // `sizeAt` points at the first digit.
        const qsizetype sizeAt = saved.indexOf(QStringLiteral("<EventsA_Size>int: ")) + 19;
        // The number runs up to the next tag. It is an upper bound: a stated size of 2000000000
        // over a table ending at 10 must be written back as 10 or less, so the damage does not
        // pass into the next file.
        EXPECT_LE(saved.mid(sizeAt, saved.indexOf(QLatin1Char('<'), sizeAt) - sizeAt).toInt(), c.largestSizeWritten);
    }
}

} // namespace
