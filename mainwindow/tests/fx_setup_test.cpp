// The effect setup window on a real project: its chain list follows the channel's first chain through
// the bus, and the window closes when its channel goes, also when an undo takes the channel away.
#include "DocumentPaths.h"
#include "MainWindowTestBed.h"
#include "TestShots.h"
#include "audio_fixtures.h"

#include "QtDialogs.h"
#include "frmFXSetup.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/Channel_Class.h"
#include "model/MasterVolume_Class.h"
#include "project/Undo_Class.h"
#include "xml/UTIL_XMLRead.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using mainwindow_testing::MainWindowTestBed;

namespace {

class FxSetupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bed.window->Form_Load(QString()));
        corvanta::Ui().setDialogs(std::make_shared<QtDialogs>(bed.window.get()));
        QDir().mkpath(presetFolder());
    }
    void TearDown() override { corvanta::Ui().setDialogs(nullptr); }

    std::shared_ptr<ProjectFile_Class> project() const { return CurrentProject(); }
    QString presetFolder() const { return bed.path(QStringLiteral("presets/Fx")); }
    double addMusicChannel(bool withUndo = false)
    {
        if (withUndo)
            project()->Undo()->AddUndo(QStringLiteral("add music channel"), Undo_Class::DataType_Project, 0, -1);
        MsgParametersClass p;
        project()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_AddChannel_Music, p, false);
        return p.Project_AddChannel_ClassID;
    }
    // The channel's window, opened through the project as a channel strip opens it.
    frmFXSetup *open(double channel)
    {
        project()->FX_ShowSetupForm(channel);
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows)
            if (auto *fx = qobject_cast<frmFXSetup *>(w); fx && !fx->isUnloaded() && fx->wChannelClassID() == channel)
                return fx;
        return nullptr;
    }
    static QStringList rows(const frmFXSetup &window)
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
    frmFXSetup *window = open(channel);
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
    EXPECT_EQ(window->currentFxID(), frmFXSetup::NoID);
}

TEST_F(FxSetupWindow, OneWindowPerChannel)
{
    const double channel = addMusicChannel();
    frmFXSetup *first = open(channel);
    frmFXSetup *second = open(channel);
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
        frmFXSetup *window = open(channel);
        ASSERT_NE(window, nullptr);
        MsgParametersClass p;
        p.wChannelClassID = channel;
        project()->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_DeleteChannel, p, false);
        EXPECT_TRUE(window->isUnloaded());
        EXPECT_FALSE(project()->FX_SetupFormOpen(channel));
    }
    {
        const double channel = addMusicChannel(true);
        frmFXSetup *window = open(channel);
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
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->selectFxRow(0);
    ASSERT_EQ(window->currentFxType(), FxType_Echo);

    // Row 2 of the echo: 1 to 2000 ms over 0 to 32000, the default 350 at position 5587; an arrow
    // click moves 10 ms (160), a click beside the thumb 40 ms (640).
    QScrollBar *slider = window->parameterSlider(2);
    EXPECT_TRUE(slider->isVisibleTo(window));
    EXPECT_EQ(window->parameterTitle(2)->text(), QStringLiteral("Left delay"));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 32000);
    EXPECT_EQ(slider->singleStep(), 160);
    EXPECT_EQ(slider->pageStep(), 640);
    EXPECT_EQ(slider->value(), 5587);
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("350 ms"));
    EXPECT_FALSE(window->parameterSlider(5)->isVisibleTo(window));

    // The pan swap, a bool: False at 0, and one arrow click reaches True.
    QScrollBar *swap = window->parameterSlider(4);
    EXPECT_EQ(swap->value(), 0);
    EXPECT_EQ(window->parameterValue(4)->text(), QStringLiteral("False"));
    swap->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(window->parameterValue(4)->text(), QStringLiteral("True"));
    swap->setValue(0);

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

    // Dragging the thumb shows the value and sends nothing; its release starts the timer.
    slider->setSliderDown(true);
    slider->setSliderPosition(8000);
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("501 ms"));
    EXPECT_FALSE(window->updatePending());
    slider->setSliderDown(false);
    EXPECT_TRUE(window->updatePending());
    window->applyPendingUpdate();
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fLeftDelay")), 501.0f);
}

TEST_F(FxSetupWindow, PendingChangeGoesToTheEffectItWasMadeOn)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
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

QString storedDocument(const std::shared_ptr<FX_Chain_Class> &chain, int32_t index)
{
    double id = 0;
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> data;
    return chain->GetFxClass_by_Index(index, id, enabled, priority, data) && data ? data->GetXMLData() : QString();
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(FxSetupWindow, PresetSaveListLoadMatchAndDelete)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    // Presets of another type and a preset missing some parameters lie in the folder already.
    bed.writeFile(QStringLiteral("presets/Fx/Warm.fx.Chorus"), "<Fx_Data_Class>\r\n</Fx_Data_Class>\r\n");
    bed.writeFile(QStringLiteral("presets/Fx/Short.fx.Echo"),
                  "<Fx_Data_Class>\r\n  <fLeftDelay>float: 100</fLeftDelay>\r\n</Fx_Data_Class>\r\n\r\n");
    window->selectFxRow(0);
    QComboBox *combo = window->presetCombo();
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Short"));
    EXPECT_EQ(combo->currentText(), QString()); // the defaults match no preset

    // Saved under a name with a slash: the slash becomes a blank, in the file and in the combo.
    window->parameterSlider(2)->setValue(8000); // 501 ms
    window->applyPendingUpdate();
    combo->setEditText(QStringLiteral(" Big/Hall "));
    window->savePreset();
    const QString file = presetFolder() + QStringLiteral("/Big Hall.fx.Echo");
    EXPECT_EQ(fileBytes(file), QByteArray("<Fx_Data_Class>\r\n"
                                          "  <FxType>str: Echo</FxType>\r\n"
                                          "  <fWetDryMix>float: 50</fWetDryMix>\r\n"
                                          "  <fFeedback>float: 0</fFeedback>\r\n"
                                          "  <fLeftDelay>float: 501</fLeftDelay>\r\n"
                                          "  <fRightDelay>float: 350</fRightDelay>\r\n"
                                          "  <lPanDelay>bool: False</lPanDelay>\r\n"
                                          "</Fx_Data_Class>\r\n\r\n"));
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Big Hall"));
    EXPECT_TRUE(bed.boxTexts().isEmpty());

    // The sliders move away from it and back: the combo follows.
    window->parameterSlider(2)->setValue(8160);
    EXPECT_EQ(combo->currentText(), QString());
    window->parameterSlider(2)->setValue(8000);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Big Hall"));

    // Loading the shorter preset: its missing parameters take their defaults, and the effect has
    // them at once, with no change left waiting on the timer.
    window->parameterSlider(0)->setValue(32000); // wet-dry 100 %
    combo->setEditText(QStringLiteral("Short"));
    window->loadPreset();
    EXPECT_FALSE(window->updatePending());
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("100 ms"));
    EXPECT_EQ(window->parameterValue(0)->text(), QStringLiteral("50 %"));
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fLeftDelay")), 100.0f);
    EXPECT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fWetDryMix")), 50.0f);
    EXPECT_EQ(project()->Undo()->CurUndo_Title(), QStringLiteral("Undo change FX settings"));

    // Another selection and back: the effect's values match "Short" again.
    window->selectFxRow(-1);
    window->selectFxRow(0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Short"));

    // Deleting removes the file and the entry.
    combo->setEditText(QStringLiteral("Big Hall"));
    window->deletePreset();
    EXPECT_FALSE(QFileInfo::exists(file));
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Short"));
}

// Every shown parameter of every effect type, moved off its default, is in the saved preset, and the
// preset brings each one back; the preset file holds every parameter of the type and nothing else.
TEST_F(FxSetupWindow, APresetKeepsEveryParameterOfEveryEffectType)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    for (int32_t type = FxType_Chorus; type <= FxType_Reverb; ++type) {
        const QString name = FX_Module_GetFxTypeName(type);
        SCOPED_TRACE(name.toStdString());
        window->addFx(type);
        window->selectFxRow(window->fxList()->count() - 1);
        std::vector<int> set(frmFXSetup::SliderRows, -1);
        for (int s = 0; s < frmFXSetup::SliderRows; ++s) {
            QScrollBar *slider = window->parameterSlider(s);
            if (!slider->isVisibleTo(window))
                continue;
            const int away = slider->value() == frmFXSetup::SliderMax ? 0 : frmFXSetup::SliderMax;
            slider->setValue(away);
            set[static_cast<size_t>(s)] = slider->value();
        }
        ASSERT_GT(std::count_if(set.begin(), set.end(), [](int v) { return v >= 0; }), 0);
        window->applyPendingUpdate();
        window->presetCombo()->setEditText(QStringLiteral("All"));
        window->savePreset();

        const QString file = presetFolder() + QStringLiteral("/All.fx.") + name;
        std::set<std::string> fields = testing_core::elementPaths(FX_Module_GetDefaultFxXML(type));
        EXPECT_EQ(testing_core::elementPaths(QString::fromUtf8(fileBytes(file))), fields);

        // Every slider elsewhere, then the preset.
        for (int s = 0; s < frmFXSetup::SliderRows; ++s)
            if (set[static_cast<size_t>(s)] >= 0)
                window->parameterSlider(s)->setValue(frmFXSetup::SliderMax / 2 + 1);
        window->applyPendingUpdate();
        window->presetCombo()->setEditText(QStringLiteral("All"));
        window->loadPreset();
        for (int s = 0; s < frmFXSetup::SliderRows; ++s) {
            if (set[static_cast<size_t>(s)] >= 0) {
                EXPECT_EQ(window->parameterSlider(s)->value(), set[static_cast<size_t>(s)]) << "slider " << s;
            }
        }
    }
    EXPECT_TRUE(bed.boxTexts().isEmpty());
}

TEST_F(FxSetupWindow, FailedOrNamelessPresetSaveIsReported)
{
    // The presets folder's Fx is a file: nothing can be written below it, whoever runs the test.
    QDir(presetFolder()).removeRecursively();
    bed.writeFile(QStringLiteral("presets/Fx"), "not a folder");
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->addFx(FxType_Reverb);
    window->selectFxRow(0);
    window->selectFxRow(1);
    // The missing folder is said once per window.
    EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Folder does not exists: ") + presetFolder()});

    window->presetCombo()->setEditText(QStringLiteral("Room"));
    window->savePreset();
    ASSERT_EQ(bed.boxTexts().size(), 2);
    EXPECT_TRUE(bed.boxTexts()[1].startsWith(QStringLiteral("Error saving preset \"Room\"")));
    EXPECT_EQ(bed.ui.messageBoxes->shown[1].icon, corvanta::MsgIcon::Exclamation);

    // An empty or all-blank name (blank once cleaned) says what is missing.
    for (const QString &name : {QString(), QStringLiteral("   "), QStringLiteral("//")}) {
        bed.ui.messageBoxes->shown.clear();
        window->presetCombo()->setEditText(name);
        window->savePreset();
        EXPECT_EQ(bed.boxTexts(), QStringList{QStringLiteral("Type a name for the preset in the box first.")});
    }
}

TEST_F(FxSetupWindow, UnreadablePresetChangesNothingAndSaysSo)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->selectFxRow(0);
    window->parameterSlider(2)->setValue(8000);
    window->applyPendingUpdate();
    window->addFx(FxType_Echo); // the newest undo entry is not a settings change now
    const QString before = storedDocument(chainOf(channel), 0);
    const QString undoBefore = project()->Undo()->CurUndo_Title();

    const struct {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"empty", ""},
        {"text", "reverb please\r\n"},
        {"cut short", "<Fx_Data_Class>\r\n  <FxType>str: Echo</FxType>\r\n  <fWetDryMix>float: 50</fWe"},
        {"other document", "<Project>\r\n  <fLeftDelay>float: 20</fLeftDelay>\r\n</Project>\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bed.ui.messageBoxes->shown.clear();
        bed.writeFile(QStringLiteral("presets/Fx/Bad.fx.Echo"), c.content);
        window->selectFxRow(0);
        window->presetCombo()->setEditText(QStringLiteral("Bad"));
        window->loadPreset();
        ASSERT_EQ(bed.boxTexts().size(), 1);
        EXPECT_TRUE(bed.boxTexts()[0].startsWith(QStringLiteral("Error reading preset \"Bad\"")));
        EXPECT_EQ(storedDocument(chainOf(channel), 0), before);
        EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("501 ms"));
        EXPECT_FALSE(window->updatePending());
        EXPECT_EQ(project()->Undo()->CurUndo_Title(), undoBefore);
    }

    // A preset that is not there: nothing, and no message.
    bed.ui.messageBoxes->shown.clear();
    window->presetCombo()->setEditText(QStringLiteral("Nowhere"));
    window->loadPreset();
    EXPECT_TRUE(bed.boxTexts().isEmpty());
}

TEST_F(FxSetupWindow, SettingsOfTwoChannelsMakeTwoUndoEntries)
{
    const double first = addMusicChannel();
    const double second = addMusicChannel();
    frmFXSetup *a = open(first);
    frmFXSetup *b = open(second);
    ASSERT_TRUE(a && b);
    a->addFx(FxType_Echo);
    b->addFx(FxType_Echo);
    a->fxList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(project()->Undo()->CurUndo_ChannelID(), first);
    // The same special ID, but another channel: an entry of its own.
    b->fxList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(project()->Undo()->CurUndo_ChannelID(), second);
}

// Frames of the master mix, pulled offline: the real mix stops pulling it meanwhile.
class OfflineMaster {
public:
    explicit OfflineMaster(MasterVolume_Class &master) : master_(master)
    {
        aul_channel_stop(master_.RealMixHandle());
        aul_mixer_remove(master_.BassMixStreamHandle());
    }
    ~OfflineMaster()
    {
        aul_mixer_add(master_.RealMixHandle(), master_.BassMixStreamHandle(), 0);
        aul_channel_play(master_.RealMixHandle(), true);
    }
    OfflineMaster(const OfflineMaster &) = delete;
    OfflineMaster &operator=(const OfflineMaster &) = delete;
    // Interleaved stereo.
    std::vector<int16_t> pull(uint32_t frames)
    {
        std::vector<int16_t> samples(frames * 2u);
        const uint32_t got = aul_channel_get_data(master_.BassMixStreamHandle(), samples.data(), frames * 4u);
        samples.resize(got == 0xFFFFFFFFu ? 0 : got / 2u);
        return samples;
    }

private:
    MasterVolume_Class &master_;
};

// The loudest left sample in frames [from, to).
int peakLeft(const std::vector<int16_t> &samples, size_t from, size_t to)
{
    int peak = 0;
    for (size_t f = from; f < to && f * 2 < samples.size(); ++f)
        peak = std::max(peak, std::abs(static_cast<int>(samples[f * 2])));
    return peak;
}

TEST_F(FxSetupWindow, EchoSetInTheWindowIsHeardAtItsDelay)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->addFx(FxType_Echo);
    window->selectFxRow(0);

    // Both delays to 250 ms through their sliders; the window applies them when its timer runs out.
    const int position = 3986; // 3986 * 1999 / 32000 + 1 = 250.0004
    window->parameterSlider(2)->setValue(position);
    window->parameterSlider(3)->setValue(position);
    EXPECT_EQ(window->parameterValue(2)->text(), QStringLiteral("250 ms"));
    ASSERT_TRUE(window->updatePending());
    for (QDeadlineTimer limit(60000); window->updatePending() && !limit.hasExpired();) // a hang guard only
        QTest::qWait(10);
    ASSERT_FALSE(window->updatePending());
    ASSERT_EQ(storedFloat(chainOf(channel), 0, QStringLiteral("fLeftDelay")), 250.0f);

    // A 20 ms burst of 1 kHz through the channel, rendered offline from the master mix.
    const std::string dir = testing_fixtures::makeTempDir();
    testing_fixtures::Pcm burst = testing_fixtures::tone(44100, 2, 0.02, 1000, 0.5);
    burst.samples.resize(burst.samples.size() + 44100 * 2, 0);
    const std::string wav = dir + "/burst.wav";
    ASSERT_TRUE(testing_fixtures::writeWav(wav, burst));
    const std::shared_ptr<Channel_Class> strip = project()->Chn_GetChannelClassObj_by_ID(channel);
    OfflineMaster master(*project()->MasterVolume());
    master.pull(44100 / 5); // silence first, so the effect has settled on its new delay
    const aul_handle source = aul_stream_open_file(wav.c_str(), AUL_STREAM_DECODE);
    ASSERT_NE(source, 0u);
    ASSERT_TRUE(aul_mixer_add(strip->BassMixStreamIN_Handle, source, 0));
    const std::vector<int16_t> out = master.pull(44100 * 6 / 10);
    aul_stream_free(source);
    testing_fixtures::removeTree(dir);
    ASSERT_EQ(out.size(), 44100u * 6 / 10 * 2);

    size_t onset = 0;
    while (onset * 2 < out.size() && std::abs(out[onset * 2]) < 200)
        ++onset;
    ASSERT_LT(onset, 44100u / 10) << "the burst itself is not heard";
    const size_t ms = 441 / 10; // frames per millisecond
    const int dry = peakLeft(out, onset, onset + 20 * ms);
    // Silence between the burst and its echo, the echo at 250 ms (wet and dry at half each, so as loud
    // as the burst), and nothing after it with no feedback.
    EXPECT_LT(peakLeft(out, onset + 25 * ms, onset + 245 * ms), dry / 50);
    const int echo = peakLeft(out, onset + 249 * ms, onset + 271 * ms);
    EXPECT_GT(echo, dry * 8 / 10);
    EXPECT_LT(echo, dry * 12 / 10);
    size_t echoOnset = onset + 245 * ms;
    while (std::abs(out[echoOnset * 2]) < 200)
        ++echoOnset;
    EXPECT_NEAR(static_cast<double>(echoOnset - onset), 250.0 * 44.1, 3.0);
    EXPECT_LT(peakLeft(out, onset + 275 * ms, onset + 500 * ms), dry / 50);
}

TEST_F(FxSetupWindow, RendersAChainOfTwoEffects)
{
    const double channel = addMusicChannel();
    frmFXSetup *window = open(channel);
    ASSERT_NE(window, nullptr);
    window->SetCaption(QStringLiteral("FX Setup [Music 1]"));
    window->addFx(FxType_Echo);
    window->addFx(FxType_Reverb);
    window->selectFxRow(0);
    window->presetCombo()->setEditText(QStringLiteral("Long hall"));
    window->savePreset();
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.size(), window->size());
    testshots::save(shot, QStringLiteral("fx_setup_echo"));
    if (testshots::wanted()) {
        window->selectFxRow(1);
        testshots::save(window, QStringLiteral("fx_setup_reverb"));
    }
}

} // namespace
