// Effect chains without sound: the entry table, priority renumbering after moves, the chain and
// container documents with and without new IDs, and the loads a container refuses (keeping what it had).
#include "FakeUi.h"
#include "QtPrinters.h"
#include "bus/ClassIDCounter.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Loads the default document of `type` into a new effect. The check is an EXPECT because ASSERT
// macros can't be used in a function that returns a value, so a failed load is reported and the
// object is handed on all the same.
std::shared_ptr<FX_Data_Class> effectOf(int32_t type)
{
    auto e = std::make_shared<FX_Data_Class>();
    EXPECT_TRUE(e->LoadXMLData(FX_Module_GetDefaultFxXML(type)));
    return e;
}

// Reads the priorities by index, not by rank, so tests can see that renumbering leaves the entries
// where they are. FX_TotalN() is the highest index, not a count: it is -1 for an empty chain,
// hence the loop with <=. The lookup's result is not checked here; an index that failed would add
// 0 to the list.
std::vector<int32_t> prioritiesInTableOrder(const FX_Chain_Class &chain)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i <= chain.FX_TotalN(); ++i) {
        double id = 0;
        bool enabled = false;
        int32_t priority = 0;
        std::shared_ptr<FX_Data_Class> effect;
        chain.GetFxClass_by_Index(i, id, enabled, priority, effect);
        out.push_back(priority);
    }
    return out;
}

class FxChainTest : public testing::Test {
protected:
    // Restarting the ID counter makes IDs predictable in each test: the document test below relies
    // on 0 for the first object and 1 for the next.
    void SetUp() override { Module1_ResetClassIDCounter(); }
    // Stands in for the message boxes. A new fixture is built for each test, so the number of
    // boxes shown starts at none.
    testing_core::FakeUi ui_;
};

TEST_F(FxChainTest, EffectDataTakesItsTypeFromTheDocument)
{
    FX_Data_Class e;
    EXPECT_EQ(e.FxType(), -1);
    const QString doc = FX_Module_GetDefaultFxXML(FxType_Reverb);
    ASSERT_TRUE(e.LoadXMLData(doc));
    EXPECT_EQ(e.FxType(), FxType_Reverb);
    EXPECT_EQ(e.GetXMLData(), doc);

    // A wrong master tag makes the load fail with one message box, and it must be refused before
    // anything is overwritten: type and text still come from the reverb document.
    EXPECT_FALSE(e.LoadXMLData(QStringLiteral("<FX_Chain_Class>\r\n</FX_Chain_Class>\r\n")));
    ASSERT_EQ(ui_.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes->shown[0].text, QStringLiteral("FX_Data_Class::LoadXMLData\r\nInvalid data"));
    EXPECT_EQ(e.FxType(), FxType_Reverb);
    EXPECT_EQ(e.GetXMLData(), doc);

    // The master tag is matched without regard to case. This load succeeds, so the earlier reverb
    // type is replaced by -1 rather than kept.
    ASSERT_TRUE(e.LoadXMLData(QStringLiteral("<fx_data_class>\r\n</fx_data_class>\r\n")));
    EXPECT_EQ(e.FxType(), -1) << "a document without FxType names no type";
}

TEST_F(FxChainTest, PriorityChangesRenumberByOldPriority)
{
    struct Case {
        const char *what;
        std::vector<int32_t> start;
        // Index into both `start` and the list of IDs, which works because entries are added in
        // the order of `start`.
        int moved;
        int32_t newPriority;
        // Given in table order like `start`, so expected[i] is the new priority of the entry that
        // began with start[i].
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"equal priorities: the lower index first", {35, 10, 35}, 1, 10, {20, 10, 30}},
        {"9 goes before 10", {10, 20, 30}, 1, 9, {20, 10, 30}},
        {"move up by 11 passes one neighbour", {10, 20, 30}, 2, 19, {10, 30, 20}},
        {"move down by 11 passes one neighbour", {10, 20, 30}, 0, 21, {20, 10, 30}},
        {"pinned priority kept", {10, 100000000, 30}, 2, 25, {10, 100000000, 20}},
        {"gaps closed", {5, 500, 90, 7}, 1, 500, {10, 40, 30, 20}},
    };
    for (const Case &c : cases) {
        FX_Chain_Class chain;
        std::vector<double> ids;
        for (int32_t p : c.start)
            ids.push_back(chain.AddFX(p, true, effectOf(FxType_Echo)));
        EXPECT_EQ(prioritiesInTableOrder(chain), c.start) << c.what << ": AddFX does not renumber";
        // The new priority is set first, then the entries are numbered 10, 20, 30 and so on in
        // ascending order. In the last case 5, 500, 90, 7 sorts as 5, 7, 90, 500, so index 0 gets
        // 10, index 3 gets 20, index 2 gets 30 and index 1 gets 40. An entry at 100000000 is left
        // out of the numbering and keeps its value.
        chain.ChangeFX_Priority(ids[c.moved], c.newPriority);
        EXPECT_EQ(prioritiesInTableOrder(chain), c.expected) << c.what;
    }
}

// Removal fills the gap with the last entry instead of shifting the rest, so an index held across
// a RemoveFX may point at another effect, while IDs stay valid. With a, b, c at 0, 1, 2, removing
// a leaves c at 0 and b at 1, and the priorities read 30, 20 without being renumbered.
TEST_F(FxChainTest, RemoveMovesTheLastEntryIntoTheHole)
{
    FX_Chain_Class chain;
    const double a = chain.AddFX(10, true, effectOf(0));
    const double b = chain.AddFX(20, false, effectOf(1));
    const double c = chain.AddFX(30, true, effectOf(2));
    chain.RemoveFX(a);
    EXPECT_EQ(chain.FX_TotalN(), 1);
    EXPECT_EQ(prioritiesInTableOrder(chain), (std::vector<int32_t>{30, 20}));
    double id = 0;
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> effect;
    ASSERT_TRUE(chain.GetFxClass_by_Index(0, id, enabled, priority, effect));
    EXPECT_EQ(id, c);
    EXPECT_EQ(effect->FxType(), 2);
    // Two entries are left, so index 1 is the highest and index 2 must be refused even though it
    // was filled before the removal.
    EXPECT_FALSE(chain.GetFxClass_by_Index(2, id, enabled, priority, effect));

    // Unknown IDs change and report nothing.
    chain.RemoveFX(a);
    chain.SetFX_Status(a, true);
    EXPECT_FALSE(chain.GetFx_Status(a));
    // This false is the real state of b, which was added disabled. Switching it on below shows
    // that a known ID does react.
    EXPECT_FALSE(chain.GetFx_Status(b));
    chain.SetFX_Status(b, true);
    EXPECT_TRUE(chain.GetFx_Status(b));
    // A marker value: a lookup that fails must leave the caller's priority as it was, not set it
    // to 0.
    int32_t untouched = 77;
    EXPECT_FALSE(chain.GetFxClass_by_ID(a, enabled, untouched, effect));
    EXPECT_EQ(untouched, 77);
    chain.RemoveFX(c);
    chain.RemoveFX(b);
    EXPECT_EQ(chain.FX_TotalN(), -1);
}

// The exact texts matter because they are the stored form. An empty chain writes TotalFx 0
// although its FX_TotalN() is -1, so the element holds a count and not the highest index.
TEST_F(FxChainTest, EmptyChainAndOneChainContainerDocuments)
{
    FX_ChainContainer_Class container; // ID 0
    container.AddChannel();            // chain ID 1
    const QString chainDoc = QStringLiteral("<FX_Chain_Class>\r\n"
                                            "  <ID>float: 1</ID>\r\n"
                                            "  <Pan>int: 0</Pan>\r\n"
                                            "  <Volume>int: 100</Volume>\r\n"
                                            "  <TotalFx>int: 0</TotalFx>\r\n"
                                            "</FX_Chain_Class>\r\n");
    // Chains are indexed from 1, unlike the effects inside a chain, which are indexed from 0.
    EXPECT_EQ(container.Get_FXChainObj_by_Index(1)->GetXMLData(), chainDoc);
    EXPECT_EQ(container.GetXMLData(), QStringLiteral("<FX_ChainList>\r\n"
                                                     "  <TotalN>int: 1</TotalN>\r\n"
                                                     "  <ID>float: 0</ID>\r\n"
                                                     "  <FxChain item=\"1\">\r\n"
                                                     "    <FX_Chain_Class>\r\n"
                                                     "      <ID>float: 1</ID>\r\n"
                                                     "      <Pan>int: 0</Pan>\r\n"
                                                     "      <Volume>int: 100</Volume>\r\n"
                                                     "      <TotalFx>int: 0</TotalFx>\r\n"
                                                     "    </FX_Chain_Class>\r\n"
                                                     "    </FxChain>\r\n"
                                                     "</FX_ChainList>\r\n"));
}

// What a chain holds, entry by entry in table order, with each effect's record as the layer would get it.
struct EntryView {
    double id;
    bool enabled;
    int32_t priority;
    int32_t type;
    FX_ParameterRecord record;
    // Effects are compared by the packed record, not by document text, so a difference in blanks
    // between two nested documents doesn't count as a difference in content.
    bool operator==(const EntryView &o) const
    {
        return id == o.id && enabled == o.enabled && priority == o.priority && type == o.type &&
               record.bytes == o.record.bytes;
    }
};

// Takes a snapshot that two chains can be compared by. Every entry must hold an effect, since its
// type and document are read straight from it.
std::vector<EntryView> entriesOf(const FX_Chain_Class &chain)
{
    std::vector<EntryView> out;
    for (int32_t i = 0; i <= chain.FX_TotalN(); ++i) {
        EntryView v{};
        std::shared_ptr<FX_Data_Class> effect;
        chain.GetFxClass_by_Index(i, v.id, v.enabled, v.priority, effect);
        v.type = effect->FxType();
        FX_GenerateStruct(v.record, v.type, effect->GetXMLData());
        out.push_back(v);
    }
    return out;
}

TEST_F(FxChainTest, ChainOfTwelveRoundTripsWithItsIDsOrNewOnes)
{
    FX_Chain_Class chain;
    chain.setPan(-30);
    chain.setVolume(70);
    // Types run through i % 8, so all eight occur and the first four twice. Entries 0, 3, 6 and 9
    // are disabled, and priorities go from 10 to 120, already in the order that renumbering would
    // give.
    for (int i = 0; i < 12; ++i)
        chain.AddFX(10 * (i + 1), i % 3 != 0, effectOf(i % 8));
    // A parameter this program does not know survives, since the effect document is kept as read.
    auto custom = std::make_shared<FX_Data_Class>();
    ASSERT_TRUE(custom->LoadXMLData(QStringLiteral("<Fx_Data_Class>\r\n  <FxType>str: Echo</FxType>\r\n"
                                                   "  <fLeftDelay>float: 125</fLeftDelay>\r\n"
                                                   "  <fFuture>str: a & b</fFuture>\r\n</Fx_Data_Class>\r\n")));
    chain.AddFX(130, true, custom);
    const QString doc = chain.GetXMLData();

    FX_Chain_Class same;
    ASSERT_TRUE(same.LoadXMLData(doc, false));
    EXPECT_EQ(same.ClassID(), chain.ClassID());
    // The twelve effects and the custom one make thirteen entries, so the highest index is 12.
    EXPECT_EQ(same.FX_TotalN(), 12);
    EXPECT_EQ(same.pan(), -30);
    EXPECT_EQ(same.volume(), 70);
    EXPECT_TRUE(entriesOf(same) == entriesOf(chain));
    double id = 0;
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> effect;
    ASSERT_TRUE(same.GetFxClass_by_Index(12, id, enabled, priority, effect));
    // The ampersand is written and read back unescaped, just as it stood in the effect document.
    EXPECT_TRUE(effect->GetXMLData().contains(QStringLiteral("<fFuture>str: a & b</fFuture>")));

    // Saved again, the loaded chain reads back alike (the reader drops line breaks, so the text of
    // nested effect documents may differ in blanks, never in content).
    FX_Chain_Class again;
    ASSERT_TRUE(again.LoadXMLData(same.GetXMLData(), false));
    EXPECT_TRUE(entriesOf(again) == entriesOf(chain));

    FX_Chain_Class renewed;
    // With `true` the chain and its entries take new IDs, while priorities, states and effects
    // stay as stored.
    ASSERT_TRUE(renewed.LoadXMLData(doc, true));
    EXPECT_NE(renewed.ClassID(), chain.ClassID());
    const auto original = entriesOf(chain);
    const auto fresh = entriesOf(renewed);
    ASSERT_EQ(fresh.size(), 13u);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        // Checked against all the old IDs, not just the one at the same index, because a new ID
        // equal to another entry's old one would be just as wrong.
        for (const EntryView &o : original)
            EXPECT_NE(fresh[i].id, o.id) << i;
        // The old ID is put into a copy so that operator== can compare everything else in one go.
        EntryView withOldID = fresh[i];
        withOldID.id = original[i].id;
        EXPECT_TRUE(withOldID == original[i]) << i;
    }
    EXPECT_FALSE(same.LoadXMLData(QStringLiteral("<FX_ChainList>\r\n</FX_ChainList>\r\n"), false));
    EXPECT_EQ(same.FX_TotalN(), 12) << "a wrong master tag changes nothing";
    // Unlike an effect document, a chain document with the wrong master tag is refused without a
    // message box.
    EXPECT_TRUE(ui_.messageBoxes->shown.empty());
}

// An effect document is kept as read and nested into its chain's document on every save: after the
// first save and open it must not change again, or files and undo snapshots grow with every cycle.
TEST_F(FxChainTest, AnEffectDocumentSurvivesSaveAndOpenCyclesByteForByte)
{
    FX_Chain_Class chain;
    chain.AddFX(10, true, effectOf(FxType_Reverb));
    // The text of the first save is not among those compared, because the first open may still
    // change blanks in the nested document.
    QString document = chain.GetXMLData();
    std::vector<QString> cycles;
    for (int cycle = 0; cycle < 4; ++cycle) {
        FX_Chain_Class opened;
        ASSERT_TRUE(opened.LoadXMLData(document, false));
        document = opened.GetXMLData();
        cycles.push_back(document);
    }
    // cycles[0] is the text after one open and save. The three later ones are held against it, so
    // slow growth shows as well as a single change.
    for (size_t i = 1; i < cycles.size(); ++i)
        EXPECT_EQ(cycles[i], cycles[0]) << "cycle " << i + 1;
}

TEST_F(FxChainTest, ItemsWithoutIDOrValidEffectAreDropped)
{
    FX_Chain_Class chain;
    const double first = chain.AddFX(10, true, effectOf(FxType_Chorus));
    chain.AddFX(20, true, effectOf(FxType_Echo));
    chain.AddFX(30, false, effectOf(FxType_Reverb));
    QString doc = chain.GetXMLData();
    // Formatting a small whole number with arg() gives no decimals, which matches how the ID
    // stands in the document. The chain's own ID element differs and stays as it is.
    doc.replace(QStringLiteral("<ID>float: %1</ID>").arg(first), QStringLiteral("<ID>float: -1</ID>"));

    FX_Chain_Class kept;
    ASSERT_TRUE(kept.LoadXMLData(doc, false));
    EXPECT_EQ(kept.FX_TotalN(), 1);
    EXPECT_FALSE(kept.GetFx_Status(first));
    // Loading renumbers what is left: the two remaining effects were stored with 20 and 30 and
    // come back with 10 and 20.
    EXPECT_EQ(prioritiesInTableOrder(kept), (std::vector<int32_t>{10, 20}));

    FX_Chain_Class renewed;
    ASSERT_TRUE(renewed.LoadXMLData(doc, true));
    EXPECT_EQ(renewed.FX_TotalN(), 2) << "with new IDs the stored -1 does not matter";

    // An effect document that is not one is dropped, with its message; the rest loads.
    const QString echoStart = QStringLiteral("<Fx_Data_Class>\r\n      <FxType>str: Echo");
    // Guards the replacement below. The blanks in the search text follow the nesting depth, and
    // without this check a changed layout would leave the document as it was and make the test
    // fail for a misleading reason.
    ASSERT_TRUE(doc.contains(echoStart));
    doc.replace(echoStart, QStringLiteral("<Something>\r\n      <FxType>str: Echo"));
    FX_Chain_Class partial;
    ASSERT_TRUE(partial.LoadXMLData(doc, true));
    // New IDs are asked for, so the entry stored with -1 loads again. Three entries less the echo
    // leave two, with 1 as the highest index.
    EXPECT_EQ(partial.FX_TotalN(), 1);
    // One box for the whole test also shows that dropping the item with ID -1 in the first load
    // was silent.
    ASSERT_EQ(ui_.messageBoxes->shown.size(), 1u);
    EXPECT_EQ(ui_.messageBoxes->shown[0].text, QStringLiteral("FX_Data_Class::LoadXMLData\r\nInvalid data"));
}

TEST_F(FxChainTest, ContainerLoadKeepsOrRenewsIDsAndRefusesDocumentsWithoutChains)
{
    FX_ChainContainer_Class source;
    const double chainID = source.AddChannel();
    auto chain = source.Get_FXChainObj_by_ID(chainID);
    const double fxID = chain->AddFX(10, true, effectOf(FxType_Flanger));
    chain->setPan(25);
    const QString doc = source.GetXMLData();

    FX_ChainContainer_Class copy;
    ASSERT_TRUE(copy.LoadXMLData(doc, false));
    EXPECT_EQ(copy.ClassID(), source.ClassID());
    // One chain was saved, so here the number of channels and the highest chain index are both 1.
    ASSERT_EQ(copy.TotalChannels(), 1);
    auto loaded = copy.Get_FXChainObj_by_ID(chainID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->GetFx_Status(fxID));
    EXPECT_EQ(copy.startedChainCount(), 1) << "a load starts the container again";
    // The document holds 25, so this 0 does not come from a lost element but from the start that
    // follows the load.
    EXPECT_EQ(loaded->pan(), 0) << "starting resets the wired chain's pan";
    EXPECT_EQ(copy.Get_FXChainObj_by_ID(chainID + 1000), nullptr);
    EXPECT_EQ(copy.Get_FXChainObj_by_Index(2), nullptr);

    FX_ChainContainer_Class renewed;
    ASSERT_TRUE(renewed.LoadXMLData(doc, true));
    EXPECT_NE(renewed.ClassID(), source.ClassID());
    EXPECT_EQ(renewed.Get_FXChainObj_by_ID(chainID), nullptr);
    // The effects inside the chain get new IDs as well, so the old effect ID is unknown here. The
    // next check shows that the effect itself did arrive.
    EXPECT_FALSE(renewed.Get_FXChainObj_by_Index(1)->GetFx_Status(fxID));
    EXPECT_EQ(renewed.Get_FXChainObj_by_Index(1)->FX_TotalN(), 0);

    // Refused: another master tag, no chain at all, or only chains that do not load. The container
    // keeps its chain, its ID and its wiring.
    const QString refused[] = {
        QStringLiteral("<FX_Chain_Class>\r\n</FX_Chain_Class>\r\n"),
        QStringLiteral("<FX_ChainList>\r\n  <TotalN>int: 0</TotalN>\r\n  <ID>float: 9</ID>\r\n</FX_ChainList>\r\n"),
        QStringLiteral("<FX_ChainList>\r\n  <TotalN>int: 1</TotalN>\r\n  <ID>float: 9</ID>\r\n"
                       "  <FxChain item=\"1\">\r\n    <Other>\r\n    </Other>\r\n    </FxChain>\r\n</FX_ChainList>\r\n"),
        QStringLiteral("<FX_ChainList>\r\n  <TotalN>int: 2000000000</TotalN>\r\n</FX_ChainList>\r\n"),
    };
    // Runs all the refusals on the same container, so a partial change left by one would show in
    // the checks of the next. The last document claims two billion chains and holds none, so
    // TotalN alone must not decide that a load succeeds.
    for (const QString &r : refused) {
        EXPECT_FALSE(copy.LoadXMLData(r, false)) << r.toStdString();
        // Two of the documents carry the ID 9, which must not be taken over when the load is
        // refused.
        EXPECT_EQ(copy.ClassID(), source.ClassID());
        // Compares pointers: the container must still hold the very same chain object, not an
        // equal one built anew.
        EXPECT_EQ(copy.Get_FXChainObj_by_ID(chainID), loaded);
        EXPECT_EQ(copy.startedChainCount(), 1);
    }
}

} // namespace
