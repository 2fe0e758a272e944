// The toolbar's "Buttons" page: one slot at a time through the toolbar's public calls, the moves that
// apply first, "Insert button" and "Add x" (which leave every slot they touch in use).
#include "CTB_PropPage.h"
#include "CoolToolBar.h"

#include "ControlTestSupport.h"

#include "FakeInputBoxes.h"
#include "TempFiles.h"
#include "util/PortPaths.h"
#include "seams/UiSeams.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A snapshot of one toolbar slot, so a test can compare the whole slot in one assertion or keep it
// from before a change. Equality includes used, so a slot with the right geometry but the wrong
// state still fails.
struct SlotData {
    int32_t x, y, w, h;
    QString caption;
    int32_t special;
    bool used;
    bool operator==(const SlotData &) const = default;
};

// Google Test prints a failed comparison through this operator, for example "2,1 22x22 B0 sp0
// used" for slot 0; without it the message would show raw bytes.
std::ostream &operator<<(std::ostream &out, const SlotData &s)
{
    return out << s.x << "," << s.y << " " << s.w << "x" << s.h << " " << s.caption.toStdString() << " sp" << s.special
               << (s.used ? " used" : " unused");
}

// Gives each test a toolbar with slots 0 to 5 filled and a page working on it. The page is
// declared after the bar, so it is destroyed first, while the toolbar it was given still exists.
struct PropPageFixture : ::testing::Test {
    void SetUp() override
    {
        // Qt needs an application object before the first widget is constructed.
        widgetTestApp();
        bar = std::make_unique<CoolToolBar>();
        // Slot i starts at x = 2 + 24 * i, so slot 1 is at 26 and slot 5 at 122. Only slot 2 gets
        // special 1. The tests below count on these numbers.
        for (int i = 0; i <= 5; ++i)
            bar->AddButton(i, 2 + 24 * i, 1, 22, 22, QStringLiteral("B%1").arg(i), i == 2 ? 1 : 0);
        page = std::make_unique<CTB_PropPage>(bar.get());
        inputs = std::make_shared<testing_core::FakeInputBoxes>();
        corvanta::Ui().setInputBoxes(inputs);
    }
    // The seam is shared between tests, so the scripted input boxes must not stay installed for
    // the next one.
    void TearDown() override { corvanta::Ui().setInputBoxes(nullptr); }
    // Reads from the toolbar and not from the page, so it shows what was really applied. The
    // zeroed start keeps the comparison defined for any value the toolbar leaves alone.
    SlotData slot(int i) const
    {
        SlotData s{};
        bar->GetButtonData(i, s.x, s.y, s.w, s.h, s.caption, s.special);
        s.used = bar->ButtonIsUsed(i);
        return s;
    }
    QStringList fields() const
    {
        return {page->xField()->text(), page->yField()->text(), page->widthField()->text(),
                page->heightField()->text(), page->captionField()->text(), page->specialField()->text(),
                page->enabledBox()->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked")};
    }
    std::unique_ptr<CoolToolBar> bar;
    std::unique_ptr<CTB_PropPage> page;
    std::shared_ptr<testing_core::FakeInputBoxes> inputs;
};

TEST_F(PropPageFixture, ShowsSlotsAndMovesApplyingFirst)
{
    page->SelectionChanged();
    EXPECT_EQ(page->slotLabel()->text(), QStringLiteral("Button: 0"));
    EXPECT_EQ(fields(), (QStringList{"2", "1", "22", "22", "B0", "0", "checked"}));

    page->previousButton()->click(); // applies slot 0 and stays there
    EXPECT_EQ(page->currentSlot(), 0);
    EXPECT_EQ(slot(0), (SlotData{2, 1, 22, 22, "B0", 0, true}));

    page->nextButton()->click();
    page->nextButton()->click();
    EXPECT_EQ(page->currentSlot(), 2);
    EXPECT_EQ(page->specialField()->text(), QStringLiteral("1"));
    page->captionField()->setText(QStringLiteral("Copy"));
    page->xField()->setText(QStringLiteral("12.5abc")); // leading number, halves to even
    page->setButton()->click();
    // Only the caption and x were edited; y, the size and special 1 are written back from their
    // fields unchanged.
    EXPECT_EQ(slot(2), (SlotData{12, 1, 22, 22, "Copy", 1, true}));

    // Leaving a slot whose box is unchecked deletes it.
    page->enabledBox()->setChecked(false);
    page->nextButton()->click();
    EXPECT_FALSE(bar->ButtonIsUsed(2));
    EXPECT_EQ(page->currentSlot(), 3);

    // An unused slot shows the page's defaults.
    for (int i = 3; i < 16; ++i)
        page->nextButton()->click();
    // Thirteen clicks lead from 3 to 16. Slots 3 to 5 are applied with their box checked and stay
    // in use.
    EXPECT_EQ(page->currentSlot(), 16);
    EXPECT_EQ(fields(), (QStringList{"0", "0", "22", "22", "Button", "0", "unchecked"}));
    page->nextButton()->click(); // the last slot: applied (deleted again), stays
    EXPECT_EQ(page->currentSlot(), 16);
    EXPECT_FALSE(bar->ButtonIsUsed(16));

    // With the box checked, applying would add the slot, so its staying unused shows the refusal.
    page->enabledBox()->setChecked(true);
    page->xField()->setText(QStringLiteral("70000")); // the toolbar refuses what does not fit 16 bits
    page->ApplyChanges();
    EXPECT_FALSE(bar->ButtonIsUsed(16));
}

TEST_F(PropPageFixture, InsertButtonShiftsSlotsUpAndMarksThemUsed)
{
    page->SelectionChanged();
    for (int i = 0; i < 3; ++i)
        page->nextButton()->click();
    ASSERT_EQ(page->currentSlot(), 3);
    // Taken after the moves, since each move applies the slot it leaves.
    std::vector<SlotData> before;
    for (int i = 0; i <= 16; ++i)
        before.push_back(slot(i));
    page->insertButton()->click();
    // The current slot keeps its data and slot 4 receives a copy, so B3 now stands in both.
    EXPECT_EQ(slot(3), before[3]);
    EXPECT_EQ(slot(4), before[3]);
    EXPECT_EQ(slot(5), before[4]);
    EXPECT_EQ(slot(6), before[5]);
    // Slot 7 receives what slot 6 held, although slot 6 was unused. The old content of slot 16 has
    // no place to go and drops out.
    for (int i = 7; i <= 16; ++i) {
        SlotData expected = before[size_t(i - 1)];
        expected.used = true; // kept as it was: the page is a design tool
        EXPECT_EQ(slot(i), expected) << i;
    }
    EXPECT_EQ(slot(2), before[2]);
}

TEST_F(PropPageFixture, AddXShiftsTheRunFromTheCurrentSlot)
{
    page->SelectionChanged();
    page->nextButton()->click(); // slot 1
    // One answer for each of the three clicks below; the null string stands for Cancel.
    inputs->answers = {QStringLiteral("  12abc  "), QStringLiteral("2.5"), QString()};
    page->addXButton()->click();
    ASSERT_EQ(inputs->prompts.size(), 1);
    EXPECT_EQ(inputs->prompts[0], QStringLiteral("Add x"));
    EXPECT_EQ(inputs->defaults[0], QStringLiteral("20"));
    // Slot 0 lies before the current slot and does not move.
    EXPECT_EQ(slot(0).x, 2);
    EXPECT_EQ(slot(1).x, 26 + 12);
    EXPECT_EQ(slot(5).x, 122 + 12);
    // The run reaches the last slot even where slots were unused: slot 16 goes from x 0 to 12 and
    // becomes used.
    EXPECT_TRUE(slot(16).used);
    EXPECT_EQ(slot(16).x, 12);

    page->addXButton()->click(); // 2.5: 2 (ties to even)
    // Offsets add up: 26 + 12 + 2 = 40.
    EXPECT_EQ(slot(1).x, 26 + 14);
    page->addXButton()->click(); // cancelled: nothing
    EXPECT_EQ(slot(1).x, 26 + 14);
}

TEST_F(PropPageFixture, DeveloperDoubleClickOpensThePageOnlyWithTheDebugSwitch)
{
    testing_core::TempDir folder;
    // The debug switch is a file in the program folder, so the test points that folder at an empty
    // temporary one.
    corvanta::setProgramFolder(folder.file(QString()).chopped(1));
    bar->resize(200, 25);
    bar->show();
    // The fixture's own page is not a child of the bar, or the first count would be 1.
    auto pages = [&] { return bar->findChildren<CTB_PropPage *>().size(); };
    // The last button ends at 122 + 22 = 144, so x 190 hits the empty part of the 200 wide bar.
    QTest::mouseDClick(bar.get(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(190, 10));
    EXPECT_EQ(pages(), 0) << "no debug.txt: an ordinary double click";
    testing_core::touch(folder.file(QStringLiteral("debug.txt")));
    // The file alone is not enough; the click must also carry the modifiers.
    QTest::mouseDClick(bar.get(), Qt::LeftButton, Qt::NoModifier, QPoint(190, 10));
    EXPECT_EQ(pages(), 0);
    QTest::mouseDClick(bar.get(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(190, 10));
    EXPECT_EQ(pages(), 1);
    corvanta::setProgramFolder(QString());
}

TEST_F(PropPageFixture, OpensFromTheToolbarAndIsDrawnAtBothDpis)
{
    for (int dpiValue : {96, 120}) {
        // Set before the page opens, because its size is compared with sizes scaled at this DPI.
        ScopedDpi dpi(dpiValue);
        CTB_PropPage *shown = bar->showPropertyPage();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->windowTitle(), QStringLiteral("Buttons"));
        // At 120 dpi this is 351 x 253: 351.25 rounds down and 252.5 rounds away from zero.
        EXPECT_EQ(shown->size(), QSize(CDPI_Class::instance().ScaleX(281), CDPI_Class::instance().ScaleY(202)));
        EXPECT_EQ(shown->slotLabel()->text(), QStringLiteral("Button: 0"));
        testshots::save(shown, QStringLiteral("proppage-%1").arg(dpiValue));
        shown->close();
    }
}

} // namespace
