// The program's message and input boxes as Qt shows them: their frames, their titles and their lines.
#include "MainWindowTestBed.h"
#include "QtUiServices.h"
#include "FixedFrame.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Runs `look` on the modal box once it is shown, then closes it.
void whenShown(const std::function<void(QDialog &)> &look)
{
    QTimer::singleShot(0, [look] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        look(*box);
        box->reject();
    });
}

TEST(SmallBoxes, AMessageKeepsItsOwnLineBreaksAndAFixedFrame)
{
    mainwindow_testing::application();
    const QString text = QStringLiteral("This will convert all the recorded audio files to windows media audio (WMA) files.\r\n"
                                        "This will reduce the space used by the project, but will increase the cpu usage \r\n"
                                        "during playback.\r\n"
                                        "Continue ? (you can later use the undo function to remove the changes)");
    whenShown([&](QDialog &box) {
        auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // Every line of the text fits the label as it stands: none is wrapped again.
        int widest = 0;
        for (const QString &line : text.split(QStringLiteral("\r\n")))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
        EXPECT_GE(label->contentsRect().width(), widest);
        EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(box.windowFlags() & Qt::CustomizeWindowHint);
    });
    QtMessageBoxes boxes;
    corvanta::MessageBoxRequest request;
    request.text = text;
    request.caption = QStringLiteral("Compress project");
    request.buttons = corvanta::MsgButtons::YesNo;
    request.icon = corvanta::MsgIcon::Question;
    EXPECT_EQ(boxes.show(request), corvanta::MsgAnswer::No);
}

// The "Done" boxes of the export and the compression: a one-word text under a longer title. The box is
// as wide as the title needs in the title bar, with every kind of box (an icon and buttons lay the box
// out anew).
TEST(SmallBoxes, ADoneBoxIsWideEnoughForItsTitle)
{
    mainwindow_testing::application();
    const struct {
        const char *text;
        const char *title;
        corvanta::MsgIcon icon;
    } rows[] = {
        {"Done", "Export project", corvanta::MsgIcon::Information},
        {"Done !", "Compress project", corvanta::MsgIcon::Information},
        {"Done", "Export project", corvanta::MsgIcon::None},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        whenShown([&](QDialog &box) { EXPECT_GE(box.width(), titleFitWidth(&box)); });
        QtMessageBoxes boxes;
        corvanta::MessageBoxRequest request;
        request.text = QLatin1String(row.text);
        request.caption = QLatin1String(row.title);
        request.icon = row.icon;
        boxes.show(request);
    }
}

TEST(SmallBoxes, AnInputBoxShowsItsWholeTitleAndGivesBackTheText)
{
    mainwindow_testing::application();
    const QString title = QStringLiteral("Add mark at the current position (00:08.62)");
    QFont bold = QApplication::font();
    bold.setBold(true);
    whenShown([&](QDialog &box) {
        EXPECT_GT(box.width(), QFontMetrics(bold).horizontalAdvance(title));
        EXPECT_FALSE(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    });
    QtInputBoxes boxes;
    EXPECT_EQ(boxes.inputBox(QStringLiteral("Title:"), title, QStringLiteral("Verse")), QString()) << "cancelled";

    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textValue(), QStringLiteral("Verse"));
        box->setTextValue(QStringLiteral("Verse two"));
        box->accept();
    });
    EXPECT_EQ(boxes.inputBox(QStringLiteral("Title:"), title, QStringLiteral("Verse")), QStringLiteral("Verse two"));
}

} // namespace
