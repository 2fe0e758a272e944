// The picture button: missing pictures filled from their set, click and switch modes, entry seen at the
// first move and exit at the next timer tick, the clicked state's shifts, centring, DPI stretching, the
// stored properties, and the shipped pictures as each state shows them.
#include "imgButton.h"

#include "ControlPictures.h"
#include "ControlTestSupport.h"

#include "FakeMessageBoxes.h"
#include "seams/UiSeams.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Builds picture buttons from property bags, drives them with mouse, keyboard and timer, and
// checks their state and their rendered pixels. Small one-colour pictures tell the states apart,
// so comparing an image or an index shows which one the button chose. Most tests fill a bag, pass
// it to make, which reads it before showing the button, and then send events. FakePointer also
// holds a screen position that the hover timer compares with the button, so a test can move the
// pointer away without sending an event. The last test repeats the states with the shipped
// pictures at two resolutions.
QImage picture(int w, int h, QRgb color)
{
    // A new QImage holds undefined pixels until it is filled. qRgb gives full alpha, so the result
    // is opaque.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// These are built before main, and so before the application exists. QImage allows that, whereas
// QPixmap needs the application.
const QImage kNormal = picture(24, 23, qRgb(10, 10, 10));
const QImage kOver = picture(24, 23, qRgb(20, 20, 20));
const QImage kClick = picture(24, 23, qRgb(30, 30, 30));

// Each test gets the application before it builds a widget. The helpers hand out independent
// buttons and bags, so no test depends on what another one left behind.
struct ImgButtonFixture : ::testing::Test {
    void SetUp() override { widgetTestApp(); }
    // The caller owns the button, which is a top-level window here. Properties are read before it
    // is shown, so the first picture and size already come from the bag.
    std::unique_ptr<imgButton> make(const PropertyBag &bag)
    {
        auto button = std::make_unique<imgButton>();
        button->ReadProperties(bag);
        button->show();
        // Keyboard focus works only in the active window, and the focus tests rely on it.
        QApplication::setActiveWindow(button.get());
        return button;
    }
    // Fills both sets: greys 10, 20 and 30 for on, 40, 50 and 60 for off, in the order normal,
    // mouse-over, clicked. Value is not stored, so a button made from this bag starts from the
    // stored default.
    PropertyBag fullBag(int mode)
    {
        PropertyBag bag;
        bag.writeLong(QStringLiteral("Mode"), mode, 0);
        bag.writePicture(QStringLiteral("onNormalImg"), kNormal);
        bag.writePicture(QStringLiteral("onMouseOverImg"), kOver);
        bag.writePicture(QStringLiteral("onClickImg"), kClick);
        bag.writePicture(QStringLiteral("offNormalImg"), picture(24, 23, qRgb(40, 40, 40)));
        bag.writePicture(QStringLiteral("offMouseOverImg"), picture(24, 23, qRgb(50, 50, 50)));
        bag.writePicture(QStringLiteral("offClickImg"), picture(24, 23, qRgb(60, 60, 60)));
        return bag;
    }
};

// Filling goes one way: a missing mouse-over picture takes the normal one, then a missing clicked
// picture takes the mouse-over one. With "n" alone the normal picture reaches both; with "c" alone
// nothing flows back, and normal and mouse-over stay null.
TEST_F(ImgButtonFixture, MissingStatePicturesAreFilledWithinTheirSet)
{
    // A null image as the expected value means that the slot must stay empty.
    struct Case {
        const char *present; // n = normal, o = mouse-over, c = clicked
        QImage normal, over, click;
    };
    const Case cases[] = {
        {"noc", kNormal, kOver, kClick}, {"no", kNormal, kOver, kOver},    {"nc", kNormal, kNormal, kClick},
        {"n", kNormal, kNormal, kNormal}, {"oc", QImage(), kOver, kClick}, {"o", QImage(), kOver, kOver},
        {"c", QImage(), QImage(), kClick}, {"", QImage(), QImage(), QImage()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present);
        const QString present = QString::fromLatin1(c.present);
        PropertyBag bag;
        if (present.contains(QLatin1Char('n')))
            bag.writePicture(QStringLiteral("onNormalImg"), kNormal);
        if (present.contains(QLatin1Char('o')))
            bag.writePicture(QStringLiteral("onMouseOverImg"), kOver);
        if (present.contains(QLatin1Char('c')))
            bag.writePicture(QStringLiteral("onClickImg"), kClick);
        // The last case passes an empty bag, so a button without pictures must load and show as
        // well.
        auto button = make(bag);
        EXPECT_EQ(button->picture(imgButton::onNormal), c.normal);
        EXPECT_EQ(button->picture(imgButton::onMouseOver), c.over);
        EXPECT_EQ(button->picture(imgButton::onClick), c.click);
        // The off set never borrows from the on set.
        EXPECT_TRUE(button->picture(imgButton::offNormal).isNull());
        EXPECT_TRUE(button->picture(imgButton::offMouseOver).isNull());
        EXPECT_TRUE(button->picture(imgButton::offClick).isNull());
    }
}

TEST_F(ImgButtonFixture, ClickModeHoldsValueTrueAndOtherModesAreLeftAlone)
{
    // In mode 0 Value is forced to true, both after loading and after setValue(false), so the
    // button keeps to its on set.
    PropertyBag bag = fullBag(0);
    auto button = make(bag); // stored Value False
    EXPECT_TRUE(button->Value());
    button->setValue(false);
    EXPECT_TRUE(button->Value());
    EXPECT_EQ(button->shownPicture(), int(imgButton::onNormal));
    EXPECT_EQ(button->size(), QSize(24, 23)) << "the on-normal picture sizes the button";

    // Mode 2 is neither click nor switch: Value keeps its stored false and a click does not toggle
    // it, but the Click signal still goes out.
    auto odd = make(fullBag(2));
    QSignalSpy clicked(odd.get(), &imgButton::Click);
    EXPECT_FALSE(odd->Value());
    QTest::mouseClick(odd.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(odd->Value());
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(ImgButtonFixture, SwitchModeTogglesBeforeTheClickHandlerRuns)
{
    auto button = make(fullBag(1));
    std::vector<bool> seen;
    // Reading Value inside the handler proves the order. If the toggle came after the signal, the
    // list would be false, true.
    QObject::connect(button.get(), &imgButton::Click, [&] { seen.push_back(button->Value()); });
    FakePointer pointer;
    pointer.moveTo(button.get(), QPoint(5, 5));
    pointer.press(button.get(), QPoint(5, 5));
    pointer.release(button.get(), QPoint(5, 5));
    pointer.press(button.get(), QPoint(5, 5), Qt::RightButton);
    pointer.release(button.get(), QPoint(5, 5), Qt::RightButton); // any button clicks
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    // Two clicks bring Value back to false, and the pointer is still inside, hence the off set's
    // mouse-over picture.
    EXPECT_EQ(button->shownPicture(), int(imgButton::offMouseOver));

    // An empty off set shows only the surface while Value is False.
    auto bare = make([&] {
        PropertyBag bag;
        bag.writeLong(QStringLiteral("Mode"), 1, 0);
        bag.writePicture(QStringLiteral("onNormalImg"), kNormal);
        // An empty caption is stored explicitly, because the default text could cover the pixel
        // read below.
        bag.writeString(QStringLiteral("Caption"), QString(), QStringLiteral("ButtonCaption"));
        return bag;
    }());
    // -1 stands for no picture at all: Value is false and the off set has nothing to fill itself
    // from.
    EXPECT_EQ(bare->shownPicture(), -1);
    EXPECT_EQ(renderOf(bare.get()).pixel(12, 11), qRgb(240, 240, 240)) << "the surface's button face shows";
    QTest::mouseClick(bare.get(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(bare->Value());
    // The index names the state's slot, even though that slot was filled with the normal picture.
    EXPECT_EQ(bare->shownPicture(), int(imgButton::onMouseOver));
}

TEST_F(ImgButtonFixture, EntryOncePerVisitAndExitAtTheNextTick)
{
    auto button = make(fullBag(0));
    // MouseMove is emitted on entry and not for each move: two moves inside count once.
    QSignalSpy moves(button.get(), &imgButton::MouseMove);
    FakePointer pointer;
    pointer.moveTo(button.get(), QPoint(5, 5));
    pointer.moveTo(button.get(), QPoint(8, 6));
    EXPECT_EQ(moves.count(), 1);
    EXPECT_EQ(button->shownPicture(), int(imgButton::onMouseOver));
    EXPECT_TRUE(button->hoverTimer()->isActive());

    // A held button keeps the clicked picture while moving inside.
    pointer.press(button.get(), QPoint(8, 6));
    // Another move inside must not fall back to the mouse-over picture while the button is down.
    pointer.moveTo(button.get(), QPoint(9, 7));
    EXPECT_EQ(button->shownPicture(), int(imgButton::onClick));

    QSignalSpy ticks(button->hoverTimer(), &QTimer::timeout);
    // The right edge of the hover rectangle (left + inner width) still counts as inside.
    pointer.screenPos = button->mapToGlobal(QPoint(24, 7));
    // Only the position was changed, without a move event, so the button can notice it only at a
    // tick. The button is 24 wide: x = 24 is just past its last column but still counts as inside,
    // and x = 25 does not.
    ASSERT_TRUE(ticks.wait(60000));
    EXPECT_TRUE(button->hoverTimer()->isActive());
    pointer.screenPos = button->mapToGlobal(QPoint(25, 7));
    ASSERT_TRUE(ticks.wait(60000));
    // Leaving stops the timer and drops the clicked picture, although the mouse button has not
    // been released yet.
    EXPECT_FALSE(button->hoverTimer()->isActive());
    EXPECT_EQ(button->shownPicture(), int(imgButton::onNormal));

    // Released outside: still a click, shown normal; coming back shows the mouse-over picture.
    QSignalSpy clicked(button.get(), &imgButton::Click);
    pointer.release(button.get(), QPoint(40, 7));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(button->shownPicture(), int(imgButton::onNormal));
    pointer.moveTo(button.get(), QPoint(5, 5));
    // The exit ended the first visit, so this move is a new entry and is reported again.
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(button->shownPicture(), int(imgButton::onMouseOver));
}

TEST_F(ImgButtonFixture, CentringAndTheClickedShift)
{
    PropertyBag bag;
    // The odd size of 33 x 23 puts the centre on half pixels, so the checks below also fix the
    // rounding, which goes down.
    bag.writePicture(QStringLiteral("onNormalImg"), picture(33, 23, qRgb(200, 200, 200)));
    bag.writePicture(QStringLiteral("Icon"), picture(10, 22, qRgb(0, 0, 255)));
    bag.writeLong(QStringLiteral("Icon_AddX"), -1, 0);
    bag.writeLong(QStringLiteral("Icon_AddY"), -2, 0);
    bag.writeLong(QStringLiteral("Click_Text_AddX"), 1, 0);
    bag.writeLong(QStringLiteral("Click_Text_AddY"), 1, 0);
    bag.writeString(QStringLiteral("Caption"), QStringLiteral("+"), QStringLiteral("ButtonCaption"));
    auto button = make(bag);
    EXPECT_EQ(button->iconPos(), QPoint(10, -2)); // floor(16.5 - 5) - 1, floor(11.5 - 11) - 2
    // The caption's size depends on the font in use, so it is measured and not written as a
    // number. The icon's own offsets must not show up in the caption's place.
    const QSize caption = button->captionSize();
    const QPoint captionHome(int(std::floor(16.5 - caption.width() / 2.0)),
                             int(std::floor(11.5 - caption.height() / 2.0)));
    EXPECT_EQ(button->captionPos(), captionHome);

    QTest::mousePress(button.get(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    // Both offsets move by (1, 1) while pressed: (10, -2) becomes (11, -1). The release has to
    // undo this, or the icon would wander with every click.
    EXPECT_EQ(button->iconPos(), QPoint(11, -1)) << "the icon takes the caption's click shift";
    EXPECT_EQ(button->captionPos(), captionHome + QPoint(1, 1));
    QTest::mouseRelease(button.get(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(button->iconPos(), QPoint(10, -2));
}

TEST_F(ImgButtonFixture, PicturesStretchAt120DpiOnly)
{
    PropertyBag bag;
    bag.writePicture(QStringLiteral("onNormalImg"), picture(24, 23, qRgb(1, 2, 3)));
    {
        auto plain = make(bag);
        EXPECT_FALSE(plain->holder(imgButton::onNormal).stretch);
        EXPECT_EQ(plain->holder(imgButton::onNormal).width, 24);
    }
    // The resolution is set before the button is made, and the first button is already gone by
    // then because of its inner block.
    ScopedDpi dpi(120);
    auto scaled = make(bag);
    const imgButton::PictureHolder &holder = scaled->holder(imgButton::onNormal);
    EXPECT_TRUE(holder.stretch);
    // 24 x 1.25 is 30, and 23 x 1.25 = 28.75 is rounded up to 29.
    EXPECT_EQ(QSize(holder.width, holder.height), QSize(30, 29));
    EXPECT_EQ(scaled->size(), QSize(24, 23)) << "the button's own size is not scaled";
}

TEST_F(ImgButtonFixture, SpaceShowsPressedAndClicksOnRelease)
{
    auto button = make(fullBag(1));
    QSignalSpy clicked(button.get(), &imgButton::Click);
    // The focus is given to the button, but key events go to its inner focusButton, which is why
    // the keys below are sent there.
    button->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(button->focusFrameVisible());
    QTest::keyPress(button->focusButton(), Qt::Key_Space);
    // Checked between press and release: the key alone shows the clicked state, while the click
    // itself waits for the release.
    EXPECT_EQ(button->lastState(), int(imgButton::ClickedState));
    QTest::keyRelease(button->focusButton(), Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(button->Value()) << "switched on by the keyboard click";
}

TEST_F(ImgButtonFixture, ReadOnlyModesSayAndStoredPropertiesRoundTrip)
{
    auto boxes = std::make_shared<testing_core::FakeMessageBoxes>();
    // The fake records the boxes, so the setters below can report without opening a real dialog
    // that would block the test.
    corvanta::Ui().setMessageBoxes(boxes);
    auto button = make(fullBag(1));
    button->setButtonMode_Switch(0);
    button->setButtonMode_Click(5);
    // ASSERT guards the two index accesses that follow.
    ASSERT_EQ(boxes->shown.size(), 2u);
    EXPECT_EQ(boxes->shown[0].text, QStringLiteral("ButtonMode_Switch Read-only"));
    EXPECT_EQ(boxes->shown[1].text, QStringLiteral("ButtonMode_Click Read-only"));
    EXPECT_EQ(button->ButtonMode_Click(), 0);
    // The seam is shared by the whole process, so the fake is taken out again for later tests.
    corvanta::Ui().setMessageBoxes(nullptr);

    button->setToolTip(QStringLiteral("Mute"));
    button->setCaption(QStringLiteral("M"));
    button->setText_AddY(-2);
    PropertyBag written;
    button->WriteProperties(written);
    // ForeColor was not touched and equals its default, so it is left out. The mode is stored
    // under Mode alone.
    EXPECT_FALSE(written.contains(QStringLiteral("ForeColor")));
    EXPECT_FALSE(written.contains(QStringLiteral("ButtonMode_Click")));
    EXPECT_EQ(written.value(QStringLiteral("Mode")).toInt(), 1);
    // A second button reads what the first one wrote and writes it again. Equal keys and values
    // show that nothing is lost or changed on the way.
    auto copy = make(written);
    PropertyBag again;
    copy->WriteProperties(again);
    EXPECT_EQ(again.keys(), written.keys());
    for (const QString &key : written.keys())
        EXPECT_EQ(again.value(key), written.value(key)) << key.toStdString();
}

TEST_F(ImgButtonFixture, LooksDisabledWhileItsWindowIsDisabled)
{
    // The window is disabled, not the button: a modal dialog over the main window does just that.
    QWidget window;
    // The window owns this button. It is built without make because it has to be a child here, not
    // a window of its own.
    auto *button = new imgButton(&window);
    button->ReadProperties(fullBag(0));
    button->setCaption(QStringLiteral("M"));
    button->setForeColor(0x000000);
    button->resize(24, 23);
    window.show();
    const QImage enabled = button->grab().toImage();

    window.setEnabled(false);
    // Qt disables children together with their window, so isEnabled is false although nobody
    // called setEnabled on the button.
    ASSERT_FALSE(button->isEnabled());
    const QImage disabled = button->grab().toImage();
    EXPECT_NE(disabled, enabled);
    // The picture fades toward the back colour.
    EXPECT_GT(qGray(disabled.pixel(2, 2)), qGray(enabled.pixel(2, 2)) + 40);

    window.setEnabled(true);
    // Enabling must bring back the very same pixels, so fading must not alter the stored picture.
    EXPECT_EQ(button->grab().toImage(), enabled);
}

// How far apart two colours are, channel by channel.
int colourDistance(QRgb a, QRgb b)
{
    // The largest channel difference counts, and alpha is ignored. Button face 240, 240, 240
    // against the hover colour 47, 111, 179 gives 193, far beyond a tolerance of 40.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether any pixel of `area` in `image` is within `tolerance` of `colour`.
bool showsColour(const QImage &image, const QRect &area, QRgb colour, int tolerance)
{
    // The area is cut to the image because reading a pixel outside it is invalid. If nothing is
    // left, the loops do not run and the answer is false.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (colourDistance(image.pixel(x, y), colour) <= tolerance)
                return true;
    return false;
}

// The shipped pictures at 96 and 120 dpi, state by state: a point of the body, left of the caption and
// below the gloss, shows the state's own picture (stretched ones blend neighbouring rows a little), the
// hover caption takes MouseOverForeColor, the clicked caption moves by Click_Text_AddX/Y, the focus
// frame is dotted in its colour, and an icon stands centred. CORVANTA_SHOTS_DIR keeps the renders.
TEST_F(ImgButtonFixture, ShippedPicturesShowEachStateAtBothDpis)
{
    for (int dpiValue : {96, 120}) {
        SCOPED_TRACE(dpiValue);
        ScopedDpi dpi(dpiValue);
        const CDPI_Class &scale = CDPI_Class::instance();
        PropertyBag bag;
        bag.writeLong(QStringLiteral("Mode"), 1, 0);
        for (const char *name : {"on-normal", "on-mouseover", "on-click", "off-normal", "off-mouseover", "off-click"}) {
            // Turns a file name into a property name: "on-mouseover" becomes "onmouseoverImg" and
            // then "onMouseOverImg".
            QString key = QString::fromLatin1(name).remove(QLatin1Char('-')) + QStringLiteral("Img");
            key.replace(QStringLiteral("normal"), QStringLiteral("Normal"))
                .replace(QStringLiteral("mouseover"), QStringLiteral("MouseOver"))
                .replace(QStringLiteral("click"), QStringLiteral("Click"));
            bag.writePicture(key, controlPicture(QStringLiteral("imgbutton/%1.svg").arg(QLatin1String(name))));
        }
        bag.writeString(QStringLiteral("Caption"), QStringLiteral("M"), QStringLiteral("ButtonCaption"));
        bag.writeBool(QStringLiteral("HighlighText"), true, false);
        bag.writeColor(QStringLiteral("MouseOverForeColor"), 0xB36F2F, 0);
        bag.writeLong(QStringLiteral("Click_Text_AddX"), 1, 0);
        bag.writeLong(QStringLiteral("Click_Text_AddY"), 1, 0);
        auto button = make(bag);
        ASSERT_FALSE(button->picture(imgButton::offNormal).isNull()) << "pictures missing from the program folder";
        // Stretched pictures are larger than the button: show it at their size, as a holder would.
        button->resize(scale.ScaleX(24), scale.ScaleY(23));

        // The point is (4, 16) in the picture's own pixels, and (5, 20) on the button at 120 dpi.
        const QPoint body(scale.ScaleX(4), scale.ScaleY(16));
        auto expectShows = [&](imgButton::Picture which, const char *state) {
            const QRgb designed = button->picture(which).pixel(4, 16);
            EXPECT_LE(colourDistance(renderOf(button.get()).pixel(body), designed), 4) << state;
        };
        // The same colour as the 0xB36F2F stored above, where blue is the high byte.
        const QRgb hoverCaption = qRgb(0x2F, 0x6F, 0xB3);
        // A function and not a fixed rectangle, because the caption moves while the button is
        // pressed.
        auto captionArea = [&] { return QRect(button->captionPos(), button->captionSize()); };

        expectShows(imgButton::offNormal, "off, normal");
        EXPECT_FALSE(showsColour(renderOf(button.get()), captionArea(), hoverCaption, 40)) << "the caption is not highlighted yet";
        testshots::save(button.get(), QStringLiteral("imgbutton-off-normal-%1").arg(dpiValue));

        FakePointer pointer;
        // A new point each round: a move to where the pointer already is reaches no widget.
        const QPoint inside(dpiValue / 24, 5);
        pointer.moveTo(button.get(), inside);
        expectShows(imgButton::offMouseOver, "off, hover");
        EXPECT_TRUE(showsColour(renderOf(button.get()), captionArea(), hoverCaption, 40)) << "the hover caption";
        testshots::save(button.get(), QStringLiteral("imgbutton-off-hover-%1").arg(dpiValue));

        // Taken before the press, so that the shift can be measured against it.
        const QPoint captionHome = button->captionPos();
        pointer.press(button.get(), inside);
        expectShows(imgButton::offClick, "off, pressed");
        EXPECT_EQ(button->captionPos(), captionHome + QPoint(1, 1));
        // The tolerance of 40 allows for antialiased strokes that do not reach the exact colour.
        EXPECT_TRUE(showsColour(renderOf(button.get()), captionArea(), hoverCaption, 40)) << "the moved caption";
        testshots::save(button.get(), QStringLiteral("imgbutton-off-pressed-%1").arg(dpiValue));

        pointer.release(button.get(), inside);
        ASSERT_TRUE(button->Value()) << "the switch is on";
        expectShows(imgButton::onMouseOver, "on, hover");
        testshots::save(button.get(), QStringLiteral("imgbutton-on-hover-%1").arg(dpiValue));

        // The only focusable button of the active window has held the focus so far: take it away first.
        button->focusButton()->clearFocus();
        ASSERT_FALSE(button->focusFrameVisible());
        const QImage unfocused = renderOf(button.get());
        // The counter-check: without focus the frame colour is nowhere in the top row, so finding
        // it later can only come from the frame.
        EXPECT_FALSE(showsColour(unfocused, QRect(0, 0, button->width(), 1), qRgb(0, 0, 0x80), 0));
        button->setFocus(Qt::TabFocusReason);
        pointer.screenPos = QPoint(-5000, -5000);
        // With the timer stopped, no tick can change the hover state during the checks that
        // follow.
        button->hoverTimer()->stop();
        button->setValue(true);
        ASSERT_TRUE(button->focusFrameVisible());
        const QImage focused = renderOf(button.get());
        EXPECT_TRUE(showsColour(focused, QRect(0, 0, button->width(), 1), qRgb(0, 0, 0x80), 0)) << "the focus frame's top line";
        EXPECT_TRUE(showsColour(focused, QRect(0, 0, button->width(), 1), unfocused.pixel(button->width() / 2, 0), 0))
            << "dotted: the picture shows between the dots";
        testshots::save(button.get(), QStringLiteral("imgbutton-on-focused-%1").arg(dpiValue));

        auto plus = std::make_unique<imgButton>();
        PropertyBag plusBag;
        // The off pictures are stored under the on names, because this bag sets no switch mode and
        // the button shows its on set.
        plusBag.writePicture(QStringLiteral("onNormalImg"), controlPicture(QStringLiteral("imgbutton/off-normal.svg")));
        plusBag.writePicture(QStringLiteral("onMouseOverImg"),
                             controlPicture(QStringLiteral("imgbutton/off-mouseover.svg")));
        plusBag.writePicture(QStringLiteral("Icon"), controlPicture(QStringLiteral("imgbutton/plus.svg")));
        // Without a caption nothing is drawn over the icon, so its pixels can be compared exactly.
        plusBag.writeString(QStringLiteral("Caption"), QString(), QStringLiteral("ButtonCaption"));
        plus->ReadProperties(plusBag);
        plus->resize(scale.ScaleX(24), scale.ScaleY(23));
        plus->show();
        const QImage icon = plus->Icon();
        ASSERT_EQ(icon.size(), QSize(9, 9));
        // The icon keeps its 9 x 9 pixels at both resolutions: in 24 x 23 it stands at (7, 7), in
        // 30 x 29 at (10, 10).
        EXPECT_EQ(plus->iconPos(), QPoint((plus->width() - 9) / 2, (plus->height() - 9) / 2)) << "centred, rounded down";
        const QImage shown = renderOf(plus.get());
        // The centre and one point on each arm of the cross. The render is opaque, so the icon's
        // alpha is set to full before comparing.
        for (const QPoint p : {QPoint(4, 4), QPoint(4, 1), QPoint(1, 4), QPoint(7, 4), QPoint(4, 7)})
            EXPECT_EQ(shown.pixel(plus->iconPos() + p), icon.pixel(p) | 0xFF000000u) << "the cross at " << p.x() << "," << p.y();
        testshots::save(plus.get(), QStringLiteral("imgbutton-plus-%1").arg(dpiValue));
    }
}

} // namespace
