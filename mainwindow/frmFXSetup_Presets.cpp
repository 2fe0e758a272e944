// The presets of the effect setup window: one file per preset and effect type in the presets folder's
// Fx subfolder, named "<preset>.fx.<type name>", holding the effect document the sliders gave when it
// was saved. Saving and loading are the user's own acts, so neither fails silently: a save without a
// name and a file that cannot be written are reported, and a file that cannot be read (or is no effect
// document) changes nothing and says so, instead of sending the parameters' defaults to the effect.
#include "frmFXSetup.h"

#include "ControlPictures.h"
#include "imgButton.h"

#include "app/AppPaths_Class.h"
#include "app/Constants.h"
#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "fx/FX_Module.h"
#include "seams/UiSeams.h"
#include "util/PortPaths.h"
#include "util/UtilPaths.h"
#include "util/UtilTextFiles.h"
#include "xml/UTIL_XMLRead.h"

#include <QComboBox>
#include <QFileInfo>

#include <cmath>

namespace {

constexpr int32_t kUndoMerged_Settings = 20;
const QString kMasterTag = QStringLiteral("Fx_Data_Class");

// A preset file's text is an effect document when it opens and closes with the document's master tag;
// anything else (an empty, cut-off or foreign file) would load every parameter at its default.
bool isEffectDocument(const QString &text)
{
    if (!text.contains(QLatin1String("</") + kMasterTag, Qt::CaseInsensitive))
        return false;
    UTIL_XMLRead reader;
    reader.SetXMLString(text);
    return reader.MasterTag().compare(kMasterTag, Qt::CaseInsensitive) == 0;
}

imgButton *makePresetButton(QWidget *parent, const QString &icon, const QString &tip, int x)
{
    const QRect place(x, 39, 33, 23);
    imgButton *button = makeFxSetupButton(parent, QString(), place);
    button->setIcon(controlPicture(QStringLiteral("imgbutton/") + icon));
    button->setToolTip(tip);
    return button;
}

} // namespace

void frmFXSetup::buildPresetControls()
{
    presetCombo_ = new QComboBox(this);
    presetCombo_->setEditable(true);
    presetCombo_->setInsertPolicy(QComboBox::NoInsert);
    presetCombo_->setGeometry(278, 40, 129, 21);
    presetCombo_->setToolTip(QStringLiteral("FX Presets"));
    buttonLoadPreset_ = makePresetButton(this, QStringLiteral("preset-load.svg"), QStringLiteral("Load preset"), 407);
    buttonSavePreset_ = makePresetButton(this, QStringLiteral("preset-save.svg"), QStringLiteral("Save preset"), 439);
    buttonDeletePreset_ = makePresetButton(this, QStringLiteral("preset-delete.svg"), QStringLiteral("Delete preset"), 471);
    connect(buttonLoadPreset_, &imgButton::Click, this, [this] { loadPreset(); });
    connect(buttonSavePreset_, &imgButton::Click, this, [this] { savePreset(); });
    connect(buttonDeletePreset_, &imgButton::Click, this, [this] { deletePreset(); });
}

QString frmFXSetup::presetFolder() const
{
    try {
        return corvanta::toOsPath(Constants_GetFXPresetsFolder(0));
    } catch (const AppPathNotFound &) {
        return QString(); // said so already
    }
}

QString frmFXSetup::presetName() const
{
    return Util_MakeValidFileName(presetCombo_->currentText());
}

QString frmFXSetup::presetFile(const QString &name) const
{
    // Found ignoring letter case, as the listing matches names: every listed preset loads.
    return corvanta::resolveCaseInsensitive(presetFolder(), name + QStringLiteral(".fx.") + FX_Module_GetFxTypeName(currentFxType_));
}

bool frmFXSetup::presetTarget() const
{
    return currentFxID_ != NoID && currentFxType_ != -1;
}

void frmFXSetup::FillPresetList()
{
    if (currentFxType_ < 0)
        return;
    const QString folder = presetFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        if (!folderWarningShown_)
            corvanta::MsgBox(QStringLiteral("Folder does not exists: ") + folder);
        folderWarningShown_ = true;
        return;
    }
    presetList_.emplace();
    presetCombo_->clear();
    presetCombo_->setEditText(QString());
    const QString suffix = QStringLiteral(".fx.") + FX_Module_GetFxTypeName(currentFxType_);
    for (const QString &file : corvanta::listPlainFiles(folder, QLatin1Char('*') + suffix)) {
        const QString name = file.left(file.size() - suffix.size());
        presetList_->push_back(Preset{name, Util_ReadTextFile(folder + QLatin1Char('/') + file)});
        presetCombo_->addItem(name);
    }
}

void frmFXSetup::SelectMatchingPreset()
{
    if (!presetList_ || presetList_->empty())
        return;
    const QString document = FX_GetXMLData();
    for (const Preset &preset : *presetList_) {
        // A damaged file would compare as all defaults: it matches nothing.
        if (isEffectDocument(preset.text) && CompareFX(preset.text, document)) {
            presetCombo_->setEditText(preset.name);
            return;
        }
    }
    presetCombo_->setEditText(QString());
}

bool frmFXSetup::CompareFX(const QString &documentA, const QString &documentB) const
{
    UTIL_XMLRead a;
    a.SetXMLString(documentA);
    a.MasterTag();
    UTIL_XMLRead b;
    b.SetXMLString(documentB);
    b.MasterTag();
    for (const FxParameterRow &row : parameterRows_) {
        if (!row.shown)
            continue;
        if (row.storageType == 1) {
            const bool fallback = row.defaultText == QLatin1String("true");
            bool va = false;
            bool vb = false;
            a.ReadElement(row.fieldName, va, fallback);
            b.ReadElement(row.fieldName, vb, fallback);
            if (va != vb)
                return false;
        } else if (row.storageType == 2) {
            const auto fallback = static_cast<int32_t>(row.defaultText.toDouble());
            int32_t va = 0;
            int32_t vb = 0;
            a.ReadElement(row.fieldName, va, fallback);
            b.ReadElement(row.fieldName, vb, fallback);
            if (va != vb)
                return false;
        } else {
            const auto fallback = static_cast<float>(row.defaultText.toDouble());
            float va = 0;
            float vb = 0;
            a.ReadElement(row.fieldName, va, fallback);
            b.ReadElement(row.fieldName, vb, fallback);
            if (std::fabs(static_cast<double>(va) - static_cast<double>(vb)) > 0.0001)
                return false;
        }
    }
    return true;
}

void frmFXSetup::savePreset()
{
    if (!presetTarget())
        return;
    const QString name = presetName();
    if (name.trimmed().isEmpty()) {
        // A click that did nothing would look like a save; a name of blanks would be no name to pick.
        corvanta::MsgBox(QStringLiteral("Type a name for the preset in the box first."), corvanta::MsgButtons::OkOnly,
                         corvanta::MsgIcon::Exclamation);
        return;
    }
    const QString file = presetFile(name);
    if (!Util_WriteTextFile(file, FX_GetXMLData()))
        corvanta::MsgBox(QStringLiteral("Error saving preset \"") + name + QStringLiteral("\" to ") + file,
                         corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
    FillPresetList();
    presetCombo_->setEditText(name);
}

void frmFXSetup::loadPreset()
{
    if (!presetTarget())
        return;
    const QString name = presetName();
    if (name.isEmpty())
        return;
    const QString file = presetFile(name);
    if (!QFileInfo::exists(file))
        return;
    const QString text = Util_ReadTextFile(file);
    if (!isEffectDocument(text)) {
        corvanta::MsgBox(QStringLiteral("Error reading preset \"") + name + QStringLiteral("\" from ") + file +
                             QStringLiteral("\r\nThe effect was not changed."),
                         corvanta::MsgButtons::OkOnly, corvanta::MsgIcon::Exclamation);
        return;
    }
    addUndo(QStringLiteral("change FX settings"), kUndoMerged_Settings);
    LoadSliderValues(text);
    // The preset's values go out at once; a change still waiting on the timer is replaced by them.
    updateTimer_.stop();
    pendingFxID_ = NoID;
    MsgParametersClass p = fxParameters(currentFxID_);
    p.FX_XMLDataString = FX_GetXMLData();
    send(Msg_FX_UpdateFX, p);
}

void frmFXSetup::deletePreset()
{
    if (!presetTarget())
        return;
    const QString name = presetName();
    if (name.isEmpty())
        return;
    const QString file = presetFile(name);
    if (!QFileInfo::exists(file))
        return;
    Util_DeleteFileQuiet(file);
    FillPresetList();
}
