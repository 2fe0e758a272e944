// The editor's view on a real project: the scroll range and units for short, long and very long
// projects, the zoom and row-height buttons, the play cursor that scrolls into view only when it leaves
// the area, the time ruler's levels and labels at a few zooms with its full redraw after scrolling
// stops, and the marks on the ruler with their menu. Renders a ruler with marks for a look.
#include "EditorTestBed.h"
#include "TestShots.h"
#include "MarkTitles.h"
#include "TimeRuler.h"

#include "project/MarkList_Class.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <cmath>
#include <vector>

using editor_testing::EditorTestBed;

namespace {

// An editor whose rows area is 800 pixels wide.
constexpr int kAreaWidth = 800;
// The toolbar on the left and the vertical bar's column on the right take 41 pixels.
int editorWidth() { return kAreaWidth + 41; }

class EditorView : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(t.editor->mainPic()->width(), kAreaWidth); }
    // A project of that length (one event on the first channel).
    void projectOf(int32_t lengthMs) { t.addEvent(t.channel(0), 0, lengthMs); }
    // A project whose scroll unit is exactly 1 ms at the current scale.
    void oneMsUnits() { projectOf(static_cast<int32_t>(32767 + (kAreaWidth - 100) * t.editor->MsPerPixel())); }
    void playAt(double ms)
    {
        MsgParametersClass p;
        p.Player_TimePos = ms;
        t.send(Msg_Player_TimePos, p);
    }
    QPushButton *button(const char *caption, int which = 0) const
    {
        int seen = 0;
        for (QPushButton *b : t.editor->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(caption) && seen++ == which)
                return b;
        return nullptr;
    }

    EditorTestBed t{editorWidth(), 400};
};

struct RangeCase {
    int32_t lengthMs;
    bool enabled;
    double maxMs;
    int32_t small, large;
};

TEST(EditorScroll, TheScrollRangeAndItsStepsFollowTheProjectLength)
{
    // At 25 ms per pixel the end may scroll to 100 pixels left of the right edge: 17 500 ms less.
    for (const RangeCase &c : std::vector<RangeCase>{{60000, true, 42500, 77, 771},
                                                     {7000000, true, 6982500, 1, 5}, // 100 ms rounds to 0: one unit
                                                     {17900, false, 0, 0, 0}}) {
        EditorTestBed t(editorWidth(), 400);
        ASSERT_EQ(t.editor->mainPic()->width(), kAreaWidth);
        t.addEvent(t.channel(0), 0, c.lengthMs);
        QScrollBar *bar = t.editor->HScroll1();
        EXPECT_EQ(bar->isEnabled(), c.enabled) << c.lengthMs;
        EXPECT_EQ(bar->maximum(), 32767);
        EXPECT_EQ(t.editor->ViewStartMS(), 0);
        if (!c.enabled)
            continue;
        EXPECT_DOUBLE_EQ(t.editor->ScrollMaxMS(), c.maxMs);
        EXPECT_DOUBLE_EQ(t.editor->ScrollUnitMS(), c.maxMs / 32767);
        EXPECT_EQ(bar->singleStep(), c.small) << c.lengthMs;
        EXPECT_EQ(bar->pageStep(), c.large) << c.lengthMs;
    }
}

TEST_F(EditorView, ZoomAndRowHeightButtonsStepWithinTheirLimits)
{
    struct Click {
        const char *caption;
        int which;
        double msPerPixel;
    };
    for (const Click &c : std::vector<Click>{{"+", 0, 20}, {"+", 0, 15}, {"+", 0, 10}, {"+", 0, 5}, {"+", 0, 5},
                                            {"100%", 0, 25}, {"-", 0, 30}}) {
        QTest::mouseClick(button(c.caption, c.which), Qt::LeftButton);
        EXPECT_EQ(t.editor->MsPerPixel(), c.msPerPixel) << c.caption;
    }
    t.editor->SetMsPerPixel(95);
    QTest::mouseClick(button("-", 0), Qt::LeftButton);
    QTest::mouseClick(button("-", 0), Qt::LeftButton);
    EXPECT_EQ(t.editor->MsPerPixel(), 100);

    // The row-height buttons are the second "+" and "-".
    const int32_t id = t.addEvent(t.channel(1), 1000, 2000);
    std::vector<int32_t> heights;
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(button("-", 1), Qt::LeftButton);
        heights.push_back(t.editor->RowHeight());
    }
    for (int i = 0; i < 9; ++i) {
        QTest::mouseClick(button("+", 1), Qt::LeftButton);
        heights.push_back(t.editor->RowHeight());
    }
    EXPECT_EQ(heights, (std::vector<int32_t>{46, 36, 36, 46, 56, 66, 76, 86, 96, 106, 116, 116}));
    EXPECT_EQ(t.picture(t.channel(1), id)->box.top(), t.editor->GetRowTop(static_cast<int32_t>(t.channel(1))));
    EXPECT_EQ(t.editor->GetRowTop(static_cast<int32_t>(t.channel(1))) / 116, 1);
    EXPECT_EQ(t.picture(t.channel(1), id)->box.height(), 115);
}

TEST_F(EditorView, ThePlayCursorScrollsIntoViewOnlyWhenItLeavesTheArea)
{
    projectOf(60000);
    EventsEditor_UserCtrl &e = *t.editor;
    e.ShowPlayCursor(-100, false);
    EXPECT_EQ(e.TimePosLineX(), NoneValue) << "the line is hidden outside the area";
    const int32_t id = t.addEvent(t.channel(1), 1000, 2000);
    const int32_t slot = t.slotOf(t.channel(1), id);
    const uint64_t placed = e.EventSlots()[static_cast<size_t>(slot)].placedPass;
    playAt(20000);
    EXPECT_EQ(e.ViewStartMS(), 0);
    EXPECT_EQ(e.TimePosLineX(), 800);
    EXPECT_EQ(e.EventSlots()[static_cast<size_t>(slot)].placedPass, placed) << "no re-placing without a scroll";

    playAt(20025);
    EXPECT_EQ(e.HScroll1()->value(), 14475);
    EXPECT_NEAR(e.ViewStartMS(), 18774.6, 0.05);
    EXPECT_EQ(e.TimePosLineX(), 50);

    e.ScrollToTimeMS(10000);
    playAt(5000);
    EXPECT_EQ(e.HScroll1()->value(), 2891);
    EXPECT_EQ(e.TimePosLineX(), 50);
    e.ScrollToTimeMS(10000);
    playAt(1000);
    EXPECT_EQ(e.ViewStartMS(), 0);
    EXPECT_EQ(e.TimePosLineX(), 40);
}

TEST_F(EditorView, ThePlayCursorPastTheEndOfAShortProjectStillScrolls)
{
    projectOf(10000);
    ASSERT_FALSE(t.editor->HScroll1()->isEnabled());
    playAt(30000);
    EXPECT_EQ(t.editor->TimePosLineX(), 50);
    EXPECT_NEAR(t.editor->ViewStartMS(), 30000 - 50 * 25, t.editor->ScrollUnitMS());
    EXPECT_FALSE(t.editor->HScroll1()->isEnabled());
}

// The project's marks taken away, so that only a test's own marks are on the ruler.
void clearMarks(MarkList_Class &marks)
{
    int32_t id = 0;
    double time = 0;
    QString title;
    for (int32_t k = marks.GetTotalMarks() - 1; k >= 0; --k)
        if (marks.GetMark_by_Index(k, id, time, title))
            marks.DeleteMark(id);
    // What stays draws no title.
    for (int32_t k = marks.GetTotalMarks(); k >= 0; --k)
        if (marks.GetMark_by_Index(k, id, time, title))
            marks.UpdateMark(id, time, QString());
}

int countTicks(const TimeRuler &ruler, int32_t length)
{
    int n = 0;
    for (const TimeRuler::Line &l : ruler.Lines())
        n += (l.y2 - l.y1 == length) ? 1 : 0;
    return n;
}

TEST_F(EditorView, TheRulerDrawsTheLevelsItsScaleAllowsAndUncrowdedLabels)
{
    EventsEditor_UserCtrl &e = *t.editor;
    const TimeRuler &ruler = *e.Ruler();
    clearMarks(*t.project->MarkList());
    struct LevelCase {
        double msPerPixel;
        int seconds, halves, tenths;
        std::vector<QString> firstLabels;
    };
    // 800 pixels: 20 s at 25, 24 s at 30, 4 s at 5 ms per pixel; 30 leaves the tenths out.
    for (const LevelCase &c : std::vector<LevelCase>{
             {25, 20, 20, 160, {"0:00", "0:01", "0:02"}},
             {30, 24, 24, 0, {"0:00", "0:01", "0:02"}},
             {5, 4, 4, 32, {"0:00", ".5", "0:01"}}}) {
        e.SetMsPerPixel(c.msPerPixel);
        EXPECT_EQ(countTicks(ruler, 12), c.seconds) << c.msPerPixel;
        EXPECT_EQ(countTicks(ruler, 7), c.halves) << c.msPerPixel;
        EXPECT_EQ(countTicks(ruler, 4), c.tenths) << c.msPerPixel;
        std::vector<QString> labels;
        std::vector<const TimeRuler::Label *> byLeft;
        for (const TimeRuler::Label &l : ruler.Labels())
            byLeft.push_back(&l);
        std::sort(byLeft.begin(), byLeft.end(), [](auto *a, auto *b) { return a->left < b->left; });
        for (size_t i = 0; i < 3 && i < byLeft.size(); ++i)
            labels.push_back(byLeft[i]->text);
        EXPECT_EQ(labels, c.firstLabels) << c.msPerPixel;
        for (size_t i = 1; i < byLeft.size(); ++i)
            EXPECT_GT(byLeft[i]->left - 10, byLeft[i - 1]->left + byLeft[i - 1]->width) << "labels never crowd";
    }
    EXPECT_EQ(TimeRuler::LabelText(QStringLiteral("mm:ss"), 125000), QStringLiteral("2:05"));
    EXPECT_EQ(TimeRuler::LabelText(QStringLiteral("mm:ss"), 3723000), QStringLiteral("62:03"));
    EXPECT_EQ(TimeRuler::LabelText(QStringLiteral(".hh"), 1500), QStringLiteral(".5"));

    // A view from 1234 ms: the first second's tick and label stand left of the area.
    e.SetMsPerPixel(25);
    oneMsUnits();
    e.ScrollToTimeMS(1234);
    e.DrawTimeRuler(1000);
    ASSERT_FALSE(ruler.Labels().empty());
    EXPECT_EQ(ruler.Labels().front().left, -6);
    EXPECT_EQ(ruler.Labels().front().text, QStringLiteral("0:01"));
    EXPECT_EQ(ruler.Lines().front().x, -9);
    EXPECT_EQ(ruler.Labels().front().top, e.Ruler()->Lines().front().y2 - 17);
}

TEST_F(EditorView, ScrollingDrawsTheSecondsOnlyUntilTheTimerRedrawsTheWholeRuler)
{
    oneMsUnits();
    EventsEditor_UserCtrl &e = *t.editor;
    e.HScroll1()->setValue(3000);
    EXPECT_EQ(e.ViewStartMS(), 3000);
    EXPECT_GT(countTicks(*e.Ruler(), 12), 0);
    EXPECT_EQ(countTicks(*e.Ruler(), 7), 0);
    EXPECT_TRUE(e.hScroll1_UpdateRuler_Timer()->isActive());
    EXPECT_EQ(e.hScroll1_UpdateRuler_Timer()->interval(), 200);
    // The timer's tick, without waiting for it.
    QMetaObject::invokeMethod(e.hScroll1_UpdateRuler_Timer(), "timeout", Qt::DirectConnection);
    e.hScroll1_UpdateRuler_Timer()->stop();
    EXPECT_EQ(countTicks(*e.Ruler(), 7), 20);
    EXPECT_EQ(countTicks(*e.Ruler(), 4), 160);
}

// Marks close together and marks over the time labels: no title covers another mark's title (a title
// is shortened, or left out where not even that fits) and no time label lies under a title; a mark with
// room shows its whole title, and every mark can still be clicked.
TEST_F(EditorView, MarkTitlesNeverCoverEachOtherOrTheTimeLabels)
{
    oneMsUnits();
    EventsEditor_UserCtrl &e = *t.editor;
    e.SetMsPerPixel(25);
    e.ScrollToTimeMS(0);
    const std::shared_ptr<MarkList_Class> marks = t.project->MarkList();
    clearMarks(*marks);
    for (const auto &[time, title] : std::vector<std::pair<double, QString>>{
             {1000, "The first verse, sung twice"}, {2000, "Chorus"}, {2050, "Break"}, {6000, "Bridge"}})
        marks->AddMark(time, title);
    t.send(Msg_AddMark);
    e.DrawTimeRuler(1000);
    const TimeRuler &ruler = *e.Ruler();
    ASSERT_GE(ruler.Marks().size(), 4u); // and "Start", which stays

    const QWidget &strip = ruler.Strip();
    QFont markFont(QStringLiteral("Palatino Linotype"));
    markFont.setPointSizeF(9.75);
    markFont.setBold(true);
    const int markHeight = QFontMetrics(markFont, &strip).height();
    QFont labelFont(QStringLiteral("Times New Roman"));
    labelFont.setPointSizeF(8.25);
    const int labelHeight = QFontMetrics(labelFont, &strip).height();

    std::map<QString, TimeRuler::MarkLabel> byTitle;
    for (const TimeRuler::MarkLabel &m : ruler.Marks())
        byTitle[m.title] = m;
    EXPECT_EQ(byTitle["Bridge"].shown, QStringLiteral("Bridge")) << "room enough: the whole title";
    EXPECT_NE(byTitle["The first verse, sung twice"].shown, byTitle["The first verse, sung twice"].title) << "shortened before Chorus";
    EXPECT_FALSE(byTitle["The first verse, sung twice"].shown.isEmpty());
    EXPECT_TRUE(byTitle["Chorus"].shown.isEmpty()) << "2 pixels before Break: no room";
    const std::vector<std::pair<QString, QString>> order{
        {"The first verse, sung twice", "Chorus"}, {"Chorus", "Break"}, {"Break", "Bridge"}};
    for (const auto &[left, right] : order)
        EXPECT_LT(byTitle[left].left + byTitle[left].width, byTitle[right].left) << left.toStdString();

    for (const TimeRuler::Label &label : ruler.Labels()) {
        const QRect box(label.left, label.top, label.width, labelHeight);
        for (const TimeRuler::MarkLabel &m : ruler.Marks()) {
            if (m.width > 0) {
                EXPECT_FALSE(box.intersects(QRect(static_cast<int>(m.left), 0, m.width, markHeight)))
                    << label.text.toStdString() << " under " << m.title.toStdString();
            }
        }
    }
    // A shortened title is still clicked where it is drawn.
    for (size_t i = 0; i < ruler.Marks().size(); ++i) {
        const TimeRuler::MarkLabel &m = ruler.Marks()[i];
        if (m.title == QStringLiteral("The first verse, sung twice") || m.title == QStringLiteral("Bridge")) {
            EXPECT_EQ(ruler.MarkAt(QPoint(static_cast<int>(m.left) + m.width / 2, 4)), static_cast<int32_t>(i)) << m.title.toStdString();
        }
    }
}

// A title of 250 characters, on the last mark and on one followed by another: each is shortened to
// its share of the ruler, and the time labels past it stay.
TEST_F(EditorView, ALongMarkTitleKeepsToItsShareOfTheRuler)
{
    oneMsUnits();
    EventsEditor_UserCtrl &e = *t.editor;
    e.SetMsPerPixel(25);
    e.ScrollToTimeMS(0);
    const QString longTitle = QStringLiteral("A very long mark title ").repeated(11).left(250);
    const double nearTheEnd = (e.Ruler()->Strip().width() - 60) * 25.0;
    for (const std::vector<double> &times : {std::vector<double>{1000}, std::vector<double>{1000, 15000}, std::vector<double>{nearTheEnd}}) {
        SCOPED_TRACE(times.size() == 2 ? "followed by another mark" : times[0] < 10000 ? "the last mark" : "at the ruler's end");
        const std::shared_ptr<MarkList_Class> marks = t.project->MarkList();
        clearMarks(*marks);
        marks->AddMark(times[0], longTitle);
        if (times.size() > 1)
            marks->AddMark(times[1], QStringLiteral("Coda"));
        t.send(Msg_AddMark);
        e.DrawTimeRuler(1000);
        const TimeRuler &ruler = *e.Ruler();
        const auto mark = std::find_if(ruler.Marks().begin(), ruler.Marks().end(),
                                       [&](const TimeRuler::MarkLabel &m) { return m.title == longTitle; });
        ASSERT_NE(mark, ruler.Marks().end());
        ASSERT_FALSE(mark->shown.isEmpty());
        EXPECT_TRUE(mark->shown.endsWith(QChar(0x2026))) << "shortened";
        EXPECT_LE(mark->width, marktitles::MaxWidth);
        EXPECT_LE(mark->left + mark->width, ruler.Strip().width());
        const double titleEnd = mark->left + mark->width + marktitles::Gap;
        const auto after = std::count_if(ruler.Labels().begin(), ruler.Labels().end(),
                                         [&](const TimeRuler::Label &l) { return l.left > titleEnd; });
        if (times[0] < 10000) {
            EXPECT_GE(after, 5) << "the seconds past the title keep their labels";
        }
    }
}

TEST_F(EditorView, MarksShowInsideTheirBoundsAndOpenTheirMenu)
{
    oneMsUnits();
    EventsEditor_UserCtrl &e = *t.editor;
    e.ScrollToTimeMS(10000);
    // Lo = 10000 - 30 x 25 = 9250, Hi = 800 x 25 + 10000 = 30000: only marks strictly inside show.
    const std::shared_ptr<MarkList_Class> marks = t.project->MarkList();
    for (const auto &[time, title] : std::vector<std::pair<double, QString>>{
             {9250, "at Lo"}, {9251, "Intro"}, {15000, "Verse"}, {29999, "Chorus"}, {30000, "at Hi"}})
        marks->AddMark(time, title);
    t.send(Msg_AddMark);
    std::vector<QString> shown;
    for (const TimeRuler::MarkLabel &m : e.Ruler()->Marks())
        shown.push_back(m.title);
    EXPECT_EQ(shown, (std::vector<QString>{"Intro", "Verse", "Chorus"}));
    EXPECT_DOUBLE_EQ(e.Ruler()->Marks()[0].left, (9251 - 10000) / 25.0);

    // A click on "Verse" opens the mark menu and hands the choice on with the mark's ID.
    int32_t command = 0, markID = -1;
    e.Ruler()->onMarkCommand = [&](int32_t c, int32_t id) { command = c, markID = id; };
    t.bed.ui.popupMenus->answers.push_back({QStringLiteral("Delete")});
    QWidget *strip = &e.Ruler()->Strip();
    const QPoint verse(static_cast<int>((15000 - 10000) / 25.0) + 5, 6);
    QTest::mouseClick(strip, Qt::LeftButton, {}, verse);
    ASSERT_EQ(t.bed.ui.popupMenus->shown.size(), 1u);
    EXPECT_EQ(t.bed.ui.popupMenus->shown[0].items[0].caption, QStringLiteral("Change mark title..."));
    EXPECT_EQ(command, TimeRuler::MenuDelete);
    int32_t id = -1, verseID = -1;
    double time = 0;
    QString title;
    for (int32_t k = 0; marks->GetMark_by_Index(k, id, time, title); ++k)
        if (title == QStringLiteral("Verse"))
            verseID = id;
    EXPECT_EQ(markID, verseID);
    id = verseID;
    EXPECT_EQ(e.Ruler()->MarkPopup_MarkID(), id);

    // For a look: the editor with events, the play cursor and the marked ruler.
    if (testshots::wanted()) {
        t.addEvent(t.channel(0), 12000, 6000, QStringLiteral("Guitar"));
        t.addEvent(t.channel(1), 16000, 9000, QStringLiteral("Voice"), true);
        playAt(14000);
        testshots::save(&e, QStringLiteral("ruler_marks"));
    }
}

} // namespace
