// The effect chain: its table of effects, priority renumbering, its document, and putting its effects
// on and off its stream.
#include "fx/FX_Chain_Class.h"

#include "bus/ClassIDCounter.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "util/UtilXmlText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The channel's SetBassChannelAttributes rule for volume and pan: a volume below 0 or a pan below -100
// leaves that attribute as it is.
void applyVolumePan(aul_handle stream, int32_t volumePercent, int32_t panPercent)
{
    // Percent becomes a fraction, so 50 sets 0.5 and 0 mutes; a negative value is the callers' way
    // to say "leave the volume alone". There is no upper limit here, so 150 would be passed on as
    // 1.5.
    if (volumePercent >= 0)
        aul_attr_set(stream, AUL_ATTR_VOL, static_cast<float>(volumePercent) / 100.0f);
    // The pan runs from -100 to 100 percent, where -100 itself still counts and sets -1.0; the
    // first value that means "unchanged" is therefore -101, not -1.
    if (panPercent >= -100)
        aul_attr_set(stream, AUL_ATTR_PAN, static_cast<float>(panPercent) / 100.0f);
}

// Builds the tag with its number, so "Fx" and 2 give Fx item="2". GetXMLData and LoadXMLData both
// go through it, which keeps the written and the looked-up names identical.
QString itemName(const char *element, int32_t index)
{
    return QStringLiteral("%1 item=\"%2\"").arg(QLatin1String(element)).arg(index);
}

} // namespace

FX_Chain_Class::FX_Chain_Class() : classID_(Module1_NewClassID()) {}

// Only the table changes: the effect is not put on the stream, and the priority is stored as
// given, without renumbering. The new ID is the key for later calls, since an index can change
// when another effect is removed.
double FX_Chain_Class::AddFX(int32_t priority, bool enabled, std::shared_ptr<FX_Data_Class> effect)
{
    Entry e;
    e.ID = Module1_NewClassID();
    e.priority = priority;
    e.effect = std::move(effect);
    e.enabled = enabled;
    entries_.push_back(std::move(e));
    // The ID is read back from the table because e has just been moved from.
    return entries_.back().ID;
}

// The entry's stream handle is dropped with it, so the effect has to be off the stream before this
// call. An unknown ID changes nothing.
void FX_Chain_Class::RemoveFX(double ID)
{
    const int32_t index = FindIndexByID(ID);
    if (index < 0)
        return;
    // The last entry fills the hole: table order is storage order only, priorities keep the order.
    if (index != FX_TotalN())
        entries_[index] = std::move(entries_.back());
    entries_.pop_back();
}

// Changes the stored switch only; the stream follows when the container starts again and adds the
// enabled effects.
void FX_Chain_Class::SetFX_Status(double ID, bool enabled)
{
    const int32_t index = FindIndexByID(ID);
    if (index >= 0)
        entries_[index].enabled = enabled;
}

bool FX_Chain_Class::GetFx_Status(double ID) const
{
    const int32_t index = FindIndexByID(ID);
    return index >= 0 && entries_[index].enabled;
}

bool FX_Chain_Class::GetFxClass_by_Index(int32_t index, double &ID, bool &enabled, int32_t &priority,
                                         std::shared_ptr<FX_Data_Class> &effect) const
{
    // FX_TotalN serves as the highest valid index, not as a count, which is why callers loop with
    // <=. On failure the output arguments keep what the caller put in them.
    if (index < 0 || index > FX_TotalN())
        return false;
    const Entry &e = entries_[index];
    ID = e.ID;
    enabled = e.enabled;
    priority = e.priority;
    effect = e.effect;
    return true;
}

bool FX_Chain_Class::GetFxClass_by_ID(double ID, bool &enabled, int32_t &priority,
                                      std::shared_ptr<FX_Data_Class> &effect) const
{
    const int32_t index = FindIndexByID(ID);
    if (index < 0)
        return false;
    const Entry &e = entries_[index];
    enabled = e.enabled;
    priority = e.priority;
    effect = e.effect;
    return true;
}

void FX_Chain_Class::ChangeFX_Priority(double ID, int32_t NewPriority)
{
    const int32_t index = FindIndexByID(ID);
    if (index < 0)
        return;
    entries_[index].priority = NewPriority;
    // The given number only decides the new place. With 10, 20, 30 stored, giving the third effect
    // 15 makes it second, and the table then reads 10, 30, 20.
    RenumberPriorities();
}

int32_t FX_Chain_Class::FindIndexByID(double ID) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        // IDs are compared exactly, and the first match in table order wins.
        if (entries_[i].ID == ID)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void FX_Chain_Class::RenumberPriorities()
{
    // Selection by ascending old priority; among equals the lower table index goes first, so a moved
    // effect that lands on a neighbour's priority sorts by where it is stored. Priorities from
    // FixedPriorityFrom up are pinned.
    std::vector<bool> done(entries_.size(), false);
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        int32_t pick = -1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            // The done flags are needed because a picked entry already carries its new number,
            // which could otherwise be the lowest again and be picked twice.
            if (done[i] || entries_[i].priority >= FixedPriorityFrom)
                continue;
            if (pick < 0 || entries_[i].priority < entries_[pick].priority)
                pick = static_cast<int32_t>(i);
        }
        // What is left is pinned, so those entries keep their priority and use up no number.
        if (pick < 0)
            break;
        // k counts the picks, so the results are 10, 20, 30 and so on, leaving gaps into which a
        // later change can place an effect.
        entries_[pick].priority = static_cast<int32_t>(10 * k + 10);
        done[pick] = true;
    }
}

QString FX_Chain_Class::GetXMLData() const
{
    UTIL_XMLWrite writer;
    writer.SetMasterTag(QStringLiteral("FX_Chain_Class"));
    writer.Add_Element(QStringLiteral("ID"), classID_);
    writer.Add_Element(QStringLiteral("Pan"), pan_);
    writer.Add_Element(QStringLiteral("Volume"), volume_);
    writer.Add_Element(QStringLiteral("TotalFx"), static_cast<int32_t>(entries_.size()));
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry &e = entries_[i];
        // The item gets no master tag, and LoadXMLData accordingly reads it without one.
        UTIL_XMLWrite item;
        item.Add_Element(QStringLiteral("Enabled"), e.enabled);
        item.Add_Element(QStringLiteral("ID"), e.ID);
        item.Add_Element(QStringLiteral("Priority"), e.priority);
        item.Add_Element(QStringLiteral("Data"), e.effect ? e.effect->GetXMLData() : QString(), true);
        writer.Add_Element(itemName("Fx", static_cast<int32_t>(i)), item.GetXMLString(), true);
    }
    return writer.GetXMLString();
}

// False comes only from a wrong master tag, before anything is changed. After that the chain is
// overwritten, and single bad items are counted and skipped rather than failing the load.
bool FX_Chain_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, ProjectLoadReport *report)
{
    UTIL_XMLRead reader;
    reader.SetLoadReport(report);
    reader.SetXMLString(XMLData);
    reader.SetHasMasterTag(true);
    if (!reader.MasterTagIs(QStringLiteral("FX_Chain_Class")))
        return false;
    OwnLevelCheck::NoteElementsNotRead(report, reader, XMLData, true, u"FX_Chain_Class", {u"ID", u"Pan", u"Volume", u"TotalFx"}, {u"Fx"});

    if (AssignNewIDs)
        classID_ = Module1_NewClassID();
    else
        reader.ReadElement(QStringLiteral("ID"), classID_, 0.0);
    reader.ReadElement(QStringLiteral("Pan"), pan_, 0);
    reader.ReadElement(QStringLiteral("Volume"), volume_, 100);
    int32_t totalFx = 0;
    reader.ReadElement(QStringLiteral("TotalFx"), totalFx, 0);

    // A damaged count must not turn into billions of lookups: once every item the text holds was
    // found, the remaining numbers can only be missing items.
    static const QRegularExpression itemTag(QStringLiteral("<\\s*fx\\s+item\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    // The pattern wants white space right after "fx", so an FxChain tag is not counted.
    const qsizetype itemsInText = XMLData.count(itemTag);
    int64_t unread = 0;

    const auto readItem = [&](const QString &itemText) {
        UTIL_XMLRead item;
        item.SetLoadReport(report);
        item.SetXMLString(itemText);
        OwnLevelCheck::NoteElementsNotRead(report, item, itemText, false, u"Fx", {u"Enabled", u"ID", u"Priority", u"Data"});
        Entry e;
        item.ReadElement(QStringLiteral("Enabled"), e.enabled, false);
        item.ReadElement(QStringLiteral("Priority"), e.priority, 10);
        if (AssignNewIDs)
            e.ID = Module1_NewClassID();
        else
            item.ReadElement(QStringLiteral("ID"), e.ID, -1.0);
        QString data;
        item.ReadElement(QStringLiteral("Data"), data, QString(), true);
        auto effect = std::make_shared<FX_Data_Class>();
        // A missing ID reads as -1 and makes the item unusable, but only when stored IDs are kept;
        // with new IDs it cannot matter.
        if (e.ID == -1 || !effect->LoadXMLData(data, report)) {
            ++unread;
            return;
        }
        e.effect = std::move(effect);
        entries_.push_back(std::move(e));
    };

    // The old entries go together with their stream handles, so none of them may still be on a
    // stream.
    entries_.clear();
    // Items under numbers given twice or beyond the stored count are read too.
    const UtilXMLListRead list = Util_XMLReadList(
        XMLData, u"Fx", 0, totalFx, itemsInText,
        [&](int64_t j) { return reader.ReadNested(itemName("Fx", static_cast<int32_t>(j)), false); }, readItem);
    if (report)
        report->NoteList(QStringLiteral("effect(s)"), totalFx, itemsInText, list.foundAfter > 0, unread);
    RenumberPriorities();
    return true;
}

void FX_Chain_Class::setPan(int32_t panPercent)
{
    // The value is kept even without a stream, and the -1 below leaves the volume untouched.
    pan_ = panPercent;
    if (wStreamHandle != 0)
        applyVolumePan(wStreamHandle, -1, pan_);
}

void FX_Chain_Class::setVolume(int32_t volumePercent)
{
    volume_ = volumePercent;
    if (wStreamHandle != 0)
        applyVolumePan(wStreamHandle, volume_, -101);
}

void FX_Chain_Class::AddFxToStream(double ID)
{
    const int32_t index = FindIndexByID(ID);
    if (index < 0)
        return;
    // Taking the effect off first keeps a repeated call from overwriting a live handle, which
    // could then no longer be removed. Removal does not move entries, so index stays valid.
    RemoveFxFromStream(ID);
    Entry &e = entries_[index];
    const int32_t type = e.effect ? e.effect->FxType() : FxType_Unknown;
    // A refused effect leaves handle 0, and the parameter update that follows then does nothing.
    e.fxHandle = FX_Module_SetChannelFX(wStreamHandle, type, e.priority);
    UpdateFX_Pars_onStream(ID);
}

void FX_Chain_Class::RemoveFxFromStream(double ID)
{
    const int32_t index = FindIndexByID(ID);
    if (index < 0 || entries_[index].fxHandle == 0)
        return;
    Entry &e = entries_[index];
    // The stream is the current wStreamHandle, so it must not change while effects are on it.
    FX_Module_RemoveChannelFX(wStreamHandle, e.fxHandle, e.effect ? e.effect->FxType() : FxType_Unknown);
    // Zero marks the effect as off, which makes a second removal harmless.
    e.fxHandle = 0;
}

void FX_Chain_Class::UpdateFX_Pars_onStream(double ID)
{
    const int32_t index = FindIndexByID(ID);
    if (index < 0 || entries_[index].fxHandle == 0 || !entries_[index].effect)
        return;
    const Entry &e = entries_[index];
    FX_ParameterRecord record;
    // The record is rebuilt from the effect's whole document on each call, so the stream gets all
    // parameters, not just a changed one.
    FX_GenerateStruct(record, e.effect->FxType(), e.effect->GetXMLData());
    FX_Module_SetFXParameters(e.fxHandle, e.effect->FxType(), record);
}

aul_fxh FX_Chain_Class::effectHandle(double ID) const
{
    const int32_t index = FindIndexByID(ID);
    // 0 stands both for an unknown ID and for an effect that is not on the stream.
    return index < 0 ? 0 : entries_[index].fxHandle;
}
