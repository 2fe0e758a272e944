// The effect container: its chains, their document, and the wiring of the input mixer into the output
// mixer with the effects on the input mixer.
#include "fx/FX_ChainContainer_Class.h"

#include "bus/ClassIDCounter.h"
#include "fx/FX_Chain_Class.h"
#include "util/UtilXmlText.h"
#include "xml/OwnLevelCheck.h"
#include "xml/ProjectLoadReport.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <QRegularExpression>

#include <algorithm>

FX_ChainContainer_Class::FX_ChainContainer_Class() : classID_(Module1_NewClassID()) {}

FX_ChainContainer_Class::~FX_ChainContainer_Class()
{
    FX_Stop();
}

QString FX_ChainContainer_Class::GetXMLData() const
{
    UTIL_XMLWrite writer;
    writer.SetMasterTag(QStringLiteral("FX_ChainList"));
    writer.Add_Element(QStringLiteral("TotalN"), TotalChannels());
    writer.Add_Element(QStringLiteral("ID"), classID_);
    for (int32_t i = 1; i <= TotalChannels(); ++i)
        writer.Add_Element(QStringLiteral("FxChain item=\"%1\"").arg(i), chains_[i - 1]->GetXMLData(), true);
    return writer.GetXMLString();
}

bool FX_ChainContainer_Class::LoadXMLData(const QString &XMLData, bool AssignNewIDs, ProjectLoadReport *report)
{
    UTIL_XMLRead reader;
    reader.SetLoadReport(report);
    reader.SetXMLString(XMLData);
    reader.SetHasMasterTag(true);
    if (!reader.MasterTagIs(QStringLiteral("FX_ChainList")))
        return false;
    OwnLevelCheck::NoteElementsNotRead(report, reader, XMLData, true, u"FX_ChainList", {u"ID", u"TotalN"}, {u"FxChain"});

    double newID = 0;
    if (AssignNewIDs)
        newID = Module1_NewClassID();
    else
        reader.ReadElement(QStringLiteral("ID"), newID, 0.0);
    int32_t totalN = 0;
    reader.ReadElement(QStringLiteral("TotalN"), totalN, 0);

    // As with effect items: a damaged count stops once every chain item in the text was read.
    static const QRegularExpression itemTag(QStringLiteral("<\\s*fxchain\\s+item\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    const qsizetype itemsInText = XMLData.count(itemTag);
    std::vector<std::shared_ptr<FX_Chain_Class>> loaded;
    int64_t unread = 0;
    const auto readItem = [&](const QString &itemText) {
        auto chain = std::make_shared<FX_Chain_Class>();
        if (!chain->LoadXMLData(itemText, AssignNewIDs, report)) {
            ++unread;
            return;
        }
        // Two chains under one ID could not be told apart by the messages that name them; the first
        // one read keeps the ID, and the other takes a new one rather than be lost.
        const bool duplicate = std::any_of(loaded.begin(), loaded.end(),
                                           [&](const auto &c) { return c->ClassID() == chain->ClassID(); });
        if (duplicate)
            chain->SetClassID(Module1_NewClassID());
        loaded.push_back(std::move(chain));
    };
    // Chains under a number given twice or beyond the stored count are read too.
    const UtilXMLListRead list = Util_XMLReadList(
        XMLData, u"FxChain", 1, static_cast<int64_t>(totalN) + 1, itemsInText,
        [&](int64_t i) { return reader.ReadNested(QStringLiteral("FxChain item=\"%1\"").arg(i), false); }, readItem);
    if (report)
        report->NoteList(QStringLiteral("effect chain(s)"), totalN, itemsInText, list.foundAfter > 0, unread);
    // A pack or project without a chain would leave the channel with nothing to hold its effects: it
    // counts as a failed load, and the channel keeps what it had.
    if (loaded.empty())
        return false;

    FX_Stop();
    chains_ = std::move(loaded);
    classID_ = newID;
    FX_Start();
    return true;
}

double FX_ChainContainer_Class::AddChannel()
{
    auto chain = std::make_shared<FX_Chain_Class>();
    chains_.push_back(chain);
    return chain->ClassID();
}

void FX_ChainContainer_Class::RemoveChannel(double chainID)
{
    for (auto it = chains_.begin(); it != chains_.end(); ++it) {
        if ((*it)->ClassID() == chainID) {
            chains_.erase(it);
            return;
        }
    }
}

std::shared_ptr<FX_Chain_Class> FX_ChainContainer_Class::Get_FXChainObj_by_ID(double chainID) const
{
    for (const auto &chain : chains_) {
        if (chain->ClassID() == chainID)
            return chain;
    }
    return nullptr;
}

std::shared_ptr<FX_Chain_Class> FX_ChainContainer_Class::Get_FXChainObj_by_Index(int32_t index) const
{
    if (index < 1 || index > TotalChannels())
        return nullptr;
    return chains_[index - 1];
}

void FX_ChainContainer_Class::FX_Start()
{
    FX_Stop();
    startedChains_ = TotalChannels();
    // Mixer add and effect calls are not checked: a refused effect keeps handle 0 and is skipped by
    // parameter updates, and a refused add leaves the channel silent as it would on the old system.
    aul_mixer_add(BassOutStream_Handle, BassInStream_Handle, 0);
    if (chains_.empty())
        return;
    FX_Chain_Class &chain = *chains_.front();
    chain.wStreamHandle = BassInStream_Handle;
    for (int32_t i = 0; i <= chain.FX_TotalN(); ++i) {
        double ID = 0;
        bool enabled = false;
        int32_t priority = 0;
        std::shared_ptr<FX_Data_Class> effect;
        chain.GetFxClass_by_Index(i, ID, enabled, priority, effect);
        if (enabled)
            chain.AddFxToStream(ID);
    }
    // The input mixer itself carries no pan or volume of its own: the channel's are on its output mixer.
    chain.setPan(0);
    chain.setVolume(100);
}

void FX_ChainContainer_Class::FX_Stop()
{
    if (startedChains_ == NotStarted)
        return;
    for (const auto &chain : chains_) {
        for (int32_t i = 0; i <= chain->FX_TotalN(); ++i) {
            double ID = 0;
            bool enabled = false;
            int32_t priority = 0;
            std::shared_ptr<FX_Data_Class> effect;
            chain->GetFxClass_by_Index(i, ID, enabled, priority, effect);
            chain->RemoveFxFromStream(ID);
        }
    }
    aul_mixer_remove(BassInStream_Handle);
    startedChains_ = NotStarted;
}
