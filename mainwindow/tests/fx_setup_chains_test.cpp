// The effect setup window's hidden chain controls and its bus handler, on a real project: every
// request goes out on the bus and the channel's container carries it out before the window redraws.
#include "MainWindowTestBed.h"

#include "QtDialogs.h"
#include "frmFXSetup.h"

#include "bus/Messages.h"
#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/Channel_Class.h"
#include "project/Undo_Class.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <vector>

using mainwindow_testing::MainWindowTestBed;

namespace {

struct BusRecord {
    int32_t sender = 0;
    int32_t msg = 0;
    double chain = 0;
    int32_t value = 0;
};

class FxSetupChains : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        corvanta::Ui().setDialogs(std::make_shared<QtDialogs>(bed.window.get()));
        // Behind the channel (80) and the window (20): sees what was sent, after it was carried out.
        recorder->SetOwner(std::weak_ptr<const void>(lifetime), [this](int32_t sender, int32_t msg, MsgParametersClass &p) {
            bus.push_back({sender, msg, p.FX_FxChainID, p.FX_FxChainPanVol_Value});
        });
        project()->MsgSender()->Add_MsgHandlerOBJ(1, recorder);
    }
    void TearDown() override { corvanta::Ui().setDialogs(nullptr); }

    std::shared_ptr<ProjectFile_Class> project() const { return CurrentProject(); }
    double addMusicChannel()
    {
        MsgParametersClass p;
        project()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, p, false);
        return p.Project_AddChannel_ClassID;
    }
    frmFXSetup *open(double channel)
    {
        project()->FX_ShowSetupForm(channel);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *fx = qobject_cast<frmFXSetup *>(w); fx && !fx->isUnloaded() && fx->wChannelClassID() == channel)
                return fx;
        return nullptr;
    }
    FX_ChainContainer_Class &container(double channel) const
    {
        return *project()->Chn_GetChannelClassObj_by_ID(channel)->FXChannelContainerOBJ;
    }
    void send(int32_t msg, MsgParametersClass &p) const
    {
        project()->MsgSender()->SendMsg(Msg_AnonymousSender, msg, p, false);
    }
    // The messages of one number seen since the last clear.
    std::vector<BusRecord> seen(int32_t msg) const
    {
        std::vector<BusRecord> found;
        for (const BusRecord &r : bus)
            if (r.msg == msg)
                found.push_back(r);
        return found;
    }
    static QStringList comboRows(const frmFXSetup &window)
    {
        QStringList rows;
        for (int i = 0; i < window.chainCombo()->count(); ++i)
            rows << window.chainCombo()->itemText(i);
        return rows;
    }
    static QStringList listRows(const frmFXSetup &window)
    {
        QStringList rows;
        for (int i = 0; i < window.fxList()->count(); ++i)
            rows << window.fxList()->item(i)->text();
        return rows;
    }

    MainWindowTestBed bed;
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
    std::shared_ptr<MsgHandlerClass> recorder = std::make_shared<MsgHandlerClass>();
    std::vector<BusRecord> bus;
};

TEST_F(FxSetupChains, AddAndRemoveChainsThroughTheBus)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);

    // Hidden and right of the client area, as every channel holds one chain.
    for (QWidget *control : std::initializer_list<QWidget *>{window->chainCombo(), window->addChainButton(), window->removeChainButton(),
                                                              window->chainPanSlider(), window->chainVolumeSlider()}) {
        EXPECT_TRUE(control->isHidden());
        EXPECT_GE(control->x(), window->width());
    }
    EXPECT_EQ(comboRows(*window), QStringList{QStringLiteral(" 1")});
    EXPECT_FALSE(window->chainPanSlider()->isEnabled());
    EXPECT_EQ(window->chainPanLabel()->text(), QStringLiteral("Center"));
    EXPECT_EQ(window->chainVolumeLabel()->text(), QStringLiteral("100 %"));

    // The last chain cannot go: a box, no undo entry, no message.
    bus.clear();
    window->removeChainButton()->click();
    EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("At least one FX channel must exist")});
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().buttons, corvanta::MsgButtons::OkOnly);
    EXPECT_TRUE(seen(Msg_Undo_Added).empty());
    EXPECT_TRUE(seen(Msg_FX_RemoveFXChain).empty());

    // Up to four chains, each add its own undo entry; the first chain stays shown.
    const double first = container(channel).Get_FXChainObj_by_Index(1)->ClassID();
    for (int i = 0; i < 3; ++i)
        window->addChainButton()->click();
    EXPECT_EQ(container(channel).TotalChannels(), 4);
    EXPECT_EQ(comboRows(*window), (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 4")}));
    EXPECT_EQ(window->chainCombo()->currentIndex(), 0);
    EXPECT_EQ(window->currentChainID(), first);
    EXPECT_TRUE(window->chainPanSlider()->isEnabled());
    EXPECT_EQ(seen(Msg_Undo_Added).size(), 3u);
    EXPECT_EQ(seen(Msg_FX_AddFXChain).size(), 3u);
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo add FX channel"));
    bus.clear();
    window->addChainButton()->click();
    EXPECT_EQ(bed.boxTexts().back(), QStringLiteral("Max channels reached"));
    EXPECT_EQ(bed.ui.messageBoxes->shown.back().icon, corvanta::MsgIcon::Exclamation);
    EXPECT_TRUE(bus.empty());
    EXPECT_EQ(container(channel).TotalChannels(), 4);

    // The user picks the third chain: its effects are what the window adds to and shows.
    window->chainCombo()->setCurrentIndex(2);
    emit window->chainCombo()->activated(2);
    const double third = container(channel).Get_FXChainObj_by_Index(3)->ClassID();
    EXPECT_EQ(window->currentChainID(), third);
    window->addFx(FxType_Chorus);
    EXPECT_EQ(listRows(*window), QStringList{QStringLiteral("Chorus")});
    EXPECT_EQ(container(channel).Get_FXChainObj_by_ID(third)->FX_TotalN(), 0);
    EXPECT_EQ(container(channel).Get_FXChainObj_by_ID(first)->FX_TotalN(), -1);
    window->selectFxRow(0);

    // Removing it names that chain; the window goes back to the first chain, nothing selected.
    bus.clear();
    window->removeChainButton()->click();
    ASSERT_EQ(seen(Msg_FX_RemoveFXChain).size(), 1u);
    EXPECT_EQ(seen(Msg_FX_RemoveFXChain)[0].chain, third);
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo remove FX channel"));
    EXPECT_EQ(container(channel).Get_FXChainObj_by_ID(third), nullptr);
    EXPECT_EQ(comboRows(*window).size(), 3);
    EXPECT_EQ(window->chainCombo()->currentIndex(), 0);
    EXPECT_EQ(window->currentChainID(), first);
    EXPECT_TRUE(listRows(*window).isEmpty());
    EXPECT_EQ(window->currentFxID(), frmFXSetup::NoID);

    // Undone: the chain is back with its effect, and the window lists four chains again.
    project()->Undo()->Undo();
    EXPECT_EQ(container(channel).TotalChannels(), 4);
    EXPECT_EQ(container(channel).Get_FXChainObj_by_Index(3)->FX_TotalN(), 0);
    EXPECT_EQ(comboRows(*window).size(), 4);
    EXPECT_EQ(window->chainCombo()->currentIndex(), 0);
}

TEST_F(FxSetupChains, PanAndMixBarsSendTheirValuesUnderOneUndoEntry)
{
    const double channel = addMusicChannel();
    const double other = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addChainButton()->click();
    window->selectChainRow(1);
    const std::shared_ptr<FX_Chain_Class> second = container(channel).Get_FXChainObj_by_Index(2);
    ASSERT_EQ(window->currentChainID(), second->ClassID());

    // Every change of either bar is sent and reaches the chain; the whole run is one undo entry.
    const struct {
        int pan;
        const char *text;
    } pans[] = {{-30, "-30% L"}, {-100, "-100% L"}, {1, "1% R"}, {100, "100% R"}, {0, "Center"}};
    bus.clear();
    for (const auto &c : pans) {
        window->chainPanSlider()->setValue(c.pan);
        EXPECT_EQ(window->chainPanLabel()->text(), QLatin1String(c.text));
        EXPECT_EQ(second->pan(), c.pan);
    }
    window->chainVolumeSlider()->setValue(75);
    EXPECT_EQ(window->chainVolumeLabel()->text(), QStringLiteral("75 %"));
    EXPECT_EQ(second->volume(), 75);
    ASSERT_EQ(seen(Msg_FX_ChainPan).size(), std::size(pans));
    EXPECT_EQ(seen(Msg_FX_ChainPan)[0].chain, second->ClassID());
    EXPECT_EQ(seen(Msg_FX_ChainPan)[0].value, -30);
    EXPECT_EQ(seen(Msg_FX_ChainVolume).size(), 1u);
    EXPECT_EQ(seen(Msg_Undo_Added).size(), 1u);
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo change FX channel settings"));

    // Another channel's entry in between starts a new run.
    project()->Undo()->AddUndo(QStringLiteral("change FX channel settings"), Undo_Class::DataType_ChannelFX, other, 30);
    bus.clear();
    window->chainVolumeSlider()->setValue(60);
    EXPECT_EQ(seen(Msg_Undo_Added).size(), 1u);
    EXPECT_EQ(project()->Undo()->CurUndo_ChannelID(), channel);

    // Another sender's value for the chain shown: the bar and its label follow, nothing is sent again
    // or recorded in the window's name. Values for another channel or another chain change nothing.
    bus.clear();
    MsgParametersClass p;
    p.wChannelClassID = channel;
    p.FX_FxChainID = second->ClassID();
    p.FX_FxChainPanVol_Value = 40;
    send(Msg_FX_ChainPan, p);
    EXPECT_EQ(window->chainPanSlider()->value(), 40);
    EXPECT_EQ(window->chainPanLabel()->text(), QStringLiteral("40% R"));
    EXPECT_EQ(second->pan(), 40);
    EXPECT_EQ(seen(Msg_FX_ChainPan).size(), 1u);
    EXPECT_TRUE(seen(Msg_Undo_Added).empty());
    MsgParametersClass elsewhere = p;
    elsewhere.wChannelClassID = other;
    elsewhere.FX_FxChainPanVol_Value = -50;
    send(Msg_FX_ChainPan, elsewhere);
    MsgParametersClass firstChain = p;
    firstChain.FX_FxChainID = container(channel).Get_FXChainObj_by_Index(1)->ClassID();
    firstChain.FX_FxChainPanVol_Value = 20;
    send(Msg_FX_ChainVolume, firstChain);
    EXPECT_EQ(window->chainPanSlider()->value(), 40);
    EXPECT_EQ(window->chainVolumeSlider()->value(), 60);

    // Undone, each run gives the chain back the pan and volume from before it (the other channel's
    // entry lies between them).
    project()->Undo()->Undo();
    EXPECT_EQ(container(channel).Get_FXChainObj_by_Index(2)->pan(), 0);
    EXPECT_EQ(container(channel).Get_FXChainObj_by_Index(2)->volume(), 75);
    project()->Undo()->Undo();
    project()->Undo()->Undo();
    EXPECT_EQ(container(channel).Get_FXChainObj_by_Index(2)->volume(), 100);
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo add FX channel"));
}

TEST_F(FxSetupChains, BusHandlerRebuildsOnlyForOthersAndResetsOnPacksAndUndo)
{
    const double channel = addMusicChannel();
    const double other = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->addFx(FxType_Reverb);
    window->selectFxRow(1);
    const double reverb = window->currentFxID();
    const int marker = Qt::UserRole + 7;
    const auto markRows = [&] {
        const QSignalBlocker quiet(window->fxList());
        for (int i = 0; i < window->fxList()->count(); ++i)
            window->fxList()->item(i)->setData(marker, true);
    };
    const auto rebuilt = [&] { return !window->fxList()->item(0)->data(marker).isValid(); };

    // The window's own switch: the row already shows it, the list is not rebuilt.
    markRows();
    window->fxList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(rebuilt());
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo change FX settings"));

    // Another sender's switch: rebuilt from the model, the selected effect selected again.
    markRows();
    MsgParametersClass on;
    on.wChannelClassID = channel;
    on.FX_FxChainID = window->currentChainID();
    on.FX_FxID = window->fxList()->item(0)->data(Qt::UserRole).toDouble();
    on.FX_FxStatus = true;
    send(Msg_FX_SetStatus, on);
    EXPECT_TRUE(rebuilt());
    EXPECT_EQ(window->fxList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window->currentFxID(), reverb);
    EXPECT_EQ(window->fxList()->currentRow(), 1);
    EXPECT_EQ(window->currentFxType(), FxType_Reverb);

    // Messages naming another channel, or none (1000), leave the window as it is.
    markRows();
    MsgParametersClass foreign = on;
    foreign.wChannelClassID = other;
    send(Msg_FX_SetStatus, foreign);
    MsgParametersClass refresh;
    send(Msg_RefreshAll, refresh);
    MsgParametersClass otherUndo;
    otherUndo.wChannelClassID = other;
    otherUndo.Undo_DataType = Undo_Class::DataType_ChannelFX;
    send(Msg_Undo_Applied, otherUndo);
    EXPECT_FALSE(rebuilt());
    EXPECT_EQ(window->currentFxID(), reverb);

    // A pack loaded into the channel from elsewhere: its chains and effects, no effect selected.
    container(other).Get_FXChainObj_by_Index(1)->AddFX(10, true, [] {
        auto data = std::make_shared<FX_Data_Class>();
        data->LoadXMLData(FX_Module_GetDefaultFxXML(FxType_Flanger));
        return data;
    }());
    container(other).AddChannel();
    bed.writeFile(QStringLiteral("flanger.pack"), container(other).GetXMLData().toUtf8());
    MsgParametersClass pack;
    pack.wChannelClassID = channel;
    pack.FXPack_FilePath = bed.path(QStringLiteral("flanger.pack"));
    send(Msg_FXPack_Load, pack);
    EXPECT_EQ(listRows(*window), QStringList{QStringLiteral("Flanger")});
    EXPECT_EQ(comboRows(*window).size(), 2);
    EXPECT_EQ(window->currentChainID(), container(channel).Get_FXChainObj_by_Index(1)->ClassID());
    EXPECT_EQ(window->currentFxID(), frmFXSetup::NoID);
    EXPECT_EQ(window->currentFxType(), -1);

    // Undoing an effect change of the channel: the chains from before it, no effect selected.
    window->selectFxRow(0);
    window->deleteFx();
    EXPECT_TRUE(listRows(*window).isEmpty());
    window->addFx(FxType_Compressor);
    window->selectFxRow(0);
    project()->Undo()->Undo();
    EXPECT_TRUE(listRows(*window).isEmpty());
    EXPECT_EQ(window->currentFxID(), frmFXSetup::NoID);
    project()->Undo()->Undo();
    EXPECT_EQ(listRows(*window), QStringList{QStringLiteral("Flanger")});
    EXPECT_EQ(comboRows(*window).size(), 2);
    EXPECT_EQ(window->currentFxID(), frmFXSetup::NoID);
    EXPECT_EQ(window->currentChainID(), container(channel).Get_FXChainObj_by_Index(1)->ClassID());

    // A whole-project undo that keeps the channel rebuilds it from the snapshot: the window shows the
    // new chain objects, whichever channel the entry named.
    window->selectFxRow(0);
    project()->Undo()->AddUndo(QStringLiteral("add music channel"), Undo_Class::DataType_Project, -1, -1);
    addMusicChannel();
    MsgParametersClass add;
    add.wChannelClassID = channel;
    add.FX_FxChainID = window->currentChainID();
    add.FX_FXDataOBJ = std::make_shared<FX_Data_Class>();
    add.FX_FXDataOBJ->LoadXMLData(FX_Module_GetDefaultFxXML(FxType_Distortion));
    add.FX_FxPriority = 20;
    add.FX_FxStatus = true;
    send(Msg_FX_AddFX, add);
    ASSERT_EQ(listRows(*window), (QStringList{QStringLiteral("Flanger"), QStringLiteral("Distortion")}));
    project()->Undo()->Undo();
    ASSERT_FALSE(window->isUnloaded());
    EXPECT_EQ(listRows(*window), QStringList{QStringLiteral("Flanger")});
    EXPECT_EQ(window->currentChainID(), container(channel).Get_FXChainObj_by_Index(1)->ClassID());
    EXPECT_EQ(window->currentFxID(), frmFXSetup::NoID);
}

} // namespace
