// The main window's layout for inner widths from the smallest laid-out one up.
#include "MainWindowTestBed.h"
#include "TestShots.h"

#include "CoolToolBar.h"
#include "DisabledLook.h"
#include "EventsEditor_UserCtrl.h"
#include "EventsSmallView.h"
#include "TimeRuler.h"
#include "imgButton.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <utility>

using mainwindow_testing::MainWindowTestBed;

namespace {

void resizeInner(frmMain &window, int width, int height)
{
    window.resize(width, height + window.menuBar()->height());
    QCoreApplication::processEvents();
}

TEST(Layout, PanelRowFollowsTheInnerWidth)
{
    struct Row {
        int innerWidth;
        int gap;
        int overviewWidth;
    };
    const Row rows[] = {
        {751, 1, 100},  // overview at 327+1+327+1+97+1 = 754: 751 - 4 - 754 is below 100
        {760, 2, 100},  // overview at 757
        {838, 28, 100}, // overview at 835
        {1000, 28, 161},
    };
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.innerWidth);
        const int height = 600;
        resizeInner(*bed.window, row.innerWidth, height);
        ASSERT_EQ(bed.window->clientArea()->width(), row.innerWidth);
        ASSERT_EQ(bed.window->clientArea()->height(), height);
        const int voice = 327 + row.gap;
        const int master = voice + 327 + row.gap;
        const int overview = master + 97 + row.gap;
        const frmMain::PanelRow computed = frmMain::panelRowFor(row.innerWidth);
        EXPECT_EQ(computed.gap, row.gap);
        EXPECT_EQ(bed.window->musicFrame()->geometry(), QRect(0, 33, 327, 333));
        EXPECT_EQ(bed.window->voiceFrame()->geometry(), QRect(voice, 33, 327, 332));
        EXPECT_EQ(bed.window->masterPanel()->geometry(), QRect(master, 33, 97, 333));
        EXPECT_EQ(bed.window->overviewStrip()->geometry(), QRect(overview, 44, row.overviewWidth, 321));
        EXPECT_EQ(bed.window->overviewLabel()->pos(), QPoint(overview + 4, 32));
        EXPECT_EQ(bed.window->eventsEditor()->geometry(), QRect(0, 368, row.innerWidth - 2, height - 368));
        EXPECT_EQ(bed.window->toolBar()->geometry(), QRect(0, 2, row.innerWidth, 26));
        // The developers' button stays at the master panel's right edge, clear of the master Mute.
        EXPECT_EQ(bed.window->testButton()->geometry(), QRect(master + 96, 332, 37, 29));
        const QRect mute(bed.window->masterMuteButton()->mapTo(bed.window->clientArea(), QPoint(0, 0)),
                         bed.window->masterMuteButton()->size());
        EXPECT_FALSE(bed.window->testButton()->geometry().intersects(mute));
    }
}

TEST(Layout, NeverSmallerThanTheSmallestLaidOutSize)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    resizeInner(*bed.window, 900, 640);
    resizeInner(*bed.window, 500, 300);
    EXPECT_EQ(bed.window->clientArea()->width(), frmMain::MinInnerWidth);
    EXPECT_EQ(bed.window->clientArea()->height(), frmMain::MinInnerHeight);
    EXPECT_EQ(bed.window->eventsEditor()->geometry(), QRect(0, 368, 749, 162));
    EXPECT_EQ(bed.window->overviewStrip()->width(), 100);
}

TEST(Layout, DesignSizeAtStart)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bed.window->width(), 1087);
    EXPECT_EQ(bed.window->clientArea()->height(), frmMain::MinInnerHeight);
    // The editor fits: it ends at the inner area's bottom edge.
    EXPECT_EQ(bed.window->eventsEditor()->geometry().bottom() + 1, frmMain::MinInnerHeight);
    testshots::save(bed.window.get(), QStringLiteral("main-window-offscreen"));
}

// While a dialog has the window disabled, the views fade as the toolbar and the strips do: over their
// backgrounds, which stay, nothing is drawn darker than the grey of a disabled caption's.
TEST(Layout, TheViewsFadeWhileTheWindowIsDisabled)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    MsgParametersClass add;
    add.wChannelClassID = CurrentProject()->Chn_GetChannelObj_by_Index(0)->ClassID();
    add.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
    add.waveEventOBJ->Title = QStringLiteral("Music bed");
    add.waveEventOBJ->EndMS = 20000;
    CurrentProject()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, add);
    MsgParametersClass mark;
    mark.Mark_TimePos = 4000;
    mark.Mark_Title = QStringLiteral("Verse");
    CurrentProject()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddMark, mark);
    QCoreApplication::processEvents();
    QLabel *masterTitle = nullptr;
    for (QLabel *label : bed.window->masterPanel()->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("Master"))
            masterTitle = label;
    ASSERT_NE(masterTitle, nullptr);
    const struct {
        const char *name;
        QWidget *view;
    } views[] = {
        {"timeline", bed.window->eventsEditor()->mainPic()},
        {"time ruler", &bed.window->eventsEditor()->Ruler()->Strip()},
        {"overview", bed.window->overviewStrip()},
        {"master title", masterTitle},
    };
    // The darkest pixel inside a view's own border, over white where the view is transparent.
    const auto darkest = [](QWidget *view) {
        QImage image(view->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        view->render(&image);
        int dark = 255;
        for (int y = 2; y < image.height() - 2; ++y)
            for (int x = 2; x < image.width() - 2; ++x)
                dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    };
    for (const auto &v : views)
        EXPECT_LT(darkest(v.view), 100) << v.name << ": drawn in full while enabled";
    bed.window->SetEnabled(false);
    for (const auto &v : views)
        EXPECT_GE(darkest(v.view), qGray(disabledlook::Caption) - 16) << v.name << ": faded while disabled";
    bed.window->SetEnabled(true);
    for (const auto &v : views)
        EXPECT_LT(darkest(v.view), 100) << v.name << ": in full again";
}

// Two events that start together, the newer over the older: faded under a dialog, the timeline is its
// enabled picture faded as a whole over the background, so only the newer event shows where they lie
// on each other (and no row title shows through an event), rather than each see-through over the other.
TEST(Layout, StackedEventsFadeAsOnePicture)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    for (const auto &[title, endMs] : {std::pair{"Older, longer", 20000}, std::pair{"Newer", 8000}}) {
        MsgParametersClass add;
        add.wChannelClassID = CurrentProject()->Chn_GetChannelObj_by_Index(0)->ClassID();
        add.waveEventOBJ = std::make_shared<CDC_Event_Wave_Class>();
        add.waveEventOBJ->Title = QLatin1String(title);
        add.waveEventOBJ->EndMS = endMs;
        CurrentProject()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddEvent, add);
    }
    QCoreApplication::processEvents();
    QWidget *timeline = bed.window->eventsEditor()->mainPic();
    const QImage enabled = timeline->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bed.window->SetEnabled(false);
    const QImage faded = timeline->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bed.window->SetEnabled(true);
    ASSERT_EQ(enabled.size(), faded.size());
    testshots::save(faded, QStringLiteral("timeline-stacked-faded"));

    const QColor background = timeline->palette().color(QPalette::Window);
    const auto fadedOf = [&](int channel, int shown) {
        return channel + (shown - channel) * disabledlook::Opacity;
    };
    const auto expectFadedAt = [&](const QRect &area, const char *what) {
        int wrong = 0;
        QPoint first;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb shown = enabled.pixel(x, y), seen = faded.pixel(x, y);
                const bool near = std::abs(qRed(seen) - fadedOf(background.red(), qRed(shown))) <= 3
                                  && std::abs(qGreen(seen) - fadedOf(background.green(), qGreen(shown))) <= 3
                                  && std::abs(qBlue(seen) - fadedOf(background.blue(), qBlue(shown))) <= 3;
                if (!near && wrong++ == 0)
                    first = QPoint(x, y);
            }
        EXPECT_EQ(wrong, 0) << what << ": first at " << first.x() << "," << first.y();
    };
    // Where the two lie on each other: the first row, from the start to well before the newer one ends.
    const int rowHeight = bed.window->eventsEditor()->RowHeight();
    const QRect stacked(0, 0, 60, rowHeight - 2);
    ASSERT_NE(enabled.pixel(30, rowHeight / 2), background.rgb()) << "the events lie there";
    expectFadedAt(stacked, "where the two events lie on each other");
    expectFadedAt(QRect(QPoint(0, 0), enabled.size() - QSize(1, 1)), "the whole timeline");
}

// Faded under a dialog, a strip's buttons go with the labels beside them: no caption stays darker than
// the strip's own faded text (their pictures are lighter still), so a faded strip reads as one.
TEST(Layout, TheStripsButtonsFadeWithTheirLabels)
{
    MainWindowTestBed bed;
    ASSERT_TRUE(bed.window->Form_Load(QString()));
    bed.window->show();
    QCoreApplication::processEvents();
    // The darkest pixel of a child's place in a picture of the whole window.
    const auto darkestIn = [&](const QImage &image, QWidget *child) {
        const QRect place(child->mapTo(bed.window.get(), QPoint(0, 0)), child->size());
        int dark = 255;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    };
    // A label's own text, alone: in the window its place also takes in a group's border.
    const auto darkestText = [](QLabel *label) {
        const QImage image = label->grab().toImage();
        int dark = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    };
    const QImage enabled = bed.window->grab().toImage();
    bed.window->SetEnabled(false);
    const QImage faded = bed.window->grab().toImage();
    std::vector<int> fadedTexts;
    for (QWidget *strip : {static_cast<QWidget *>(bed.window->musicFrame()), static_cast<QWidget *>(bed.window->voiceFrame())})
        for (QLabel *label : strip->findChildren<QLabel *>())
            if (label->text() == QStringLiteral("Volume:"))
                fadedTexts.push_back(darkestText(label));
    bed.window->SetEnabled(true);
    ASSERT_EQ(fadedTexts.size(), 2u);
    testshots::save(faded, QStringLiteral("main-window-faded"));
    for (QWidget *strip : {static_cast<QWidget *>(bed.window->musicFrame()), static_cast<QWidget *>(bed.window->voiceFrame())}) {
        const int fadedText = fadedTexts[strip == bed.window->musicFrame() ? 0 : 1];
        ASSERT_GT(fadedText, 150) << "the label fades";
        int buttons = 0;
        for (imgButton *button : strip->findChildren<imgButton *>()) {
            if (!button->isVisible())
                continue;
            ++buttons;
            const QString name = strip->objectName() + QLatin1Char(' ') + button->Caption();
            EXPECT_LT(darkestIn(enabled, button), 100) << name.toStdString() << ": in full while enabled";
            if (button->Caption() == QStringLiteral("Mute") || button->Caption() == QStringLiteral("Solo")) {
                EXPECT_GE(darkestIn(faded, button), fadedText - 8) << name.toStdString() << ": no darker than the faded labels";
            }
        }
        EXPECT_GT(buttons, 6);
    }
}

} // namespace
