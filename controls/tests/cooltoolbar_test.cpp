// The picture toolbar: slot model and stored properties, layout at 96 and 120 dpi, the painted
// gradient, dividers and shadows, hover, press and release, keyboard access and the enabled switch.
#include "CoolToolBar.h"
#include "CoolToolBarDesigns.h"
#include "ControlPictures.h"

#include "ControlTestSupport.h"

#include "vb/ColorRef.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using E = CoolToolBar::Element;

uint32_t colorRefAt(const QImage &image, int x, int y) { return vb::ArgbToColorRef(image.pixel(x, y)); }

QImage solidPicture(int w, int h, QRgb color = qRgb(20, 90, 200))
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

struct ToolbarFixture : ::testing::Test {
    void SetUp() override { widgetTestApp(); }
    // A shown toolbar of the given size that has read the bag.
    std::unique_ptr<CoolToolBar> make(const PropertyBag &bag, QSize size = QSize(640, 25))
    {
        auto bar = std::make_unique<CoolToolBar>();
        bar->resize(size);
        bar->ReadProperties(bag);
        bar->show();
        QApplication::setActiveWindow(bar.get());
        return bar;
    }
    PropertyBag slotsBag(std::initializer_list<QRect> rects)
    {
        PropertyBag bag;
        int i = 0;
        for (const QRect &r : rects) {
            writeToolbarSlot(bag, i, r.x(), r.y(), r.width(), r.height(), QStringLiteral("Slot %1").arg(i), true);
            ++i;
        }
        return bag;
    }
};

TEST_F(ToolbarFixture, CentresPicturesAndScalesAt120Dpi)
{
    {
        ScopedDpi dpi(96);
        CoolToolBar bar;
        bar.AddButton(1, 2, 1, 22, 22, QStringLiteral("Open Project"), 0);
        bar.setZImg(1, solidPicture(16, 15));
        const CoolToolBar::ElementState picture = bar.element(E::Image1, 1);
        EXPECT_DOUBLE_EQ(picture.left, 5);   // 2 + 11 - 8
        EXPECT_DOUBLE_EQ(picture.top, 4.5);  // 1 + 11 - 7.5
        bar.ApplyDPISettings();              // 96 dpi: nothing changes
        EXPECT_DOUBLE_EQ(bar.element(E::Image1, 1).left, 5);
        EXPECT_EQ(bar.element(E::Shape1, 1).width, 22);
        // Drawn at the whole pixel below a half: columns 5..20, rows 4..18.
        bar.resize(40, 25);
        const QImage image = renderOf(&bar);
        EXPECT_EQ(image.pixel(5, 4), qRgb(20, 90, 200));
        EXPECT_EQ(image.pixel(20, 18), qRgb(20, 90, 200));
        EXPECT_NE(image.pixel(4, 4), qRgb(20, 90, 200));
        EXPECT_NE(image.pixel(5, 19), qRgb(20, 90, 200));
        EXPECT_NE(image.pixel(21, 4), qRgb(20, 90, 200));
    }
    ScopedDpi dpi(120);
    CoolToolBar bar;
    bar.AddButton(1, 26, 1, 22, 22, QStringLiteral("Open Project"), 0);
    bar.setZImg(1, solidPicture(16, 15));
    bar.ApplyDPISettings();
    int32_t x, y, w, h, special;
    QString caption;
    bar.GetButtonData(1, x, y, w, h, caption, special);
    EXPECT_EQ(QRect(x, y, w, h), QRect(33, 1, 28, 28));
    const CoolToolBar::ElementState picture = bar.element(E::Image1, 1);
    EXPECT_TRUE(picture.stretch);
    EXPECT_EQ(QSize(picture.width, picture.height), QSize(20, 19));
    EXPECT_DOUBLE_EQ(picture.left, 37);
    EXPECT_DOUBLE_EQ(picture.top, 5.5);
    bar.resize(80, 35);
    const QImage image = renderOf(&bar);
    EXPECT_EQ(image.pixel(37, 5), qRgb(20, 90, 200));  // the stretched picture: 20 x 19 from (37, 5)
    EXPECT_EQ(image.pixel(56, 23), qRgb(20, 90, 200));
    EXPECT_NE(image.pixel(57, 14), qRgb(20, 90, 200));
    EXPECT_NE(image.pixel(46, 24), qRgb(20, 90, 200));
    bar.ApplyDPISettings(); // scales the stored values again
    bar.GetButtonData(1, x, y, w, h, caption, special);
    EXPECT_EQ(QRect(x, y, w, h), QRect(41, 1, 35, 35));
}

TEST_F(ToolbarFixture, SlotOperationsAndTheirErrors)
{
    CoolToolBar bar;
    QSignalSpy changed(&bar, &CoolToolBar::PropertyChanged);
    ASSERT_TRUE(bar.AddButton(4, 10, 2, 30, 20, QStringLiteral("Split"), 1));
    EXPECT_EQ(changed.count(), 8); // "ButtonsDataA4" twice, then B..G
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("ButtonsDataA4"));
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("ButtonsDataA4"));
    EXPECT_TRUE(bar.element(E::Label1, 4).visible);
    bar.AddButton(4, 10, 2, 30, 20, QStringLiteral("Split"), 0);
    EXPECT_TRUE(bar.element(E::Label1, 4).visible) << "AddButton never hides a caption";

    ASSERT_TRUE(bar.DeleteButton(4));
    EXPECT_FALSE(bar.ButtonIsUsed(4));
    int32_t x, y, w, h, special;
    QString caption;
    ASSERT_TRUE(bar.GetButtonData(4, x, y, w, h, caption, special));
    EXPECT_EQ(QRect(x, y, w, h), QRect(10, 2, 30, 20));
    EXPECT_EQ(caption, QStringLiteral("Split"));
    EXPECT_EQ(special, 0);
    EXPECT_FALSE(bar.element(E::Shape1, 4).visible);
    EXPECT_FALSE(bar.element(E::Label1, 4).visible);
    PropertyBag written;
    bar.WriteProperties(written);
    EXPECT_EQ(written.value(QStringLiteral("ButtonsDataF4")).toBool(), false);
    EXPECT_EQ(written.value(QStringLiteral("ButtonsDataC4")).toInt(), 30);

    // Caller errors change nothing.
    EXPECT_FALSE(bar.AddButton(17, 0, 0, 10, 10, QString(), 0));
    EXPECT_FALSE(bar.AddButton(-1, 0, 0, 10, 10, QString(), 0));
    EXPECT_FALSE(bar.AddButton(2, 40000, 0, 10, 10, QString(), 0));
    EXPECT_FALSE(bar.ButtonIsUsed(2));
    EXPECT_FALSE(bar.GetButtonData(17, x, y, w, h, caption, special));
    EXPECT_FALSE(bar.setButtonEnabled(17, false));
    EXPECT_FALSE(bar.ShowSelectedShape(-2, 0, 0));
}

TEST_F(ToolbarFixture, PropertyStoreRoundTrip)
{
    PropertyBag design = mainWindowToolbarDesign();
    auto bar = make(design);
    PropertyBag written;
    bar->WriteProperties(written);
    for (const QString &key : design.keys()) {
        if (key.startsWith(QStringLiteral("zImg")))
            EXPECT_EQ(written.readPicture(key).size(), design.readPicture(key).size()) << key.toStdString();
        else
            EXPECT_EQ(written.value(key), design.value(key)) << key.toStdString();
    }
    // Defaults are not written; the 119 slot keys always are; missing slot keys read 0, False and "0".
    EXPECT_FALSE(written.contains(QStringLiteral("BackColor")));
    EXPECT_FALSE(written.contains(QStringLiteral("ButtonsShape")));
    EXPECT_FALSE(written.contains(QStringLiteral("zImg13")));
    int slotKeys = 0;
    for (const QString &key : written.keys())
        slotKeys += key.startsWith(QStringLiteral("ButtonsData"));
    EXPECT_EQ(slotKeys, 119);
    PropertyBag sparse;
    make(slotsBag({QRect(2, 1, 22, 22)}))->WriteProperties(sparse);
    EXPECT_EQ(sparse.value(QStringLiteral("ButtonsDataE3")).toString(), QStringLiteral("0"));
    EXPECT_EQ(sparse.value(QStringLiteral("ButtonsDataF3")).toBool(), false);
    EXPECT_EQ(sparse.value(QStringLiteral("ButtonsDataC3")).toInt(), 0);

    auto fresh = std::make_unique<CoolToolBar>();
    fresh->InitProperties();
    PropertyBag newControl;
    fresh->WriteProperties(newControl);
    EXPECT_EQ(newControl.value(QStringLiteral("DivLineBackColor1")).toUInt(), 0x808080u);
    EXPECT_EQ(newControl.value(QStringLiteral("DivLineBackColor2")).toUInt(), 0xFFFFFFu);
    EXPECT_FALSE(newControl.contains(QStringLiteral("BackColor1")));
}

TEST_F(ToolbarFixture, SlotsWithoutSizeStayHiddenAndGetNoKeyboardButton)
{
    auto bar = make(mainWindowToolbarDesign());
    EXPECT_TRUE(bar->ButtonIsUsed(13));
    EXPECT_FALSE(bar->element(E::Shape1, 13).visible);
    int shown = 0;
    QStringList texts;
    for (QPushButton *button : bar->keyboardButtons())
        if (button && !button->isHidden()) {
            ++shown;
            texts << button->text();
        }
    EXPECT_EQ(shown, 13);
    EXPECT_EQ(texts.first(), QStringLiteral("New project"));
    EXPECT_EQ(texts.last(), QStringLiteral("Add mark"));
}

TEST_F(ToolbarFixture, GradientRowsDividersAndShadowsArePainted)
{
    PropertyBag bag = slotsBag({QRect(20, 2, 22, 22)});
    bag.writeString(QStringLiteral("DivLinePos"), QStringLiteral("80; x ;148"), QString());
    bag.writeColor(QStringLiteral("DivLineBackColor1"), 0x808080, 0);
    bag.writeColor(QStringLiteral("DivLineBackColor2"), 0xFFFFFF, 0);
    bag.writeBool(QStringLiteral("HighlightedStyle"), true, false);
    bag.writeColor(QStringLiteral("OverShapeShadowColor"), 0xEAE2E0, 0xF0F0F0);
    bag.writeColor(QStringLiteral("ButtonsBorder"), 0xA0A0A0, 0);
    bag.writeLong(QStringLiteral("ButtonsShape"), 0, 4);
    auto bar = make(bag, QSize(200, 31));

    for (int y = 0; y <= 31; ++y) // each channel falls by 1 per row, 255 to 224
        EXPECT_EQ(bar->gradientLineColor(y).value_or(0), vb::RGB(255 - y, 255 - y, 255 - y)) << y;
    const QImage image = renderOf(bar.get());
    EXPECT_EQ(colorRefAt(image, 150, 0), 0xFFFFFFu);
    EXPECT_EQ(colorRefAt(image, 150, 30), 0xE1E1E1u);
    // Two divider pairs: dark at x, light at x + 1, over the whole height.
    for (int x : {80, 148}) {
        EXPECT_EQ(colorRefAt(image, x, 15), 0x808080u) << x;
        EXPECT_EQ(colorRefAt(image, x + 1, 15), 0xFFFFFFu) << x;
        EXPECT_EQ(colorRefAt(image, x, 30), 0x808080u) << x;
    }
    // Raised shadows, back to front: the grey outer shadow, the inner one, then picture and frame.
    EXPECT_EQ(colorRefAt(image, 20, 10), 0xA0A0A0u);   // frame's left edge
    EXPECT_EQ(colorRefAt(image, 42, 12), 0xC0C0C0u);   // outer shadow beyond the frame's right edge
    EXPECT_EQ(colorRefAt(image, 43, 12), 0xD0D0D0u);   // and its border
    EXPECT_EQ(colorRefAt(image, 30, 12), 0xEAE2E0u);   // inner shadow inside the frame
    const auto order = bar->stackingOrder();
    auto pos = [&](E kind, int i) { return std::find(order.begin(), order.end(), std::pair(kind, i)) - order.begin(); };
    EXPECT_LT(pos(E::OverShapeShadow, 0), pos(E::OverShapeShadow2, 0));
    EXPECT_LT(pos(E::OverShapeShadow2, 0), pos(E::Image1, 0));
    EXPECT_LT(pos(E::Image1, 0), pos(E::Shape1, 0));

    bar->setDivLinePos(QStringLiteral("80"));
    EXPECT_TRUE(bar->element(E::DivLine1, 0).visible);
    EXPECT_FALSE(bar->element(E::DivLine1, 1).visible);
    EXPECT_FALSE(bar->element(E::DivLine2, 1).visible);

    // Shrinking and growing again draws over the new height.
    bar->resize(200, 10);
    bar->resize(200, 40);
    EXPECT_EQ(bar->gradientLineColor(40).value_or(0), vb::RGB(224, 224, 224));
}

// The darkest pixel of an image, as a grey level.
int darkest(const QImage &image)
{
    int least = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            least = std::min(least, qGray(image.pixel(x, y)));
    return least;
}

TEST_F(ToolbarFixture, LooksDisabledWhileItsWindowIsDisabled)
{
    // The window is disabled, not the toolbar: a dialog over the main window does just that.
    QWidget window;
    auto *bar = new CoolToolBar(&window);
    bar->AddButton(0, 2, 1, 22, 22, QString(), 0);
    bar->setZImg(0, solidPicture(16, 15));
    bar->AddButton(1, 30, 1, 60, 22, QStringLiteral("Play"), 0);
    bar->setDivLinePos(QStringLiteral("100"));
    bar->resize(120, 25);
    window.show();
    const QImage enabled = renderOf(bar);
    ASSERT_EQ(enabled.pixel(12, 10), qRgb(20, 90, 200));
    ASSERT_LT(darkest(enabled.copy(30, 0, 60, 25)), 60) << "the caption is drawn dark";

    window.setEnabled(false);
    const QImage disabled = renderOf(bar);
    // The picture fades toward the gradient, the caption and the dividers turn grey, the gradient
    // itself stays.
    EXPECT_GT(qGray(disabled.pixel(12, 10)), qGray(enabled.pixel(12, 10)) + 40);
    EXPECT_GE(darkest(disabled), 100);
    EXPECT_EQ(disabled.pixel(110, 20), enabled.pixel(110, 20));

    window.setEnabled(true);
    EXPECT_EQ(renderOf(bar), enabled);
}

TEST_F(ToolbarFixture, HighlightedStyleSetAtRunTimeWaitsForTheNextLayout)
{
    auto bar = make(slotsBag({QRect(20, 2, 22, 22)}));
    bar->setHighlightedStyle(true);
    EXPECT_FALSE(bar->element(E::OverShapeShadow, 0).visible);
    {
        ScopedDpi dpi(96);
        bar->ApplyDPISettings();
        EXPECT_FALSE(bar->element(E::OverShapeShadow, 0).visible);
    }
    ScopedDpi dpi(120);
    bar->ApplyDPISettings();
    EXPECT_TRUE(bar->element(E::OverShapeShadow, 0).visible);
}

struct HoverFixture : ToolbarFixture {
    void SetUp() override
    {
        ToolbarFixture::SetUp();
        PropertyBag bag = slotsBag({QRect(2, 1, 22, 22), QRect(26, 1, 22, 22), QRect(50, 1, 22, 22),
                                    QRect(90, 1, 22, 22), QRect(114, 1, 22, 22), QRect(160, 1, 22, 22),
                                    QRect(200, 1, 3, 20), QRect(200, 1, 22, 22)});
        bag.writeBool(QStringLiteral("KeyboardSupport"), true, false);
        bag.writeColor(QStringLiteral("ButtonSelected_LineColor"), 0x0000FF, 0);
        bar = make(bag);
        QObject::connect(bar.get(), &CoolToolBar::ButtonClicked, [this](int index) {
            clicks.push_back({index, bar->ButtonClicked_MouseButton});
        });
    }
    QPoint centreOf(int slot)
    {
        int32_t x, y, w, h, special;
        QString caption;
        bar->GetButtonData(slot, x, y, w, h, caption, special);
        return QPoint(x + w / 2, y + h / 2);
    }
    FakePointer pointer;
    std::unique_ptr<CoolToolBar> bar;
    std::vector<std::pair<int, int>> clicks;
};

TEST_F(HoverFixture, HoverFollowsThePointerAndNarrowSlotsBlockIt)
{
    pointer.moveTo(bar.get(), centreOf(3));
    EXPECT_EQ(bar->hoverIndex(), 3);
    EXPECT_TRUE(bar->leaveTimer()->isActive());
    const CoolToolBar::ElementState over = bar->element(E::OverShape);
    EXPECT_TRUE(over.visible);
    EXPECT_EQ(QRectF(over.left, over.top, over.width, over.height), QRectF(90, 1, 22, 22));
    EXPECT_TRUE(bar->element(E::OverShapeShadow2, 0).visible);

    pointer.moveTo(bar.get(), centreOf(3) + QPoint(3, 2)); // within the slot: unchanged
    EXPECT_EQ(bar->hoverIndex(), 3);
    pointer.moveTo(bar.get(), QPoint(114, 12)); // straight onto slot 4
    EXPECT_EQ(bar->hoverIndex(), 4);
    EXPECT_DOUBLE_EQ(bar->element(E::OverShape).left, 114);

    pointer.moveTo(bar.get(), QPoint(201, 10)); // the 3 px slot 6 stops the search: slot 7 gets nothing
    EXPECT_EQ(bar->hoverIndex(), 4);
    pointer.moveTo(bar.get(), QPoint(150, 10)); // no slot
    EXPECT_EQ(bar->hoverIndex(), -1);
    EXPECT_FALSE(bar->element(E::OverShape).visible);
    EXPECT_FALSE(bar->leaveTimer()->isActive());
}

TEST_F(HoverFixture, LeavingOverTheEdgeIsSeenAtTheNextTick)
{
    pointer.moveTo(bar.get(), centreOf(0));
    ASSERT_EQ(bar->hoverIndex(), 0);
    QSignalSpy ticks(bar->leaveTimer(), &QTimer::timeout);
    pointer.screenPos = bar->mapToGlobal(QPoint(-30, 12)); // gone, with no move event inside
    ASSERT_TRUE(ticks.wait(60000));
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(bar->hoverIndex(), -1);
    EXPECT_FALSE(bar->element(E::OverShape).visible);
}

TEST_F(HoverFixture, PressShiftsAndAReleaseUpTo2PxBeyondClicks)
{
    struct Case {
        int dx;
        bool clicks;
    };
    // Slot 5 is (160, 1, 22, 22): X + Width = 182.
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        SCOPED_TRACE(c.dx);
        clicks.clear();
        pointer.moveTo(bar.get(), QPoint(150, 10));
        pointer.moveTo(bar.get(), centreOf(5));
        pointer.press(bar.get(), centreOf(5));
        EXPECT_TRUE(bar->mousePressed());
        EXPECT_DOUBLE_EQ(bar->element(E::OverShape).left, 162);
        EXPECT_TRUE(bar->element(E::OverShape).filled);
        EXPECT_FALSE(bar->element(E::Shape1, 5).visible);
        EXPECT_DOUBLE_EQ(bar->element(E::Label1, 5).left - 2, 160 + 11 - bar->element(E::Label1, 5).width / 2.0);
        pointer.moveTo(bar.get(), QPoint(182 + c.dx, 10)); // ignored while pressed
        EXPECT_EQ(bar->hoverIndex(), 5);
        pointer.release(bar.get(), QPoint(182 + c.dx, 10));
        EXPECT_FALSE(bar->mousePressed());
        EXPECT_TRUE(bar->element(E::Shape1, 5).visible);
        EXPECT_DOUBLE_EQ(bar->element(E::OverShape).left, 160);
        if (c.clicks) {
            EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{5, 1}}));
            EXPECT_EQ(bar->hoverIndex(), 5);
        } else {
            EXPECT_TRUE(clicks.empty());
            EXPECT_EQ(bar->hoverIndex(), -1);
            EXPECT_FALSE(bar->element(E::OverShape).visible);
        }
    }
}

TEST_F(HoverFixture, RightClickReportsItsButtonAndMovesTheKeyboardFocus)
{
    pointer.moveTo(bar.get(), centreOf(2));
    pointer.press(bar.get(), centreOf(2), Qt::RightButton);
    pointer.release(bar.get(), centreOf(2), Qt::RightButton);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{2, 2}}));
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->property("slotTag").toString(), QStringLiteral("2"));
    const CoolToolBar::ElementState underline = bar->element(E::selShape);
    EXPECT_EQ(QRectF(underline.left, underline.top, underline.width, 1), QRectF(50 + 3, 1 + 22 - 3, 16, 1));
}

TEST_F(HoverFixture, DisabledSlotTakesNoMouseAndNoSpace)
{
    const uint32_t shadow = bar->element(E::OverShapeShadow2, 3).fillColor;
    bar->setButtonEnabled(3, false);
    EXPECT_EQ(bar->element(E::OverShapeShadow2, 3).fillColor, 0xD0D0D0u);
    pointer.moveTo(bar.get(), centreOf(3));
    EXPECT_EQ(bar->hoverIndex(), 3) << "a disabled slot still shows the hover";
    pointer.press(bar.get(), centreOf(3));
    pointer.release(bar.get(), centreOf(3));
    EXPECT_FALSE(bar->mousePressed());

    QPushButton *key3 = bar->keyboardButtons().at(3);
    key3->setFocus();
    QTest::keyPress(key3, Qt::Key_Space);
    EXPECT_DOUBLE_EQ(bar->element(E::Shape1, 3).left, 90) << "no shift for a disabled slot";
    QTest::keyRelease(key3, Qt::Key_Space);
    EXPECT_TRUE(clicks.empty());

    bar->setButtonEnabled(3, true);
    EXPECT_EQ(bar->element(E::OverShapeShadow2, 3).fillColor, shadow);
    QTest::keyClick(key3, Qt::Key_Space);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 0}}));
}

TEST_F(HoverFixture, TabUnderlinesTheSlotAndSpaceClicks)
{
    QPushButton *key1 = bar->keyboardButtons().at(1);
    key1->setFocus(Qt::TabFocusReason);
    const CoolToolBar::ElementState underline = bar->element(E::selShape);
    EXPECT_EQ(QRectF(underline.left, underline.top, underline.width, 1), QRectF(29, 20, 16, 1));
    EXPECT_TRUE(underline.visible);

    QTest::keyPress(key1, Qt::Key_Space);
    EXPECT_DOUBLE_EQ(bar->element(E::Shape1, 1).left, 28);
    EXPECT_DOUBLE_EQ(bar->element(E::Shape1, 1).top, 3);
    EXPECT_FALSE(bar->element(E::selShape).visible);
    EXPECT_TRUE(clicks.empty());
    QTest::keyRelease(key1, Qt::Key_Space);
    EXPECT_DOUBLE_EQ(bar->element(E::Shape1, 1).left, 26);
    EXPECT_TRUE(bar->element(E::selShape).visible);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 0}}));

    // Tab moves to the next slot's keyboard button.
    QTest::keyClick(key1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), bar->keyboardButtons().at(2));
    EXPECT_DOUBLE_EQ(bar->element(E::selShape).left, 53);
}

TEST_F(ToolbarFixture, WithoutKeyboardSupportSpaceStillClicksButNothingIsUnderlined)
{
    auto bar = make(slotsBag({QRect(2, 1, 22, 22), QRect(26, 1, 22, 22)}));
    bar->activateWindow();
    QSignalSpy clicked(bar.get(), &CoolToolBar::ButtonClicked);
    QPushButton *key1 = bar->keyboardButtons().at(1);
    key1->setFocus(Qt::TabFocusReason);
    EXPECT_GE(bar->element(E::selShape).top, bar->height()) << "underline out of sight";
    QTest::keyClick(key1, Qt::Key_Space);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
}

TEST_F(ToolbarFixture, SelectionMarkAndHoverPictures)
{
    auto bar = make(slotsBag({QRect(2, 1, 22, 22), QRect(26, 1, 22, 22)}));
    bar->ShowSelectedShape(1, 0x0000C0, 0x8080FF);
    CoolToolBar::ElementState mark = bar->element(E::SelectedShape);
    EXPECT_TRUE(mark.visible);
    EXPECT_EQ(QRectF(mark.left, mark.top, mark.width, mark.height), QRectF(26, 1, 22, 22));
    bar->ShowSelectedShape(5, 0, 0); // unused slot: the mark stays
    EXPECT_DOUBLE_EQ(bar->element(E::SelectedShape).left, 26);
    bar->ShowSelectedShape(-1, 0, 0);
    EXPECT_FALSE(bar->element(E::SelectedShape).visible);

    // Two pictures per button: picture i + 8 shows while slot i is hovered.
    const QImage normal = solidPicture(16, 16, qRgb(0, 0, 255));
    const QImage hover = solidPicture(16, 16, qRgb(255, 0, 0));
    bar->setUse2ImgsPerButton(true);
    bar->setZImg(1, normal);
    bar->setZImg(9, hover);
    FakePointer pointer;
    pointer.moveTo(bar.get(), QPoint(37, 12));
    EXPECT_EQ(bar->element(E::Image1, 1).picture, hover);
    pointer.moveTo(bar.get(), QPoint(100, 12));
    EXPECT_EQ(bar->element(E::Image1, 1).picture, normal);
}

// The bounding box of the pixels two renders of one size differ in outside `ignored` (empty when none do).
QRect changedArea(const QImage &before, const QImage &after, const QRect &ignored = QRect())
{
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !ignored.contains(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

QRect slotRect(const CoolToolBar &bar, int slot)
{
    int32_t x, y, w, h, special;
    QString caption;
    bar.GetButtonData(slot, x, y, w, h, caption, special);
    return QRect(x, y, w, h);
}

// Slots of `bar` whose picture shows nowhere: no pixel of the picture's place differs from the
// gradient row behind it.
QList<int> slotsWithoutTheirPicture(const CoolToolBar &bar, const QImage &render)
{
    QList<int> missing;
    for (int slot = 0; slot < 16; ++slot) {
        const CoolToolBar::ElementState picture = bar.element(E::Image1, slot);
        if (!picture.exists || !picture.visible || picture.picture.isNull())
            continue;
        const QRect place = QRect(int(picture.left), int(picture.top), picture.width, picture.height).intersected(render.rect());
        bool shows = false;
        for (int y = place.top(); y <= place.bottom() && !shows; ++y)
            for (int x = place.left(); x <= place.right() && !shows; ++x)
                shows = vb::ArgbToColorRef(render.pixel(x, y)) != bar.gradientLineColor(y).value_or(0xFFFFFFFFu);
        if (!shows)
            missing << slot;
    }
    return missing;
}

// The two shipped toolbars at 96 and 120 dpi: every slot's picture shows over the gradient, and the
// hover frame, the pressed picture, a disabled slot and the selection mark each change the picture
// inside their own slot only (with its shadows, up to 3 pixels out). CORVANTA_SHOTS_DIR keeps the
// renders.
TEST_F(ToolbarFixture, ShippedToolbarsShowTheirPicturesAndEachChangeStaysInItsSlot)
{
    for (int dpiValue : {96, 120}) {
        SCOPED_TRACE(dpiValue);
        ScopedDpi dpi(dpiValue);
        const int scale = dpiValue;
        auto main = std::make_unique<CoolToolBar>();
        main->resize(CDPI_Class::instance().ScaleX(640), CDPI_Class::instance().ScaleY(25));
        main->ReadProperties(mainWindowToolbarDesign());
        main->ApplyDPISettings();
        main->show();
        // Active, as in its window: the keyboard focus and its underline are in place before the mouse comes.
        QApplication::setActiveWindow(main.get());
        const QImage plain = renderOf(main.get());
        EXPECT_EQ(slotsWithoutTheirPicture(*main, plain), QList<int>());
        testshots::save(main.get(), QStringLiteral("toolbar-main-%1").arg(scale));

        auto withinSlot = [](const QRect &changed, const QRect &slot) {
            return !changed.isEmpty() && slot.adjusted(-3, -3, 3, 3).contains(changed);
        };
        FakePointer pointer;
        const QRect slot5 = slotRect(*main, 5);
        pointer.moveTo(main.get(), slot5.topLeft() + QPoint(4, 4));
        const QImage hovered = renderOf(main.get());
        EXPECT_PRED2(withinSlot, changedArea(plain, hovered), slot5) << "the hover frame";
        testshots::save(main.get(), QStringLiteral("toolbar-main-hover-%1").arg(scale));
        pointer.press(main.get(), slot5.topLeft() + QPoint(4, 4));
        const QImage pressed = renderOf(main.get());
        // The keyboard focus follows the press: slot 0's underline goes.
        EXPECT_PRED2(withinSlot, changedArea(hovered, pressed, slotRect(*main, 0)), slot5) << "the pressed slot";
        testshots::save(main.get(), QStringLiteral("toolbar-main-pressed-%1").arg(scale));
        pointer.release(main.get(), slot5.topLeft() + QPoint(4, 4));
        const QImage released = renderOf(main.get());
        main->setButtonEnabled(11, false);
        EXPECT_PRED2(withinSlot, changedArea(released, renderOf(main.get())), slotRect(*main, 11)) << "the disabled slot";
        testshots::save(main.get(), QStringLiteral("toolbar-main-slot11-disabled-%1").arg(scale));

        auto editor = std::make_unique<CoolToolBar>();
        editor->resize(CDPI_Class::instance().ScaleX(23), CDPI_Class::instance().ScaleY(160));
        editor->ReadProperties(eventsEditorToolbarDesign());
        editor->ApplyDPISettings();
        editor->show();
        QApplication::setActiveWindow(editor.get());
        const QImage editorPlain = renderOf(editor.get());
        EXPECT_EQ(slotsWithoutTheirPicture(*editor, editorPlain), QList<int>());
        testshots::save(editor.get(), QStringLiteral("toolbar-editor-%1").arg(scale));
        const QRect slot2 = slotRect(*editor, 2);
        pointer.moveTo(editor.get(), slot2.topLeft() + QPoint(4, 4));
        EXPECT_PRED2(withinSlot, changedArea(editorPlain, renderOf(editor.get())), slot2) << "the editor's hover frame";
        testshots::save(editor.get(), QStringLiteral("toolbar-editor-hover-%1").arg(scale));

        // A caption in its slot, and a selection mark.
        PropertyBag captions;
        writeToolbarSlot(captions, 0, 4, 2, 60, 40, QStringLiteral("Record"), true, 1);
        writeToolbarSlot(captions, 1, 70, 2, 60, 40, QStringLiteral("Play"), true, 1);
        captions.writePicture(QStringLiteral("zImg1"), controlPicture(QStringLiteral("toolbar/play.svg")));
        captions.writeBool(QStringLiteral("HighlightedStyle"), true, false);
        captions.writeColor(QStringLiteral("ButtonsBorder"), 0xA0A0A0, 0);
        auto labelled = std::make_unique<CoolToolBar>();
        labelled->resize(CDPI_Class::instance().ScaleX(140), CDPI_Class::instance().ScaleY(46));
        labelled->ReadProperties(captions);
        labelled->ApplyDPISettings();
        labelled->show();
        const QImage unmarked = renderOf(labelled.get());
        EXPECT_EQ(slotsWithoutTheirPicture(*labelled, unmarked), QList<int>());
        labelled->ShowSelectedShape(0, 0x0000C0, 0x8080FF);
        const QImage marked = renderOf(labelled.get());
        EXPECT_PRED2(withinSlot, changedArea(unmarked, marked), slotRect(*labelled, 0)) << "the selection mark";
        const QRect slot0 = slotRect(*labelled, 0);
        EXPECT_EQ(marked.pixel(slot0.center().x(), slot0.top()), qRgb(0xC0, 0, 0)) << "the mark's border";
        EXPECT_EQ(marked.pixel(slot0.left() + 3, slot0.center().y()), qRgb(0xFF, 0x80, 0x80)) << "the mark's fill";
        const CoolToolBar::ElementState record = labelled->element(E::Label1, 0);
        const QRect recordPlace(int(record.left), int(record.top), record.width, record.height);
        EXPECT_TRUE(slotRect(*labelled, 0).contains(recordPlace));
        int inked = 0;
        for (int y = recordPlace.top(); y <= recordPlace.bottom(); ++y)
            for (int x = recordPlace.left(); x <= recordPlace.right(); ++x)
                inked += qGray(marked.pixel(x, y)) < 80;
        EXPECT_GT(inked, 20) << "the caption \"Record\" is written in its marked slot";
        testshots::save(labelled.get(), QStringLiteral("toolbar-captions-selected-%1").arg(scale));
    }
}

} // namespace
