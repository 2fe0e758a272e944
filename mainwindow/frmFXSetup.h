// The effect setup window of one channel: the effects of one of the channel's chains (the first: the
// chain controls that choose another stay hidden) in the order they run, with adding, removing, moving and switching them. The window never edits the model itself: it
// reads the channel's chains and every change leaves it as a bus message the channel carries out, with
// an undo entry recorded first. It closes itself as soon as its channel no longer exists (deleted, or
// gone with an undo), so it is never left bound to a channel that is not there.
// The right half edits the selected effect's parameters and keeps named presets of each effect type
// (frmFXSetup_Params.cpp, frmFXSetup_Presets.cpp).
#pragma once

#include "bus/MsgParametersClass.h"
#include "seams/DialogsSeam.h"
#include "seams/FxSetupSeam.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollBar;
class imgButton;
class MsgHandlerClass;
class FX_Chain_Class;

class frmFXSetup final : public QWidget, public corvanta::FxSetupSeam {
    Q_OBJECT
public:
    static constexpr double NoID = -2147483648.0;

    // Owned through the shared pointer, which deletes the window later on the event loop so that a
    // window unloading from inside one of its own handlers is not destroyed under its feet.
    // Owned by `owner`'s window (the main window): it stays above it and is minimised with it.
    static std::shared_ptr<frmFXSetup> create(std::function<void(double)> unloaded, QWidget *owner = nullptr);
    ~frmFXSetup() override;

    double ClassID() const { return classID_; }
    double wChannelClassID() const override { return wChannelClassID_; }
    void SetwChannelClassID(double channelClassID) override { wChannelClassID_ = channelClassID; }
    void SetCaption(const QString &caption) override { setWindowTitle(caption); }
    void InitData(int32_t channelClassID) override;
    void Show() override;
    void SetFocus() override;
    void SetEnabled(bool enabled) override { setEnabled(enabled); }
    void Unload() override;

    // The controls, for the program's own code and for tests.
    QListWidget *fxList() const { return fxList_; }
    double currentChainID() const { return currentChainID_; }
    double currentFxID() const { return currentFxID_; }
    bool isUnloaded() const { return unloaded_; }

    // What the buttons and the Add FX popup do.
    void showAddFxMenu();
    void addFx(int32_t fxType);
    void deleteFx();
    void moveFx(int index); // 0 up, 1 down
    void selectFxRow(int row); // -1 clears the selection

    // The chain controls. Every channel holds one chain, so they stay hidden, outside the visible
    // area; they work all the same (frmFXSetup_Chains.cpp). At most MaxChains chains, at least one.
    static constexpr int MaxChains = 4;
    QComboBox *chainCombo() const { return chainCombo_; }
    QPushButton *addChainButton() const { return buttonAddChain_; }
    QPushButton *removeChainButton() const { return buttonRemoveChain_; }
    QScrollBar *chainPanSlider() const { return chainPan_; }
    QScrollBar *chainVolumeSlider() const { return chainVolume_; }
    QLabel *chainPanLabel() const { return chainPanLabel_; }
    QLabel *chainVolumeLabel() const { return chainVolumeLabel_; }
    void addChain();
    void removeChain();
    void selectChainRow(int row); // -1 clears the selection

    // The parameter panel: eight slider rows for the shown parameters of the selected effect's type.
    static constexpr int SliderRows = 8;
    static constexpr int SliderMax = 32000;
    int32_t currentFxType() const { return currentFxType_; }
    QScrollBar *parameterSlider(int s) const { return sliders_[s]; }
    QLabel *parameterTitle(int s) const { return titleLabels_[s]; }
    QLabel *parameterValue(int s) const { return valueLabels_[s]; }
    // The effect document of the slider values (empty with no type shown).
    QString FX_GetXMLData() const;
    // A slider change waits for the apply timer; this runs the timer's tick at once.
    bool updatePending() const { return updateTimer_.isActive(); }
    void applyPendingUpdate();

    // The presets of the selected effect's type: files "<name>.fx.<type name>" in the presets folder's
    // Fx subfolder, each holding one effect document. The combo's text names the preset to save, load
    // or delete.
    QComboBox *presetCombo() const { return presetCombo_; }
    void savePreset();
    void loadPreset();
    void deletePreset();

    void MsgHandler_MsgReceived(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit frmFXSetup(std::function<void(double)> unloaded);
    std::shared_ptr<FX_Chain_Class> currentChain() const;
    bool channelExists() const;
    void fillFxList(double chainID);
    void buildChainControls();
    void FillFxChannelCombo(bool keepSelection);
    void onChainSelected();
    void ShowChainPanVolume();
    void onChainPanChanged(int value);
    void onChainVolumeChanged(int value);
    void sendChainValue(int32_t message, int value);
    // The combo filled anew and its first chain selected, as after the chains were replaced.
    void showFirstChain();
    void selectCurrentFx();
    void buildParameterPanel();
    void SetEffectType(int32_t fxType);
    void LoadSliderValues(const QString &document);
    void UpdateValueLabel(int s);
    double sliderValue(int s) const;
    QString effectDocument(double fxID) const;
    void onSliderChanged(int s);
    void onSliderScrolled(int s);
    // Preset helpers (frmFXSetup_Presets.cpp).
    void buildPresetControls();
    QString presetFolder() const;
    // The combo's text made a valid file name; empty ends the preset operation.
    QString presetName() const;
    QString presetFile(const QString &name) const;
    void FillPresetList();
    void SelectMatchingPreset();
    bool CompareFX(const QString &documentA, const QString &documentB) const;
    // The preset operations' common condition: an effect selected and its type shown.
    bool presetTarget() const;
    void onFxSelected();
    void onItemChanged(QListWidgetItem *item);
    int32_t highestPriority() const;
    // A record for a message about one effect of the current chain.
    MsgParametersClass fxParameters(double fxID) const;
    void addUndo(const QString &title, int32_t specialID);
    void send(int32_t msg, MsgParametersClass &parameters);

    double classID_ = 0;
    double wChannelClassID_ = 0;
    double currentChainID_ = NoID;
    double currentFxID_ = NoID;
    bool fillingFxList_ = false;
    bool fillingChainCombo_ = false;
    bool settingChainSliders_ = false;
    bool unloaded_ = false;
    std::function<void(double)> unloadedCallback_;
    std::shared_ptr<MsgHandlerClass> msgHandler_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);

    struct FxParameterRow {
        int storageType = 0; // 0 float, 1 bool, 2 int
        int treatAs = 0;
        QString fieldName;
        QString defaultText;
        bool shown = false;
        double minValue = 0;
        double step = 0;
        QString unit;
        int sliderIndex = -1;
    };
    std::vector<FxParameterRow> parameterRows_;
    std::array<int, SliderRows> sliderRow_{};
    int32_t currentFxType_ = -1;
    bool loadingValues_ = false;
    // The effect whose sliders the pending change was made on: it is applied there, even when the
    // selection has moved on in the meantime.
    double pendingFxID_ = NoID;
    QTimer updateTimer_;
    std::array<QScrollBar *, SliderRows> sliders_{};
    std::array<QLabel *, SliderRows> titleLabels_{};
    std::array<QLabel *, SliderRows> valueLabels_{};

    QListWidget *fxList_ = nullptr;
    imgButton *buttonUp_ = nullptr;
    imgButton *buttonDown_ = nullptr;
    imgButton *buttonDelete_ = nullptr;
    imgButton *buttonAdd_ = nullptr;

    QComboBox *chainCombo_ = nullptr;
    QPushButton *buttonAddChain_ = nullptr;
    QPushButton *buttonRemoveChain_ = nullptr;
    QScrollBar *chainPan_ = nullptr;
    QScrollBar *chainVolume_ = nullptr;
    QLabel *chainPanLabel_ = nullptr;
    QLabel *chainVolumeLabel_ = nullptr;

    struct Preset {
        QString name;
        QString text;
    };
    // Not there before the first listing.
    std::optional<std::vector<Preset>> presetList_;
    bool folderWarningShown_ = false;
    QComboBox *presetCombo_ = nullptr;
    imgButton *buttonLoadPreset_ = nullptr;
    imgButton *buttonSavePreset_ = nullptr;
    imgButton *buttonDeletePreset_ = nullptr;
};

// A click button of the window: the program's button pictures at the given place, with a caption.
imgButton *makeFxSetupButton(QWidget *parent, const QString &caption, QRect place);
