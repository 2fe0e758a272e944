// The main window on a desktop set above 96 dpi (QT_FONT_DPI), started as the program starts and with
// Qt's scaling switched off in the environment, as a user may have it: Qt still scales the whole
// window, the program sees 96 dpi, and every text of the toolbar and the strips fits its button or
// label, clear of its neighbours. Built once per desktop dpi, each a process of its own.
#include "../MainWindowTestBed.h"

#include "CDPI_Class.h"
#include "CoolToolBar.h"
#include "QtUiServices.h"
#include "desktop/DesktopScaling.h"
#include "imgButton.h"

#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "project/ProjectFile_Class.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

// Before the test bed makes the application, as main() does.
const bool desktopScaling = (corvanta::UseDesktopScaling(), true);

int desktopDpi() { return qEnvironmentVariableIntValue("QT_FONT_DPI"); }

class DesktopDpi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktopScaling);
        ASSERT_GT(desktopDpi(), 96) << "run with QT_FONT_DPI set";
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        // Six voice channels: the number buttons "1" to "4" and "+".
        for (int i = 0; i < 5; ++i) {
            MsgParametersClass p;
            CurrentProject()->MsgSender()->SendMsg(0, Msg_AddChannel_Voice, p);
        }
        bed.window->show();
        QCoreApplication::processEvents();
    }

    MainWindowTestBed bed;
};

QRectF elementRect(const CoolToolBar::ElementState &e) { return QRectF(e.left, e.top, e.width, e.height); }

TEST_F(DesktopDpi, QtScalesTheWholeWindowAndTheProgramSeesNinetySix)
{
    EXPECT_DOUBLE_EQ(bed.window->devicePixelRatioF(), desktopDpi() / 96.0);
    CDPI_Class::instance().RESETMetrics();
    EXPECT_EQ(CDPI_Class::instance().GetDpiX(), 96);
    EXPECT_EQ(CDPI_Class::instance().GetDpiY(), 96);
    // The toolbar keeps its design places, as everything around it does: "Record" at 460.
    const CoolToolBar::ElementState record = bed.window->toolBar()->element(CoolToolBar::Element::Shape1, 10);
    EXPECT_EQ(elementRect(record), QRectF(460, 1, 58, 22));
}

TEST_F(DesktopDpi, ToolbarTextsFitTheirButtonsClearOfTheTimeAndMarksBoxes)
{
    const CoolToolBar &bar = *bed.window->toolBar();
    std::vector<QRectF> taken;
    // The time display is the box around the time text.
    const QWidget *lcd = nullptr;
    for (const QLabel *label : bed.window->findChildren<QLabel *>())
        if (label->text() == QLatin1String("00:00.00"))
            lcd = label->parentWidget();
    ASSERT_NE(lcd, nullptr);
    for (const QWidget *box : {static_cast<const QWidget *>(bed.window->marksBox()), lcd})
        taken.emplace_back(QRectF(bar.mapFrom(box->parentWidget(), box->geometry().topLeft()), box->size()));
    int shown = 0;
    for (int i = 0; i < CoolToolBar::kSlots; ++i) {
        const CoolToolBar::ElementState frame = bar.element(CoolToolBar::Element::Shape1, i);
        if (!frame.exists || !frame.visible)
            continue;
        ++shown;
        const CoolToolBar::ElementState picture = bar.element(CoolToolBar::Element::Image1, i);
        SCOPED_TRACE(picture.text.toStdString());
        const QRectF place = elementRect(frame);
        EXPECT_TRUE(QRectF(bar.rect()).contains(place));
        for (const QRectF &box : taken)
            EXPECT_FALSE(place.intersects(box)) << "under a box";
        // The picture (with the words of "Record" and "Rec. again") within its button.
        EXPECT_TRUE(place.contains(elementRect(picture)));
        const CoolToolBar::ElementState label = bar.element(CoolToolBar::Element::Label1, i);
        if (label.visible && !label.text.isEmpty()) {
            EXPECT_TRUE(place.contains(elementRect(label)));
        }
    }
    EXPECT_EQ(shown, 13);
}

// Every visible text in the strips and the master panel: captions of picture buttons and labels.
TEST_F(DesktopDpi, StripTextsFitTheirButtonsAndLabels)
{
    int buttons = 0;
    int labels = 0;
    for (QWidget *panel : {bed.window->musicFrame(), bed.window->voiceFrame(), bed.window->masterPanel()}) {
        for (const imgButton *button : panel->findChildren<imgButton *>()) {
            if (!button->isVisibleTo(panel) || button->Caption().isEmpty())
                continue;
            SCOPED_TRACE(button->Caption().toStdString());
            ++buttons;
            const QSize text = button->captionSize();
            EXPECT_LE(text.width(), button->width());
            EXPECT_LE(text.height(), button->height());
            EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry()));
        }
        for (const QLabel *label : panel->findChildren<QLabel *>()) {
            if (!label->isVisibleTo(panel) || label->text().isEmpty() || label->wordWrap() || label->text().contains(QLatin1Char('<')))
                continue;
            SCOPED_TRACE(label->text().toStdString());
            ++labels;
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_LE(label->fontMetrics().height(), label->contentsRect().height());
        }
    }
    // Mute, Solo, Live, the number buttons, volume and pan steps, Save, FX, "..."
    EXPECT_GE(buttons, 15);
    EXPECT_GE(labels, 5);
}

// A message whose longest line is wider than QMessageBox lets itself grow on this desktop (a 1400-pixel
// screen, 1120 at 120 dpi): every line is shown whole, wrapped where it must be, none cut off at the
// box's edge.
TEST(DesktopDpiBoxes, ALongMessageIsShownWholeInItsBox)
{
    mainwindow_testing::application();
    const QString text = QStringLiteral("The audio folder holds takes recorded after the project was last saved, which the project does not use:\r\n"
                                        "a0- Record 2.wav\r\n\r\n"
                                        "If the project is saved without them, the next open moves them to the desktop's trash.");
    bool looked = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        looked = true;
        EXPECT_LE(label->geometry().right(), box->contentsRect().right()) << "the label runs past the box";
        const int needed = label->wordWrap() ? label->heightForWidth(label->contentsRect().width()) : label->sizeHint().height();
        EXPECT_LE(needed, label->height());
        if (!label->wordWrap()) {
            for (const QString &line : text.split(QStringLiteral("\r\n")))
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
        }
        box->reject();
    });
    QtMessageBoxes boxes;
    corvanta::MessageBoxRequest request;
    request.text = text;
    request.icon = corvanta::MsgIcon::Information;
    boxes.show(request);
    EXPECT_TRUE(looked);
}

} // namespace
