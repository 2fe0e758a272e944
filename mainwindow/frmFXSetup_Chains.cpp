// The effect setup window's chain controls: the chain combo, adding and removing chains, and the
// chain's pan and volume. Every channel of the program holds exactly one chain, so these controls are
// hidden and lie right of the window's client area; they are kept working because a channel's
// container can hold up to four chains and the window shows whichever one is selected here.
#include "frmFXSetup.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/ProjectFile_Class.h"
#include "seams/UiSeams.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int32_t kUndoAlways = -1;
constexpr int32_t kUndoMerged_ChainSettings = 30;

QLabel *hiddenLabel(QWidget *parent, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    label->hide();
    return label;
}

QScrollBar *hiddenScrollBar(QWidget *parent, int minimum, int maximum, QRect place)
{
    auto *bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setRange(minimum, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(20);
    bar->setGeometry(place);
    bar->hide();
    return bar;
}

QString panText(int value)
{
    if (value == 0)
        return QStringLiteral("Center");
    // The minus sign stays: -30 reads "-30% L".
    return QString::number(value) + (value > 0 ? QStringLiteral("% R") : QStringLiteral("% L"));
}

} // namespace

void frmFXSetup::buildChainControls()
{
    hiddenLabel(this, QStringLiteral("FX Channel:"), 560, 21);
    hiddenLabel(this, QStringLiteral("FX Channel Properties:"), 560, 52);
    hiddenLabel(this, QStringLiteral("Pan:"), 560, 78);
    hiddenLabel(this, QStringLiteral("Mix:"), 560, 102);

    chainCombo_ = new QComboBox(this);
    chainCombo_->setGeometry(636, 18, 45, 21);
    chainCombo_->setToolTip(QStringLiteral("FX Channel"));
    chainCombo_->hide();

    buttonAddChain_ = new QPushButton(QStringLiteral("Add"), this);
    buttonAddChain_->setGeometry(684, 18, 45, 21);
    buttonAddChain_->setToolTip(QStringLiteral("Add FX Channel"));
    buttonAddChain_->hide();
    buttonRemoveChain_ = new QPushButton(QStringLiteral("Remove"), this);
    buttonRemoveChain_->setGeometry(732, 18, 53, 21);
    buttonRemoveChain_->setToolTip(QStringLiteral("Remove selected FX channel"));
    buttonRemoveChain_->hide();

    chainPan_ = hiddenScrollBar(this, -100, 100, QRect(592, 76, 133, 17));
    chainVolume_ = hiddenScrollBar(this, 0, 100, QRect(592, 100, 133, 17));
    chainPanLabel_ = hiddenLabel(this, QString(), 728, 78);
    chainVolumeLabel_ = hiddenLabel(this, QString(), 728, 102);
    for (QLabel *label : {chainPanLabel_, chainVolumeLabel_})
        label->resize(label->fontMetrics().horizontalAdvance(QStringLiteral("-100% L")) + 4, label->sizeHint().height());

    // Only the user's choice runs the chain selection here; the window's own code calls it itself.
    connect(chainCombo_, &QComboBox::activated, this, [this] { onChainSelected(); });
    connect(buttonAddChain_, &QPushButton::clicked, this, [this] { addChain(); });
    connect(buttonRemoveChain_, &QPushButton::clicked, this, [this] { removeChain(); });
    // valueChanged covers both a finished change and every step of a drag: each one sends.
    connect(chainPan_, &QScrollBar::valueChanged, this, [this](int value) { onChainPanChanged(value); });
    connect(chainVolume_, &QScrollBar::valueChanged, this, [this](int value) { onChainVolumeChanged(value); });
}

void frmFXSetup::FillFxChannelCombo(bool keepSelection)
{
    const bool wasFilling = fillingChainCombo_;
    fillingChainCombo_ = true;
    const double keep = keepSelection && chainCombo_->currentIndex() >= 0 ? chainCombo_->currentData().toDouble() : NoID;
    chainCombo_->clear();
    int keepRow = -1;
    if (const std::shared_ptr<ProjectFile_Class> project = CurrentProject())
        if (const std::shared_ptr<Channel_Class> channel = project->Chn_GetChannelClassObj_by_ID(wChannelClassID_))
            if (channel->FXChannelContainerOBJ)
                for (int32_t k = 1; k <= channel->FXChannelContainerOBJ->TotalChannels(); ++k) {
                    const std::shared_ptr<FX_Chain_Class> chain = channel->FXChannelContainerOBJ->Get_FXChainObj_by_Index(k);
                    const double id = static_cast<double>(static_cast<int32_t>(chain->ClassID()));
                    chainCombo_->addItem(QLatin1Char(' ') + QString::number(k), id);
                    if (keepSelection && id == keep)
                        keepRow = k - 1;
                }
    // A combo selects its first row by itself; here a row is selected only when it is kept.
    chainCombo_->setCurrentIndex(keepRow);
    fillingChainCombo_ = wasFilling;
}

void frmFXSetup::selectChainRow(int row)
{
    chainCombo_->setCurrentIndex(row >= 0 && row < chainCombo_->count() ? row : -1);
    onChainSelected();
}

void frmFXSetup::onChainSelected()
{
    if (fillingChainCombo_ || chainCombo_->currentIndex() < 0)
        return;
    // A change waiting on the timer belongs to an effect of the chain shown so far: it goes out to
    // that chain before another one is shown.
    applyPendingUpdate();
    const double chain = chainCombo_->currentData().toDouble();
    fillFxList(chain);
    currentChainID_ = chain;
    if (chainCombo_->count() == 1) {
        chainPan_->setEnabled(false);
        chainVolume_->setEnabled(false);
        chainPanLabel_->setText(QStringLiteral("Center"));
        chainVolumeLabel_->setText(QStringLiteral("100 %"));
    } else {
        chainPan_->setEnabled(true);
        chainVolume_->setEnabled(true);
        ShowChainPanVolume();
    }
    FillPresetList();
    selectFxRow(-1);
}

void frmFXSetup::showFirstChain()
{
    FillFxChannelCombo(false);
    if (chainCombo_->count() > 0) {
        selectChainRow(0);
        return;
    }
    // Only a channel that is going has no chain: nothing of an old chain stays shown.
    applyPendingUpdate();
    fillFxList(NoID);
    currentChainID_ = NoID;
    selectFxRow(-1);
}

void frmFXSetup::ShowChainPanVolume()
{
    const bool wasSetting = settingChainSliders_;
    settingChainSliders_ = true;
    if (const std::shared_ptr<FX_Chain_Class> chain = currentChain()) {
        chainPan_->setValue(chain->pan());
        chainVolume_->setValue(chain->volume());
    }
    settingChainSliders_ = wasSetting;
}

void frmFXSetup::addChain()
{
    if (chainCombo_->count() >= MaxChains) {
        corvanta::MsgBox(QStringLiteral("Max channels reached"), corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }
    addUndo(QStringLiteral("add FX channel"), kUndoAlways);
    MsgParametersClass p;
    p.wChannelClassID = wChannelClassID_;
    send(Msg_FX_AddFXChain, p);
}

void frmFXSetup::removeChain()
{
    if (chainCombo_->count() < 2) {
        corvanta::MsgBox(QStringLiteral("At least one FX channel must exist"));
        return;
    }
    addUndo(QStringLiteral("remove FX channel"), kUndoAlways);
    MsgParametersClass p;
    p.wChannelClassID = wChannelClassID_;
    p.FX_FxChainID = currentChainID_;
    send(Msg_FX_RemoveFXChain, p);
}

void frmFXSetup::onChainPanChanged(int value)
{
    chainPanLabel_->setText(panText(value));
    sendChainValue(Msg_FX_ChainPan, value);
}

void frmFXSetup::onChainVolumeChanged(int value)
{
    chainVolumeLabel_->setText(QString::number(value) + QStringLiteral(" %"));
    sendChainValue(Msg_FX_ChainVolume, value);
}

// A step of the pan or Mix bar: one merged undo entry per run of steps, then the value to the chain;
// a bar moved to show the chain's own value sends nothing.
void frmFXSetup::sendChainValue(int32_t message, int value)
{
    if (settingChainSliders_)
        return;
    addUndo(QStringLiteral("change FX channel settings"), kUndoMerged_ChainSettings);
    MsgParametersClass p;
    p.wChannelClassID = wChannelClassID_;
    p.FX_FxChainID = currentChainID_;
    p.FX_FxChainPanVol_Value = value;
    send(message, p);
}
