// The held-key filter on plain widgets: X11's unmarked release/press pairs of a held key reach a widget
// as presses only, with one release at the end; other keys keep their order; a widget gone before its
// release is delivered gets nothing. The put-off deliveries run where the event loop would run them.
#include "HeldKeyFilter.h"

#include "WidgetTestApp.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Writes down every key it is given: "+A" a press, "-A" a release, "r" after a repeat Qt or the filter
// tells.
class KeyLog : public QWidget {
public:
    QStringList seen;

protected:
    void keyPressEvent(QKeyEvent *event) override { note(QStringLiteral("+"), event); }
    void keyReleaseEvent(QKeyEvent *event) override { note(QStringLiteral("-"), event); }

private:
    void note(const QString &sign, QKeyEvent *event)
    {
        seen << sign + QKeySequence(event->key()).toString() + (HeldKeyFilter::isRepeat(*event) ? QStringLiteral("r") : QString());
    }
};

class HeldKeyFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        widgetTestApp();
        HeldKeyFilter::install().setScheduler([this](std::function<void()> deliver) { putOff.push_back(std::move(deliver)); });
    }
    void TearDown() override
    {
        HeldKeyFilter::install().deliverHeld();
        // The filter stays for the tests after these: a release goes on at once, as without it.
        HeldKeyFilter::install().setScheduler([](std::function<void()> deliver) { deliver(); });
    }
    void settle()
    {
        std::vector<std::function<void()>> due;
        due.swap(putOff);
        for (const auto &deliver : due)
            deliver();
    }
    // A key held for `repeats` repeats, as X11 sends it, each pair settled.
    void hold(QWidget *widget, Qt::Key key, int repeats)
    {
        QTest::keyPress(widget, key);
        settle();
        for (int i = 0; i < repeats; ++i) {
            QTest::keyRelease(widget, key);
            QTest::keyPress(widget, key);
            settle();
        }
        QTest::keyRelease(widget, key);
    }

    std::vector<std::function<void()>> putOff;
};

TEST_F(HeldKeyFilterTest, AHeldKeyIsPressesAndOneReleaseAndOtherKeysKeepTheirOrder)
{
    KeyLog log;
    hold(&log, Qt::Key_R, 3);
    EXPECT_EQ(log.seen, QStringList({"+R", "+Rr", "+Rr", "+Rr"})) << "the release waits";
    settle();
    EXPECT_EQ(log.seen.last(), QStringLiteral("-R"));

    // Fast typing: a key let go and the next pressed before the wait ran out.
    log.seen.clear();
    QTest::keyPress(&log, Qt::Key_A);
    QTest::keyRelease(&log, Qt::Key_A);
    QTest::keyPress(&log, Qt::Key_B);
    QTest::keyRelease(&log, Qt::Key_B);
    QTest::keyPress(&log, Qt::Key_A);
    settle();
    EXPECT_EQ(log.seen, QStringList({"+A", "-A", "+B", "-B", "+A"}));
    QTest::keyRelease(&log, Qt::Key_A);
    settle();

    // A widget gone before its release is delivered.
    auto gone = std::make_unique<KeyLog>();
    QTest::keyPress(gone.get(), Qt::Key_W);
    QTest::keyRelease(gone.get(), Qt::Key_W);
    gone.reset();
    settle();
}

// Qt's own buttons click on Space's release: a held Space is one click.
TEST_F(HeldKeyFilterTest, SpaceHeldOnAButtonIsOneClick)
{
    QPushButton button(QStringLiteral("Record"));
    QSignalSpy clicks(&button, &QPushButton::clicked);
    hold(&button, Qt::Key_Space, 25);
    settle();
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
