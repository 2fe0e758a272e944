// The parameter panel of the effect setup window: slider rows built from the effect parameter table,
// the conversion between slider positions and parameter values, and the apply timer.
#include "frmFXSetup.h"

#include "StdFont.h"

#include "bus/Messages.h"
#include "bus/MsgParametersClass.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QLabel>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Halves to the even neighbour, as every rounding of the panel.
double roundEven(double v) { return std::nearbyint(v); }

int typeCode(const QString &column)
{
    const QString t = column.toLower();
    if (t == QLatin1String("bool"))
        return 1;
    if (t == QLatin1String("int"))
        return 2;
    return 0;
}

// Text that does not begin with a number reads as 0.
double number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? v : 0.0;
}

// A slider position or step from a value in slider units: the nearest whole number (halves to the even
// one), kept inside the slider's range; values from a preset or a stored document may lie outside the
// parameter's minimum to maximum, and they then stand at the nearest end.
int sliderUnits(double units)
{
    if (std::isnan(units))
        return 0;
    return static_cast<int>(std::clamp(roundEven(units), 0.0, static_cast<double>(frmFXSetup::SliderMax)));
}

UTIL_XMLRead readerFor(const QString &document)
{
    UTIL_XMLRead reader;
    reader.SetXMLString(document);
    reader.MasterTag();
    return reader;
}

} // namespace

void frmFXSetup::buildParameterPanel()
{
    StdFont palatino;
    palatino.Name = QStringLiteral("Palatino Linotype");
    palatino.Size = 9;
    const QFont titleFont = qtFontForStdFont(palatino, 96);
    const QFont valueFont = qtFontForStdFont(StdFont(), 96);
    for (int s = 0; s < SliderRows; ++s) {
        titleLabels_[s] = new QLabel(this);
        titleLabels_[s]->setFont(titleFont);
        titleLabels_[s]->setStyleSheet(QStringLiteral("color: #404040"));
        titleLabels_[s]->setGeometry(280, 70 + 36 * s, 140, 17);
        valueLabels_[s] = new QLabel(this);
        valueLabels_[s]->setFont(valueFont);
        valueLabels_[s]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueLabels_[s]->setGeometry(420, 72 + 36 * s, 77, 15);
        // A scroll bar: arrows for the small step, a click beside the thumb for the large one. Without
        // tracking, valueChanged is the change (click, key, code, the end of a drag) and sliderMoved the
        // drag in between.
        sliders_[s] = new QScrollBar(Qt::Horizontal, this);
        sliders_[s]->setGeometry(280, 88 + 36 * s, 217, 17);
        sliders_[s]->setRange(0, SliderMax);
        sliders_[s]->setTracking(false);
        connect(sliders_[s], &QScrollBar::valueChanged, this, [this, s] { onSliderChanged(s); });
        connect(sliders_[s], &QScrollBar::sliderMoved, this, [this, s] { onSliderScrolled(s); });
        // A drag let go where it started changes no value; a change made before it still goes out.
        connect(sliders_[s], &QScrollBar::sliderReleased, this, [this] {
            if (pendingFxID_ != NoID && !updateTimer_.isActive())
                updateTimer_.start();
        });
        titleLabels_[s]->hide();
        valueLabels_[s]->hide();
        sliders_[s]->hide();
        sliderRow_[static_cast<size_t>(s)] = -1;
    }
    updateTimer_.setInterval(500);
    updateTimer_.setSingleShot(true);
    connect(&updateTimer_, &QTimer::timeout, this, [this] { applyPendingUpdate(); });
    buildPresetControls();
}

void frmFXSetup::SetEffectType(int32_t fxType)
{
    parameterRows_.clear();
    sliderRow_.fill(-1);
    int next = 0;
    if (fxType >= 0 && fxType < FX_ParameterTableSize) {
        const QStringList lines = FX_Module_FxParameterTable()[static_cast<size_t>(fxType)].split(QStringLiteral("\r\n"));
        for (const QString &line : lines) {
            QStringList c = line.split(QLatin1Char(','));
            if (c.size() < FX_ParameterColumns)
                break;
            for (QString &column : c)
                column = column.trimmed();
            FxParameterRow row;
            row.storageType = typeCode(c[0]);
            row.treatAs = typeCode(c[1]);
            row.fieldName = c[2];
            row.defaultText = c[6].toLower();
            if (row.fieldName.isEmpty())
                break;
            if (c[8].toLower() == QLatin1String("true") && next < SliderRows) {
                const int s = next++;
                titleLabels_[s]->setText(c[3]);
                if (row.storageType == 1) {
                    row.minValue = 0;
                    row.step = 4.0 / SliderMax;
                    sliders_[s]->setSingleStep(SliderMax / 4);
                    sliders_[s]->setPageStep(SliderMax / 2);
                } else {
                    row.minValue = number(c[4]);
                    row.step = (number(c[5]) - number(c[4])) / SliderMax;
                    sliders_[s]->setSingleStep(row.step != 0 ? sliderUnits(number(c[9]) / row.step) : 1);
                    sliders_[s]->setPageStep(row.step != 0 ? sliderUnits(number(c[10]) / row.step) : 1);
                }
                row.unit = c[7].isEmpty() ? QString() : QLatin1Char(' ') + c[7];
                row.sliderIndex = s;
                row.shown = true;
                sliderRow_[static_cast<size_t>(s)] = static_cast<int>(parameterRows_.size());
                titleLabels_[s]->show();
                valueLabels_[s]->show();
                sliders_[s]->show();
            }
            parameterRows_.push_back(row);
        }
    }
    for (int s = next; s < SliderRows; ++s) {
        titleLabels_[s]->hide();
        valueLabels_[s]->hide();
        sliders_[s]->hide();
    }
    currentFxType_ = fxType;
}

void frmFXSetup::LoadSliderValues(const QString &document)
{
    if (currentFxType_ == -1)
        return;
    loadingValues_ = true;
    UTIL_XMLRead reader = readerFor(document);
    for (const FxParameterRow &row : parameterRows_) {
        if (!row.shown)
            continue;
        int position = 0;
        if (row.storageType == 1) {
            bool v = false;
            reader.ReadElement(row.fieldName, v, row.defaultText == QLatin1String("true"));
            position = v ? SliderMax : 0;
        } else if (row.storageType == 2) {
            int32_t v = 0;
            reader.ReadElement(row.fieldName, v, static_cast<int32_t>(number(row.defaultText)));
            position = row.step != 0 ? sliderUnits((v - row.minValue) / row.step) : 0;
        } else {
            float v = 0;
            reader.ReadElement(row.fieldName, v, static_cast<float>(number(row.defaultText)));
            position = row.step != 0 ? sliderUnits((static_cast<double>(v) - row.minValue) / row.step) : 0;
        }
        // An equal value raises no change: the label is brought up to date here either way.
        sliders_[row.sliderIndex]->setValue(position);
        UpdateValueLabel(row.sliderIndex);
    }
    loadingValues_ = false;
}

double frmFXSetup::sliderValue(int s) const
{
    const FxParameterRow &row = parameterRows_[static_cast<size_t>(sliderRow_[static_cast<size_t>(s)])];
    // The thumb's place, also while it is being dragged.
    return static_cast<double>(sliders_[s]->sliderPosition()) * row.step + row.minValue;
}

void frmFXSetup::UpdateValueLabel(int s)
{
    const FxParameterRow &row = parameterRows_[static_cast<size_t>(sliderRow_[static_cast<size_t>(s)])];
    const double v = sliderValue(s);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text;
    if (row.treatAs == 1)
        text = v >= 1 ? QStringLiteral("True") : QStringLiteral("False");
    else if (row.treatAs == 2)
        text = locale.toString(static_cast<qlonglong>(roundEven(v))) + row.unit;
    else
        text = locale.toString(v, 'f', 2) + row.unit;
    valueLabels_[s]->setText(text);
}

QString frmFXSetup::effectDocument(double fxID) const
{
    const std::shared_ptr<FX_Chain_Class> chain = currentChain();
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> effect;
    if (chain && chain->GetFxClass_by_ID(fxID, enabled, priority, effect) && effect)
        return effect->GetXMLData();
    return QString();
}

QString frmFXSetup::FX_GetXMLData() const
{
    if (currentFxType_ == -1)
        return QString();
    UTIL_XMLRead source = readerFor(effectDocument(currentFxID_));
    UTIL_XMLWrite out;
    out.SetMasterTag(QStringLiteral("Fx_Data_Class"));
    QString typeName;
    source.ReadElement(QStringLiteral("FxType"), typeName, QString());
    out.Add_Element(QStringLiteral("FxType"), typeName);
    for (const FxParameterRow &row : parameterRows_) {
        if (row.shown) {
            const double v = sliderValue(row.sliderIndex);
            if (row.storageType == 1)
                out.Add_Element(row.fieldName, v >= 1);
            else if (row.storageType == 2)
                out.Add_Element(row.fieldName, static_cast<int32_t>(roundEven(v)));
            else
                out.Add_Element(row.fieldName, static_cast<float>(row.treatAs == 2 ? roundEven(v) : v));
            continue;
        }
        // Hidden parameters keep their stored values.
        if (row.storageType == 1) {
            bool v = false;
            source.ReadElement(row.fieldName, v, row.defaultText == QLatin1String("true"));
            out.Add_Element(row.fieldName, v);
        } else if (row.storageType == 2) {
            int32_t v = 0;
            source.ReadElement(row.fieldName, v, static_cast<int32_t>(number(row.defaultText)));
            out.Add_Element(row.fieldName, v);
        } else {
            float v = 0;
            source.ReadElement(row.fieldName, v, static_cast<float>(number(row.defaultText)));
            out.Add_Element(row.fieldName, v);
        }
    }
    return out.GetXMLString();
}

void frmFXSetup::onSliderChanged(int s)
{
    if (sliderRow_[static_cast<size_t>(s)] < 0 || currentFxType_ == -1)
        return;
    UpdateValueLabel(s);
    SelectMatchingPreset();
    if (loadingValues_)
        return;
    pendingFxID_ = currentFxID_;
    updateTimer_.start();
}

void frmFXSetup::onSliderScrolled(int s)
{
    // Nothing goes out while the thumb moves; the change at its release starts the timer again.
    updateTimer_.stop();
    if (sliderRow_[static_cast<size_t>(s)] >= 0 && currentFxType_ != -1)
        UpdateValueLabel(s);
}

void frmFXSetup::applyPendingUpdate()
{
    updateTimer_.stop();
    if (loadingValues_ || pendingFxID_ == NoID)
        return;
    // The sliders still show the effect the change was made on: the selection and the window apply
    // a pending change before they move on.
    const double fxID = pendingFxID_;
    pendingFxID_ = NoID;
    if (fxID != currentFxID_)
        return;
    addUndo(QStringLiteral("change FX settings"), 20);
    MsgParametersClass p = fxParameters(fxID);
    p.FX_XMLDataString = FX_GetXMLData();
    send(Msg_FX_UpdateFX, p);
}
