// The effect setup window on a real project: its chain list follows the channel's first chain through
// the bus, and the window closes when its channel goes, also when an undo takes the channel away.
#include "MainWindowTestBed.h"

#include "QtDialogs.h"
#include "frmFxSetup.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/Channel_Class.h"
#include "project/Undo_Class.h"
#include "sliders/imgHScroll.h"
#include "xml/UTIL_XMLRead.h"

#include <QLabel>

#include <QListWidget>

#include <gtest/gtest.h>

using mainwindow_testing::MainWindowTestBed;

namespace {

class FxSetupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        corvanta::Ui().setDialogs(std::make_shared<QtDialogs>(bed.window.get()));
    }
    void TearDown() override { corvanta::Ui().setDialogs(nullptr); }

    std::shared_ptr<ProjectFile_Class> project() const { return CurrentProject(); }
    double addMusicChannel(bool withUndo = false)
    {
        if (withUndo)
            project()->Undo()->AddUndo(QStringLiteral("add music channel"), Undo_Class::DataType_Project, 0, -1);
        MsgParametersClass p;
        project()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, p, false);
        return p.Project_AddChannel_ClassID;
    }
    // The channel's window, opened through the project as a channel strip opens it.
    frmFxSetup *open(double channel)
    {
        project()->FX_ShowSetupForm(channel);
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (auto *fx = qobject_cast<frmFxSetup *>(w); fx && !fx->isUnloaded() && fx->wChannelClassID() == channel)
                return fx;
        return nullptr;
    }
    static QStringList rows(const frmFxSetup &window)
    {
        QStringList texts;
        for (int i = 0; i < window.fxList()->count(); ++i)
            texts << window.fxList()->item(i)->text();
        return texts;
    }
    std::shared_ptr<FX_Chain_Class> chainOf(double channel) const
    {
        return project()->Chn_GetChannelClassObj_by_ID(channel)->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1);
    }

    MainWindowTestBed bed;
};

TEST_F(FxSetupWindow, AddMoveAndRemoveGoThroughTheChannelsChain)
{
    const double channel = addMusicChannel();
    frmFxSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(rows(*window).isEmpty());

    // Adding to an empty chain: priority 10, switched on, on the stream at once.
    window->addFx(FxType_Echo);
    ASSERT_EQ(rows(*window), QStringList{QStringLiteral("Echo")});
    const std::shared_ptr<FX_Chain_Class> chain = chainOf(channel);
    double echoID = 0;
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> data;
    ASSERT_TRUE(chain->GetFxClass_by_Index(0, echoID, enabled, priority, data));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(priority, 10);
    EXPECT_NE(chain->effectHandle(echoID), 0u);

    // Added through the Add FX popup, as the user does.
    bed.ui.popupMenus->answers.push_back({QStringLiteral("Reverb")});
    window->showAddFxMenu();
    ASSERT_EQ(bed.ui.popupMenus->shown.size(), 1u);
    EXPECT_EQ(bed.ui.popupMenus->shown[0].items[5].caption, QStringLiteral("Graphic EQ"));
    EXPECT_EQ(rows(*window), (QStringList{QStringLiteral("Echo"), QStringLiteral("Reverb")}));

    // Moving the first effect up changes nothing in the order; moving the second up swaps them and
    // keeps it selected.
    window->selectFxRow(0);
    window->moveFx(0);
    EXPECT_EQ(rows(*window), (QStringList{QStringLiteral("Echo"), QStringLiteral("Reverb")}));
    window->selectFxRow(1);
    window->moveFx(0);
    EXPECT_EQ(rows(*window), (QStringList{QStringLiteral("Reverb"), QStringLiteral("Echo")}));
    EXPECT_EQ(window->fxList()->currentRow(), 0);

    // Switching off takes the effect off the stream.
    window->fxList()->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(chain->GetFx_Status(echoID));
    EXPECT_EQ(chain->effectHandle(echoID), 0u);

    // Remove: with nothing selected a message and nothing else; then the selected one goes.
    window->selectFxRow(-1);
    window->deleteFx();
    EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Select the effect you want to delete")});
    EXPECT_EQ(rows(*window).size(), 2);
    window->selectFxRow(1);
    window->deleteFx();
    EXPECT_EQ(rows(*window), QStringList{QStringLiteral("Reverb")});
    EXPECT_EQ(chain->FX_TotalN(), 0);
    EXPECT_EQ(window->currentFxID(), frmFxSetup::NoID);
}

TEST_F(FxSetupWindow, OneWindowPerChannel)
{
    const double channel = addMusicChannel();
    frmFxSetup *first = open(channel);
    frmFxSetup *second = open(channel);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(project()->FX_SetupFormOpen(channel));
    first->close();
    EXPECT_FALSE(project()->FX_SetupFormOpen(channel));
}

TEST_F(FxSetupWindow, ClosesWhenItsChannelGoes)
{
    // Deleted outright, and taken away by undoing its adding.
    {
        const double channel = addMusicChannel();
        frmFxSetup *window = open(channel);
        ASSERT_NE(window, nullptr);
        MsgParametersClass p;
        p.wChannelClassID = channel;
        project()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_DeleteChannel, p, false);
        EXPECT_TRUE(window->isUnloaded());
        EXPECT_FALSE(project()->FX_SetupFormOpen(channel));
    }
    {
        const double channel = addMusicChannel(true);
        frmFxSetup *window = open(channel);
        ASSERT_NE(window, nullptr);
        project()->Undo()->Undo();
        ASSERT_EQ(project()->Chn_GetChannelClassObj_by_ID(channel), nullptr);
        EXPECT_TRUE(window->isUnloaded());
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(project()->FX_SetupFormOpen(channel));
    }
}

// The stored value of one float parameter of an effect of the chain.
float storedFloat(const std::shared_ptr<FX_Chain_Class> &chain, int32_t index, const QString &field)
{
    double id = 0;
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> data;
    if (!chain->GetFxClass_by_Index(index, id, enabled, priority, data) || !data)
        return -1;
    UTIL_XMLRead reader;
    reader.SetXMLString(data->GetXMLData());
    reader.MasterTag();
    float v = -1;
    reader.ReadElement(field, v, -1.0f);
    return v;
}

TEST_F(FxSetupWindow, EchoLeftDelaySliderShowsAndWritesItsValue)
{
    const double channel = addMusicChannel();
    frmFxSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->selectFxRow(0);
    ASSERT_EQ(window->currentFxType(), FxType_Echo);

    // Row 2 of the echo: 1 to 2000 ms over 0 to 32000, the default 350 at position 5587.
    imgHScroll *slider = window->parameterSlider(2);
    EXPECT_TRUE(slider->isVisibleTo(window));
    EXPECT_EQ(window->parameterTitle(2)->text(), QStringLiteral("Left delay"));
    EXPECT_EQ(slider->MinValue(), 0.0f);
    EXPECT_EQ(slider->MaxValue(), 32000.0f);
    EXPECT_EQ(slider->Value(), 5587.0f);
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("350 ms"));
    EXPECT_EQ(window->parameterValue(4)->text(), QStringLiteral("False")); // pan swap
    EXPECT_FALSE(window->parameterSlider(5)->isVisibleTo(window));

    // Position 16000 is 1000.5 ms, written as 1000 (halves to the even one), but only when the apply
    // timer runs out.
    slider->setValue(16000);
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("1000 ms"));
    EXPECT_TRUE(window->updatePending());
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fLeftDelay")), 350.0f);
    window->applyPendingUpdate();
    EXPECT_FALSE(window->updatePending());
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fLeftDelay")), 1000.0f);
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fRightDelay")), 350.0f);
}

TEST_F(FxSetupWindow, PendingChangeGoesToTheEffectItWasMadeOn)
{
    const double channel = addMusicChannel();
    frmFxSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->addFx(FxType_Echo);

    // A change, then another selection before the timer ran out.
    window->selectFxRow(0);
    window->parameterSlider(2)->setValue(16000);
    window->selectFxRow(1);
    EXPECT_FALSE(window->updatePending());
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fLeftDelay")), 1000.0f);
    EXPECT_EQ(storedFloat(chainOf(channel), 1, QStringLiteral("fLeftDelay")), 350.0f);
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("350 ms"));

    // A change, then the window closes.
    window->parameterSlider(2)->setValue(0);
    window->close();
    EXPECT_EQ(storedFloat(chainOf(channel), 1, QStringLiteral("fLeftDelay")), 1.0f);
}

TEST_F(FxSetupWindow, RendersAChainOfTwoEffects)
{
    const double channel = addMusicChannel();
    frmFxSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->SetCaption(QStringLiteral("FX Setup [Music 1]"));
    window->addFx(FxType_Echo);
    window->addFx(FxType_Compressor);
    window->selectFxRow(1);
    QDir().mkpath(QStringLiteral("/tmp/shots27"));
    EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/shots27/fx_setup.png")));
}

} // namespace
