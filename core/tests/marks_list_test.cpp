// The mark list: filing order and IDs, edits in place, the document with its renumbering on load and its
// distrust of the stored count, and the three messages on a project's bus after the project's own limit.
#include "ProjectTestBed.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/MarkList_Class.h"
#include "project/ProjectFile_Class.h"
#include "xml/UTIL_XMLWrite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Plain copy of one mark, so a whole list can be compared in one check. The defaulted equality
// covers ID, time and title, and the times must match exactly, with no tolerance.
struct Mark {
    int32_t id;
    double timePosMs;
    QString title;
    bool operator==(const Mark &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Mark;
// without it a failed comparison would print raw bytes.
void PrintTo(const Mark &m, std::ostream *os)
{
    *os << "{" << m.id << ", " << m.timePosMs << ", " << m.title.toStdString() << "}";
}

// The marks in index order, as the main window lists them.
std::vector<Mark> listed(const MarkList_Class &list)
{
    std::vector<Mark> marks;
    Mark m{};
    // The first index that is refused ends the walk, so the helper needs no count and an empty
    // list gives an empty vector.
    for (int32_t i = 0; list.GetMark_by_Index(i, m.id, m.timePosMs, m.title); ++i)
        marks.push_back(m);
    return marks;
}

// Builds the content of one stored mark. A null id or timePos leaves that element out altogether,
// which is how a damaged item is made; the numbers pass through int and double, so the writer
// gives them its own type prefix.
QString item(const char *id, const char *timePos, const char *title)
{
    UTIL_XMLWrite w;
    if (id)
        w.Add_Element(QStringLiteral("ID"), QString::fromLatin1(id).toInt());
    if (timePos)
        w.Add_Element(QStringLiteral("TimePos"), QString::fromLatin1(timePos).toDouble());
    w.Add_Element(QStringLiteral("Title"), QString::fromLatin1(title));
    return w.GetXMLString();
}

// Wraps the items as a saved list. totalN is written as given and never checked against the items,
// so a test can state a false count.
QString document(int32_t totalN, const std::vector<QString> &items)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("MarkList_Class"));
    w.Add_Element(QStringLiteral("TotalN"), totalN);
    w.Add_Element(QStringLiteral("IDCounter"), 77);
    for (size_t i = 0; i < items.size(); ++i)
        w.Add_Element(QStringLiteral("List item=\"%1\"").arg(i), items[i], true);
    return w.GetXMLString();
}

TEST(MarkList, NewMarksGoAfterEqualTimesAndTakeTheNextId)
{
    const auto list = MarkList_Class::Create();
    // The total is the index of the last mark, not a count: -1 means empty, and one mark would
    // give 0.
    EXPECT_EQ(list->GetTotalMarks(), -1);
    list->AddMark(500, QStringLiteral("A"));
    list->AddMark(100, QStringLiteral("B"));
    list->AddMark(500, QStringLiteral("C"));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{1, 100, "B"}, {0, 500, "A"}, {2, 500, "C"}}));

    // Placed by the time as given, stored as 0: before a mark that already sits at 0.
    list->AddMark(0, QStringLiteral("Zero"));
    list->AddMark(-20, QStringLiteral("Negative"));
    // Comparisons with NaN are false, so no mark counts as later and this one goes to the end,
    // although its stored time is 0. From here on the list is not in order of stored time.
    list->AddMark(std::numeric_limits<double>::quiet_NaN(), QStringLiteral("NaN"));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{4, 0, "Negative"}, {3, 0, "Zero"}, {1, 100, "B"}, {0, 500, "A"},
                                                {2, 500, "C"}, {5, 0, "NaN"}}));

    list->DeleteMark(1);
    list->DeleteMark(42);
    // D takes ID 6, not the freed 1, and the unknown ID 42 changed nothing. Its place is before
    // the first later mark, A at 500; the trailing NaN mark, stored as 0, does not draw it to the
    // end.
    list->AddMark(50, QStringLiteral("D"));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{4, 0, "Negative"}, {3, 0, "Zero"}, {6, 50, "D"}, {0, 500, "A"},
                                                {2, 500, "C"}, {5, 0, "NaN"}}));
}

TEST(MarkList, AnUpdateChangesTheMarkInPlaceAndLookupsOutsideTheListSayFalse)
{
    const auto list = MarkList_Class::Create();
    list->AddMark(100, QStringLiteral("first"));
    list->AddMark(200, QStringLiteral("second"));
    // An update does not file the mark again: ID 0 stays first at 300 although the next one ends
    // up at 0.
    list->UpdateMark(0, 300, QStringLiteral("moved"));
    list->UpdateMark(1, -5, QStringLiteral("second"));
    list->UpdateMark(9, 1, QStringLiteral("unknown"));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{0, 300, "moved"}, {1, 0, "second"}}));

    // Values no lookup would give, to show that a refused lookup leaves the caller's variables
    // alone. Index 2 is one past the last mark.
    int32_t id = -7;
    double timePos = -7;
    QString title = QStringLiteral("untouched");
    EXPECT_FALSE(list->GetMark_by_Index(-1, id, timePos, title));
    EXPECT_FALSE(list->GetMark_by_Index(2, id, timePos, title));
    EXPECT_FALSE(list->GetMark_by_ID(2, timePos, title));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(timePos, -7);
    EXPECT_EQ(title, QStringLiteral("untouched"));
    EXPECT_TRUE(list->GetMark_by_ID(0, timePos, title));
    EXPECT_EQ(timePos, 300);
    EXPECT_EQ(title, QStringLiteral("moved"));
}

TEST(MarkList, TheDocumentKeepsTheIndexOrderAndLoadingRenumbersFromZero)
{
    const auto saved = MarkList_Class::Create();
    saved->AddMark(100, QStringLiteral("first"));
    saved->AddMark(150, QStringLiteral("gone"));
    saved->AddMark(200, QStringLiteral("second <&>"));
    saved->DeleteMark(1);
    // With ID 1 deleted and the first mark moved to 300, the saved list has a gap in its IDs (0,
    // 2) and times out of order (300, 200). Loading must close the gap but keep the order, so it
    // may not sort.
    saved->UpdateMark(0, 300, QStringLiteral("first"));
    const auto loaded = MarkList_Class::Create();
    ASSERT_TRUE(loaded->LoadXMLData(saved->GetXMLData(), false));
    EXPECT_EQ(listed(*loaded), (std::vector<Mark>{{0, 300, "first"}, {1, 200, "second <&>"}}));

    // Stored IDs 7 and 9 become 0 and 1; the item without a time is dropped without leaving a gap; the
    // stored IDCounter (77) counts for nothing.
    const QString doc = document(2, {item("7", "1500", "a"), item("8", nullptr, "no time"), item("9", "900", "b")});
    // The flag makes no difference to marks. The second round also starts with "next" still in the
    // list, so it shows that loading replaces the old marks.
    for (const bool assignNewIDs : {false, true}) {
        ASSERT_TRUE(loaded->LoadXMLData(doc, assignNewIDs));
        EXPECT_EQ(listed(*loaded), (std::vector<Mark>{{0, 1500, "a"}, {1, 900, "b"}}));
        // Two marks were kept as 0 and 1, so the next ID is 2, not one derived from 77 or from the
        // stored 9.
        loaded->AddMark(0, QStringLiteral("next"));
        EXPECT_EQ(listed(*loaded).front(), (Mark{2, 0, "next"}));
    }

    const auto empty = MarkList_Class::Create();
    const QString emptyDoc = empty->GetXMLData();
    EXPECT_TRUE(emptyDoc.contains(QStringLiteral("<TotalN>int: -1</TotalN>")));
    EXPECT_FALSE(emptyDoc.contains(QStringLiteral("List item")));
    ASSERT_TRUE(loaded->LoadXMLData(emptyDoc, false));
    EXPECT_EQ(loaded->GetTotalMarks(), -1);
    // Loading an empty document also starts the numbering again, so this mark gets ID 0.
    loaded->AddMark(10, QStringLiteral("again"));
    EXPECT_EQ(listed(*loaded), (std::vector<Mark>{{0, 10, "again"}}));

    // A document with another master tag is refused before anything is cleared, and the marks
    // already held survive.
    const QString other = QStringLiteral("<Metronome_Class>\r\n<TotalN>int: 0</TotalN>\r\n</Metronome_Class>\r\n");
    EXPECT_FALSE(loaded->LoadXMLData(other, false));
    EXPECT_EQ(listed(*loaded), (std::vector<Mark>{{0, 10, "again"}}));
}

// A damaged or crafted count must neither reserve memory for it nor spin through it, nor hide the
// marks the document holds.
TEST(MarkList, AStoredCountIsBoundedByTheItemsTheDocumentHolds)
{
    const auto list = MarkList_Class::Create();
    // The largest value would overflow an int32_t index that ran up to and including it. Three
    // loads still leave two marks, as each replaces the last.
    for (const int32_t totalN : {std::numeric_limits<int32_t>::max(), 2147483637, 100000000})
        ASSERT_TRUE(list->LoadXMLData(document(totalN, {item("0", "10", "a"), item("1", "20", "b")}), false));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{0, 10, "a"}, {1, 20, "b"}}));

    // A count far below -1, the value for an empty list, must not make the item disappear.
    ASSERT_TRUE(list->LoadXMLData(document(std::numeric_limits<int32_t>::min(), {item("0", "10", "a")}), false));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{0, 10, "a"}}));
}

// A time a document carries must stay on the timeline as an added mark does: a negative or infinite
// time (hand-edited, or saved as "Inf" before) becomes 0, and an infinite one never reaches a document.
TEST(MarkList, TimesOffTheTimelineAreLimitedOnLoadAsWhenAdded)
{
    const auto list = MarkList_Class::Create();
    // 1e400 is beyond the range of a double, so it is put into the finished text instead of going
    // through item(). The check below makes sure the replacement matched; otherwise the test would
    // quietly load a plain 5.
    const QString huge = item("1", "5", "huge").replace(QStringLiteral("float: 5<"), QStringLiteral("float: 1e400<"));
    ASSERT_NE(huge, item("1", "5", "huge"));
    ASSERT_TRUE(list->LoadXMLData(document(2, {item("0", "-250", "negative"), huge, item("2", "700", "kept")}), false));
    EXPECT_EQ(listed(*list), (std::vector<Mark>{{0, 0, "negative"}, {1, 0, "huge"}, {2, 700, "kept"}}));

    list->AddMark(std::numeric_limits<double>::infinity(), QStringLiteral("added"));
    const auto reloaded = MarkList_Class::Create();
    ASSERT_TRUE(reloaded->LoadXMLData(list->GetXMLData(), false));
    // Had the list kept infinity, loading would have turned it into 0 and the two lists would
    // differ.
    EXPECT_EQ(listed(*reloaded), listed(*list));
}

class MarkMessages : public ::testing::Test {
protected:
    // The audio layer runs for the whole suite, while each test gets its own bed, made after the
    // start and destroyed before aul_free.
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    testing_core::ProjectTestBed bed;
};

TEST_F(MarkMessages, TheListFilesMovesAndDeletesMarksWithinTheProjectsLength)
{
    const auto project = bed.newProject();
    ASSERT_TRUE(project);
    MsgSenderClass &bus = *project->MsgSender();
    // The event gives the project its length: it starts at 1000 and plays 3000 ms of its file, so
    // the project ends at 4000.
    MsgParametersClass event;
    event.wChannelClassID = project->Chn_GetMusicChannelObj_by_Index(0)->ClassID();
    event.Timepos = 1000;
    event.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    event.waveEventOBJ->GainFactor = 1;
    event.waveEventOBJ->EndMS = 3000;
    bus.SendMsg(Msg_AnonymousSender, Msg_AddEvent, event);

    MsgParametersClass add;
    add.Mark_TimePos = 2500;
    add.Mark_Title = QStringLiteral("Verse");
    bus.SendMsg(Msg_AnonymousSender, Msg_AddMark, add);
    MsgParametersClass update;
    // "Verse" has ID 1 because a new project already holds a mark with ID 0, the one deleted
    // below.
    update.Mark_ID = 1;
    // Past the end, so the time is cut to 4000.
    update.Mark_TimePos = 9999;
    update.Mark_Title = QStringLiteral("End");
    bus.SendMsg(Msg_AnonymousSender, Msg_UpdateMark, update);
    MsgParametersClass remove;
    remove.Mark_ID = 0;
    bus.SendMsg(Msg_AnonymousSender, Msg_DeleteMark, remove);

    EXPECT_EQ(listed(*project->MarkList()), (std::vector<Mark>{{1, 4000, "End"}}));
    // A time past the end is corrected and the message still goes through; it is not cancelled.
    EXPECT_FALSE(update.CancelMessage);
}

} // namespace
