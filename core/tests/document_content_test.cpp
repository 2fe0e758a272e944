// Every stored attribute of the project's documents survives its writer and its reader: each table row
// gives one attribute a value other than its default, the document is written, read into a fresh
// object and the value compared with what was set. A second save of a reload cannot see an attribute
// that is never written (it reloads as its default on both sides); these tests can. Each table must
// also name every element its writer writes, so an attribute added without a row fails here too.
// Last, one small project whose file text is known byte for byte.
#include "DocumentPaths.h"
#include "ProjectTestBed.h"
#include "QtPrinters.h"
#include "bus/Messages.h"
#include "bus/MsgSenderClass.h"
#include "fx/FX_ChainContainer_Class.h"
#include "fx/FX_Chain_Class.h"
#include "fx/FX_Data_Class.h"
#include "fx/FX_Module.h"
#include "model/CDC_Event_Wave_Class.h"
#include "model/ChannelDataClass.h"
#include "model/Channel_Class.h"
#include "project/CurrentProject.h"
#include "project/MarkList_Class.h"
#include "project/Metronome_Class.h"
#include "project/ProjectFile_Class.h"
#include "project/Recorder_Class.h"
#include "util/NoneValue.h"
#include "util/PortPaths.h"
#include "util/UtilTextFiles.h"
#include "xml/UTIL_XMLWrite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testing_core::elementPaths;
using testing_core::pathsOf;
using testing_core::ProjectTestBed;
using testing_core::StoredAttribute;

namespace {

// Runs every row's setter on `written`, writes it, reads the text into a fresh object (made only then,
// so that it hears none of the setters' messages) and runs every check; the element paths the writer
// wrote must be exactly the table's.
template <class T, class Make, class Write, class Read>
void roundTrip(const std::vector<StoredAttribute<T>> &table, T &written, Make make, Write write, Read read,
               const std::set<std::string> &opaque = {})
{
    // Setters run in table order on one object, so a row may build on what an earlier one made. A
    // row without a setter checks a value that another row has put there.
    for (const StoredAttribute<T> &row : table)
        if (row.set)
            row.set(written);
    const QString document = write(written);
    // Compares in both directions: an element without a row fails, and so does a row whose element
    // was not written. Elements named in `opaque` count themselves, but their contents are left to
    // another table.
    EXPECT_EQ(elementPaths(document, opaque), pathsOf(table)) << document.toStdString();
    const std::shared_ptr<T> fresh = make();
    // Stops here if the text cannot be read, since each check below would then fail for the same
    // reason. The document is printed with the failure.
    ASSERT_TRUE(read(*fresh, document)) << document.toStdString();
    // The checks share one object too, so a check that changes it must put it back for the rows
    // that follow.
    for (const StoredAttribute<T> &row : table) {
        SCOPED_TRACE(row.path);
        row.check(*fresh);
    }
}

// Serves as the `make` argument for types that can be built directly; types with a Create function
// pass that instead.
template <class T>
std::shared_ptr<T> made()
{
    return std::make_shared<T>();
}

// Fills in what the tests compare and leaves the start and both fades at the object's defaults.
std::shared_ptr<CDC_Event_Wave_Class> waveEvent(const QString &path, const QString &title)
{
    auto e = std::make_shared<CDC_Event_Wave_Class>();
    e->FilePath = path;
    e->Title = title;
    e->GainFactor = 1;
    e->EndMS = 4000;
    return e;
}

// Sets a value the way the program does, by a message on the project's bus. Switches travel as
// numbers in newValue, and only the file message here needs the text.
void send(ProjectFile_Class &project, int32_t msg, double value, const QString &text = {})
{
    MsgParametersClass p;
    p.newValue = value;
    p.newValueString = text;
    project.MsgSender()->SendMsg(Msg_AnonymousSender, msg, p);
}

// The parameter rows of an effect type: storage, field, minimum, maximum and default columns.
struct FxParameter {
    // `storage` is in lower case so it can be compared with "bool" and "int"; other words are
    // treated as float. `fallback` is the default of a numeric parameter, `boolFallback` that of a
    // switch.
    QString storage, field;
    double minimum = 0, maximum = 0, fallback = 0;
    bool boolFallback = false;
};

// Reads the program's own parameter table, so a parameter added there is covered by the tests
// below without a change here. The rows keep the table's order, which the byte offsets into a
// parameter record rely on.
std::vector<FxParameter> fxParameters(int32_t type)
{
    std::vector<FxParameter> rows;
    for (const QString &line : FX_Module_FxParameterTable()[static_cast<size_t>(type)].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList c = line.split(QLatin1Char(','));
        // Lines with a different number of columns are not parameter rows and are left out, so the
        // indexes up to 6 below are only used on complete rows.
        if (c.size() != FX_ParameterColumns)
            continue;
        FxParameter p;
        p.storage = c[0].trimmed().toLower();
        p.field = c[2].trimmed();
        p.minimum = c[4].trimmed().toDouble();
        p.maximum = c[5].trimmed().toDouble();
        p.fallback = c[6].trimmed().toDouble();
        p.boolFallback = c[6].trimmed().toLower() == QLatin1String("true");
        rows.push_back(p);
    }
    return rows;
}

// An effect document of the type with every parameter away from its default and inside its range.
QString fxDocumentAwayFromDefaults(int32_t type)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Fx_Data_Class"));
    w.Add_Element(QStringLiteral("FxType"), FX_Module_GetFxTypeName(type));
    for (const FxParameter &p : fxParameters(type)) {
        // A quarter of the way into the range, or three quarters if that is just the default. For
        // a range of 0 to 100 this gives 25, and 75 where the default is 25.
        double v = p.minimum + (p.maximum - p.minimum) * 0.25;
        if (v == p.fallback)
            v = p.minimum + (p.maximum - p.minimum) * 0.75;
        // A switch takes the opposite of its default. An integer is compared again after cutting
        // off the fraction: in a range of 0 to 1 with default 0, the value 0.25 would become 0, so
        // the maximum 1 is written instead.
        if (p.storage == QLatin1String("bool"))
            w.Add_Element(p.field, !p.boolFallback);
        else if (p.storage == QLatin1String("int"))
            w.Add_Element(p.field, static_cast<int32_t>(v) == static_cast<int32_t>(p.fallback) ? static_cast<int32_t>(p.maximum)
                                                                                                 : static_cast<int32_t>(v));
        else
            w.Add_Element(p.field, static_cast<float>(v));
    }
    return w.GetXMLString();
}

// Uses EXPECT because an ASSERT needs a function that returns nothing; a document that fails to
// load is reported, and the effect is returned all the same.
std::shared_ptr<FX_Data_Class> effect(const QString &document)
{
    auto fx = std::make_shared<FX_Data_Class>();
    EXPECT_TRUE(fx->LoadXMLData(document));
    return fx;
}

// Turns a document into the binary record of its effect type. Comparing records compares the
// values that were read and not the way the text is laid out.
FX_ParameterRecord recordOf(int32_t type, const QString &document)
{
    FX_ParameterRecord r;
    FX_GenerateStruct(r, type, document);
    return r;
}

class DocumentContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(aul_init(-1, 44100, 0, nullptr)) << aul_get_last_error(); }
    static void TearDownTestSuite() { aul_free(); }

    // A new project for each test, so the messages and edits of one test do not reach the next.
    void SetUp() override { project = bed.newProject(); }

    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
};

TEST_F(DocumentContent, EveryAttributeOfAnEventObjectReadsBack)
{
    using E = CDC_Event_Wave_Class;
    // The path and the title contain an ampersand, angle brackets and characters beyond ASCII, so
    // the escaping done by the writer and undone by the reader is tested along with the attribute.
    const std::vector<StoredAttribute<E>> table = {
        {"FilePath", [](E &e) { e.FilePath = QStringLiteral("takes/Caf\u00e9 & <1>.wav"); },
         [](E &e) { EXPECT_EQ(e.FilePath, QStringLiteral("takes/Caf\u00e9 & <1>.wav")); }},
        {"GainFactor", [](E &e) { e.GainFactor = 0.375; }, [](E &e) { EXPECT_EQ(e.GainFactor, 0.375); }},
        {"StartMS", [](E &e) { e.StartMS = 1250; }, [](E &e) { EXPECT_EQ(e.StartMS, 1250); }},
        {"EndMS", [](E &e) { e.EndMS = 9870; }, [](E &e) { EXPECT_EQ(e.EndMS, 9870); }},
        {"FadeIn_EndMS", [](E &e) { e.fadeIn_EndMS = 640; }, [](E &e) { EXPECT_EQ(e.fadeIn_EndMS, 640); }},
        {"FadeOut_StartMS", [](E &e) { e.fadeOut_StartMS = 7000; }, [](E &e) { EXPECT_EQ(e.fadeOut_StartMS, 7000); }},
        {"Title", [](E &e) { e.Title = QStringLiteral("Verse \u00bd"); }, [](E &e) { EXPECT_EQ(e.Title, QStringLiteral("Verse \u00bd")); }},
    };
    E written;
    roundTrip(table, written, made<E>, [](E &e) { return e.GetXMLData(); },
              [](E &e, const QString &doc) { return e.LoadXMLData(doc, false); });

    // "No fade" is a value of its own, not the absence of one.
    written.fadeIn_EndMS = NoneValue;
    written.fadeOut_StartMS = NoneValue;
    E none;
    // Set to 5 first, so that a reader which skipped the element would leave 5 behind and be
    // noticed.
    none.fadeIn_EndMS = 5;
    ASSERT_TRUE(none.LoadXMLData(written.GetXMLData(), false));
    EXPECT_EQ(none.fadeIn_EndMS, NoneValue);
    EXPECT_EQ(none.fadeOut_StartMS, NoneValue);
}

TEST_F(DocumentContent, EveryAttributeOfAnEventStoreReadsBack)
{
    using S = ChannelDataClass;
    // Events filed beyond the store's first table size (11 records), out of time order, with a record
    // of a type that has no object and a counter above every ID in use.
    int32_t late = 0, early = 0, other = 0, nextID = 0;
    // These variables are filled when the first row's setter runs. The checks capture them by
    // reference and so see the final values.
    double storeID = 0;
    // Run once, by the ClassID row. The twelve fillers use up more than the first 11 records, so
    // the three events that remain lie beyond them once the fillers are deleted.
    const auto fill = [&](S &s) {
        storeID = s.ClassID();
        std::vector<int32_t> fillers;
        for (int i = 0; i < 12; ++i)
            fillers.push_back(s.AddEvent(S::EventType_Wave, 100.0 * i));
        // The later event is added first, so the order of adding and the order in time differ, and
        // a reader that merely kept the stored sequence would be caught.
        late = s.AddEvent(S::EventType_Wave, 8000.5);
        s.SetEventObj(late, waveEvent(QStringLiteral("late.wav"), QStringLiteral("Late")));
        early = s.AddEvent(S::EventType_Wave, 2000.25);
        s.SetEventObj(early, waveEvent(QStringLiteral("early.wav"), QStringLiteral("Early")));
        other = s.AddEvent(7, 3000);
        const int32_t gone = s.AddEvent(S::EventType_Wave, 1);
        for (int32_t id : fillers)
            s.DeleteEvent(id);
        s.DeleteEvent(gone);
        // IDs go up by one, so deleting the newest event leaves the counter at gone + 1 while the
        // highest ID in use is lower. A counter worked out again from the remaining events would
        // come out too small.
        nextID = gone + 1;
    };
    // Follows the store's chain of events from the first one until -1 marks the end.
    const auto order = [&](S &s) {
        std::vector<int32_t> ids;
        for (int32_t id = s.GetFirstEvent_ID(); id != -1; id = s.GetNextEvent_ID(id))
            ids.push_back(id);
        return ids;
    };
    // In time order the events are early at 2000.25, other at 3000 and late at 8000.5.
    const auto eventsInOrder = [&](S &s) { EXPECT_EQ(order(s), (std::vector<int32_t>{early, other, late})); };
    // Returns a marker when there is no object, so a lost event shows as a readable difference
    // instead of a null pointer being followed.
    const auto title = [](S &s, int32_t id) {
        std::shared_ptr<CDC_Event_Wave_Class> e;
        s.GetEventOBJ(id, e);
        return e ? e->Title : QStringLiteral("<no object>");
    };
    const std::vector<StoredAttribute<S>> table = {
        {"ClassID", fill, [&](S &s) { EXPECT_EQ(s.ClassID(), storeID); }},
        // The table size bounds the look-ups: without it the events beyond the first 11 records are lost.
        {"EventsA_Size", nullptr, eventsInOrder},
        {"EventIDCounter", nullptr, [&](S &s) {
             // A new event must not take an ID the original store gave out.
             const int32_t added = s.AddEvent(S::EventType_Wave, 0);
             // The new event is deleted again straight after the check, because the rows that
             // follow expect just the three events in the same store.
             EXPECT_EQ(added, nextID);
             s.DeleteEvent(added);
         }},
        // The order is rebuilt from the times; the stored head and links are written for other readers.
        {"List_FirstItem", nullptr, eventsInOrder},
        {"EventData", nullptr, eventsInOrder},
        {"EventData/ID", nullptr, [&](S &s) { EXPECT_EQ(title(s, late), QStringLiteral("Late")); }},
        {"EventData/EventType", nullptr, [&](S &s) {
             int32_t type = -1;
             double time = 0;
             // Type 7 has no object behind it, but its type and time must survive nonetheless.
             ASSERT_TRUE(s.GetEventData(other, type, time));
             EXPECT_EQ(type, 7);
         }},
        {"EventData/TimePos", nullptr, [&](S &s) {
             int32_t type = -1;
             double time = 0;
             // Times with a fraction, 2000.25 and 8000.5, would show a time that was rounded to
             // whole milliseconds on its way through the file.
             ASSERT_TRUE(s.GetEventData(early, type, time));
             EXPECT_EQ(time, 2000.25);
             ASSERT_TRUE(s.GetEventData(late, type, time));
             EXPECT_EQ(time, 8000.5);
         }},
        {"EventData/PrevItemI", nullptr, eventsInOrder},
        {"EventData/NextItemI", nullptr, eventsInOrder},
        {"EventData/EventOBJData", nullptr, [&](S &s) { EXPECT_EQ(title(s, early), QStringLiteral("Early")); }},
    };
    S written;
    // The content of EventOBJData is left out of the path comparison here because the event
    // object's own table covers it.
    roundTrip(table, written, made<S>, [](S &s) { return s.GetXMLData(); },
              [](S &s, const QString &doc) { return s.LoadXMLData(doc, false, false); }, {"EventData/EventOBJData"});
}

TEST_F(DocumentContent, EveryAttributeOfAnEffectChainAndContainerReadsBack)
{
    using C = FX_Chain_Class;
    // The echo effect has each parameter moved off its default, so the Fx/Data row cannot pass on
    // an effect that was merely created anew.
    const QString echo = fxDocumentAwayFromDefaults(FxType_Echo);
    double chainID = 0, onID = 0, offID = 0;
    // Returns the effect's ID, or -1 if there is none at that index, and hands out its switch,
    // priority and document through the references.
    const auto entry = [](C &c, int32_t index, bool &enabled, int32_t &priority, QString &doc) {
        double id = 0;
        std::shared_ptr<FX_Data_Class> fx;
        if (!c.GetFxClass_by_Index(index, id, enabled, priority, fx) || !fx)
            return -1.0;
        doc = fx->GetXMLData();
        return id;
    };
    const std::vector<StoredAttribute<C>> table = {
        {"ID", [&](C &c) { chainID = c.ClassID(); }, [&](C &c) { EXPECT_EQ(c.ClassID(), chainID); }},
        {"Pan", [](C &c) { c.setPan(-35); }, [](C &c) { EXPECT_EQ(c.pan(), -35); }},
        {"Volume", [](C &c) { c.setVolume(64); }, [](C &c) { EXPECT_EQ(c.volume(), 64); }},
        {"TotalFx",
         [&](C &c) {
             // One enabled and one disabled effect, so a reader that gave both the same state
             // would fail. FX_TotalN answers the last index, which makes 1 the right answer for
             // two effects.
             onID = c.AddFX(30, true, effect(echo));
             offID = c.AddFX(10, false, effect(FX_Module_GetDefaultFxXML(FxType_Reverb)));
         },
         [](C &c) { EXPECT_EQ(c.FX_TotalN(), 1); }},
        {"Fx", nullptr, [](C &c) { EXPECT_EQ(c.FX_TotalN(), 1); }},
        {"Fx/Enabled", nullptr, [&](C &c) {
             EXPECT_TRUE(c.GetFx_Status(onID));
             EXPECT_FALSE(c.GetFx_Status(offID));
         }},
        {"Fx/ID", nullptr, [&](C &c) {
             bool enabled = false;
             int32_t priority = 0;
             QString doc;
             // Index 0 is the effect with the higher priority: the echo at 30 comes before the
             // reverb at 10.
             EXPECT_EQ(entry(c, 0, enabled, priority, doc), onID);
             EXPECT_EQ(entry(c, 1, enabled, priority, doc), offID);
         }},
        // Priorities are renumbered 10, 20 ... on load in their stored order: the higher one stays higher.
        {"Fx/Priority", nullptr, [&](C &c) {
             bool enabled = false;
             int32_t first = 0, second = 0;
             QString doc;
             entry(c, 0, enabled, first, doc);
             entry(c, 1, enabled, second, doc);
             // Only the relation is compared, since loading replaces the stored numbers 30 and 10
             // with its own.
             EXPECT_GT(first, second);
         }},
        {"Fx/Data", nullptr, [&](C &c) {
             bool enabled = false;
             int32_t priority = 0;
             QString doc;
             entry(c, 0, enabled, priority, doc);
             // The loaded text and the text that was set are both turned into echo records, so a
             // number written in another form does not count as a difference.
             const FX_ParameterRecord got = recordOf(FxType_Echo, doc);
             const FX_ParameterRecord want = recordOf(FxType_Echo, echo);
             EXPECT_EQ(0, std::memcmp(got.bytes.data(), want.bytes.data(), want.bytes.size()));
         }},
    };
    C written;
    roundTrip(table, written, made<C>, [](C &c) { return c.GetXMLData(); },
              [](C &c, const QString &doc) { return c.LoadXMLData(doc, false); }, {"Fx/Data"});

    // The container around two chains, the second one never heard but kept.
    using K = FX_ChainContainer_Class;
    // Both IDs are filled by setters while the tables run, and the second chain is later looked up
    // by its stored ID.
    double containerID = 0, secondChain = 0;
    const std::vector<StoredAttribute<K>> outer = {
        {"ID", [&](K &k) { containerID = k.ClassID(); }, [&](K &k) { EXPECT_EQ(k.ClassID(), containerID); }},
        {"TotalN",
         [&](K &k) {
             // AddChannel returns the new chain's ID. TotalChannels is a true count, 2 here, and
             // chains are indexed from 1, unlike the effects inside a chain, which start at 0.
             k.AddChannel();
             secondChain = k.AddChannel();
             k.Get_FXChainObj_by_ID(secondChain)->setVolume(12);
         },
         [](K &k) { EXPECT_EQ(k.TotalChannels(), 2); }},
        {"FxChain", nullptr, [&](K &k) {
             ASSERT_TRUE(k.Get_FXChainObj_by_ID(secondChain));
             EXPECT_EQ(k.Get_FXChainObj_by_Index(2)->volume(), 12);
         }},
    };
    K writtenK;
    // Each chain's content is left out of the comparison, as the chain's table above covers it.
    roundTrip(outer, writtenK, made<K>, [](K &k) { return k.GetXMLData(); },
              [](K &k, const QString &doc) { return k.LoadXMLData(doc, false); }, {"FxChain"});
}

// The effect document's writer names every parameter of the type's table, and each parameter set away
// from its default reaches the effect's parameter record through a chain's document.
TEST_F(DocumentContent, EveryParameterOfEveryEffectTypeReadsBackThroughAChain)
{
    // Walks the effect types by number, from the chorus to the reverb, and puts each one through
    // the default document and through a chain.
    for (int32_t type = FxType_Chorus; type <= FxType_Reverb; ++type) {
        SCOPED_TRACE(FX_Module_GetFxTypeName(type).toStdString());
        // The type name is written next to the parameters, so it belongs to the expected elements
        // although the parameter table has no row for it.
        std::set<std::string> fields = {"FxType"};
        for (const FxParameter &p : fxParameters(type))
            fields.insert(p.field.toStdString());
        // If the table could not be read, the loop over its rows would run zero times and prove
        // nothing, so more than the type name must be present.
        ASSERT_GT(fields.size(), 1u);
        EXPECT_EQ(elementPaths(FX_Module_GetDefaultFxXML(type)), fields);

        const QString document = fxDocumentAwayFromDefaults(type);
        FX_Chain_Class chain, fresh;
        chain.AddFX(10, true, effect(document));
        // The effect travels inside a whole chain document, so the nesting of its text within
        // another is tested as well as its own reader.
        ASSERT_TRUE(fresh.LoadXMLData(chain.GetXMLData(), false));
        double id = 0;
        bool enabled = false;
        int32_t priority = 0;
        std::shared_ptr<FX_Data_Class> loaded;
        ASSERT_TRUE(fresh.GetFxClass_by_Index(0, id, enabled, priority, loaded));
        EXPECT_EQ(loaded->FxType(), type);
        // Three records: what came back, what the program starts with and what was set. The loop
        // below needs the first to equal the third and to differ from the second.
        const FX_ParameterRecord got = recordOf(type, loaded->GetXMLData());
        const FX_ParameterRecord defaults = recordOf(type, FX_Module_GetDefaultFxXML(type));
        const FX_ParameterRecord want = recordOf(type, document);
        const std::vector<FxParameter> rows = fxParameters(type);
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].field.toStdString());
            // Each parameter takes four bytes in table order, so the third one (i = 2) is at bytes
            // 8 to 11. Comparing piece by piece lets the trace name the field that differs.
            EXPECT_EQ(0, std::memcmp(got.bytes.data() + 4 * i, want.bytes.data() + 4 * i, 4));
            // Shows that the comparison above means something: if the value set were the default,
            // an effect that had lost it would pass too.
            EXPECT_NE(0, std::memcmp(got.bytes.data() + 4 * i, defaults.bytes.data() + 4 * i, 4)) << "set away from its default";
        }
    }
}

TEST_F(DocumentContent, EveryAttributeOfAChannelReadsBack)
{
    using Ch = Channel_Class;
    double id = 0;
    int32_t eventID = 0;
    // The inner documents, FX and Events, are checked by one sample each, since their own tables
    // go through them in full.
    const std::vector<StoredAttribute<Ch>> table = {
        {"ID", [&](Ch &c) { id = c.ClassID(); }, [&](Ch &c) { EXPECT_EQ(c.ClassID(), id); }},
        {"Title", [](Ch &c) { c.Title = QStringLiteral("Lead & \"Echo\""); }, [](Ch &c) { EXPECT_EQ(c.Title, QStringLiteral("Lead & \"Echo\"")); }},
        {"FXPack_Name", [](Ch &c) { c.FXPack_Name = QStringLiteral("Warm"); }, [](Ch &c) { EXPECT_EQ(c.FXPack_Name, QStringLiteral("Warm")); }},
        {"Volume", [](Ch &c) { c.volume = 42; }, [](Ch &c) { EXPECT_EQ(c.volume, 42); }},
        {"Pan", [](Ch &c) { c.pan = -30; }, [](Ch &c) { EXPECT_EQ(c.pan, -30); }},
        {"Mute", [](Ch &c) { c.Mute = true; }, [](Ch &c) { EXPECT_TRUE(c.Mute); }},
        {"Solo", [](Ch &c) { c.Solo = true; }, [](Ch &c) { EXPECT_TRUE(c.Solo); }},
        {"Gain", [](Ch &c) { c.Gain = 4.5; }, [](Ch &c) { EXPECT_EQ(c.Gain, 4.5); }},
        {"Voice_Removal", [](Ch &c) { c.Voice_Removal = 35; }, [](Ch &c) { EXPECT_EQ(c.Voice_Removal, 35); }},
        {"Pitch", [](Ch &c) { c.Pitch = 3; }, [](Ch &c) { EXPECT_EQ(c.Pitch, 3); }},
        {"LiveStatus", [](Ch &c) { c.LiveStatus = true; }, [](Ch &c) { EXPECT_TRUE(c.LiveStatus); }},
        {"ChannelMode", [](Ch &c) { c.SetChannelMode(Ch::Mode_Voice); }, [](Ch &c) { EXPECT_EQ(c.ChannelMode(), Ch::Mode_Voice); }},
        // The first chain is wired on load, which sets its pan and volume to 0 and 100: its effects carry it.
        {"FX", [](Ch &c) { c.FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->AddFX(10, true, effect(FX_Module_GetDefaultFxXML(FxType_Chorus))); },
         [](Ch &c) {
             // FX_TotalN answers the last index, so 0 means that the one chain carries exactly one
             // effect.
             ASSERT_EQ(c.FXChannelContainerOBJ->TotalChannels(), 1);
             EXPECT_EQ(c.FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->FX_TotalN(), 0);
         }},
        {"Events",
         [&](Ch &c) {
             // The ID is kept because the check asks the reloaded store for the event under the
             // same ID.
             eventID = c.CDC->AddEvent(ChannelDataClass::EventType_Wave, 1500);
             c.CDC->SetEventObj(eventID, waveEvent(QStringLiteral("take.wav"), QStringLiteral("Take")));
         },
         [&](Ch &c) {
             std::shared_ptr<CDC_Event_Wave_Class> e;
             c.CDC->GetEventOBJ(eventID, e);
             ASSERT_TRUE(e);
             EXPECT_EQ(e->Title, QStringLiteral("Take"));
         }},
    };
    const auto written = Channel_Class::Create();
    // Keeps the object that roundTrip reads into, so the result of its load can still be asked for
    // after the tables have run.
    std::shared_ptr<Ch> fresh;
    // The lambda stores the new channel in `fresh` and returns it in the same step.
    roundTrip(table, *written, [&] { return fresh = Channel_Class::Create(); }, [](Ch &c) { return c.GetXMLData(); },
              [](Ch &c, const QString &doc) { return c.LoadXMLData(doc, false, true, false); }, {"FX", "Events"});
    // LoadXMLData answering true is not enough here: the channel also records damage found on
    // loading, and a document it has just written must show none.
    EXPECT_EQ(fresh->LastLoadDamage(), Channel_Class::LoadDamage::None);
}

TEST_F(DocumentContent, EveryAttributeOfTheMarksReadsBack)
{
    using M = MarkList_Class;
    // GetTotalMarks answers the last index, hence the `<=`; for an empty list, where the last
    // index would be below 0, the loop does not run.
    const auto marks = [](M &m) {
        std::vector<std::pair<double, QString>> all;
        for (int32_t i = 0; i <= m.GetTotalMarks(); ++i) {
            int32_t id = -1;
            double time = 0;
            QString title;
            m.GetMark_by_Index(i, id, time, title);
            all.emplace_back(time, title);
        }
        return all;
    };
    // In time order, although the setter adds the mark at 90000 before the one at 250.5.
    const std::vector<std::pair<double, QString>> expected = {{250.5, QStringLiteral("Intro <a>")}, {90000, QStringLiteral("Bridge \u00e9")}};
    const std::vector<StoredAttribute<M>> table = {
        {"TotalN",
         [](M &m) {
             // Added first and deleted below. As the earliest mark, at 5, it is the one found at
             // index 0.
             m.AddMark(5, QStringLiteral("dropped"));
             m.AddMark(90000, QStringLiteral("Bridge \u00e9"));
             m.AddMark(250.5, QStringLiteral("Intro <a>"));
             int32_t id = 0;
             double time = 0;
             QString title;
             m.GetMark_by_Index(0, id, time, title);
             // The deletion leaves two marks after three were added, so the next free ID and the
             // number of marks no longer agree before saving.
             m.DeleteMark(id);
         },
         [](M &m) { EXPECT_EQ(m.GetTotalMarks(), 1); }},
        // Marks are numbered again from 0 on every load, and the counter follows them.
        {"IDCounter", nullptr, [](M &m) {
             double time = 0;
             QString title;
             // Three marks were made before saving, but the two that were loaded are numbered 0
             // and 1, so ID 2 does not exist.
             EXPECT_TRUE(m.GetMark_by_ID(1, time, title));
             EXPECT_FALSE(m.GetMark_by_ID(2, time, title));
         }},
        {"List", nullptr, [&](M &m) { EXPECT_EQ(marks(m), expected); }},
        {"List/ID", nullptr, [&](M &m) { EXPECT_EQ(marks(m).size(), 2u) << "an item without its ID is dropped"; }},
        {"List/TimePos", nullptr, [&](M &m) { EXPECT_EQ(marks(m).at(0).first, 250.5); }},
        {"List/Title", nullptr, [&](M &m) { EXPECT_EQ(marks(m).at(1).second, QStringLiteral("Bridge \u00e9")); }},
    };
    // The list made here is held by a temporary pointer that lasts until roundTrip has returned.
    roundTrip(table, *MarkList_Class::Create(), &MarkList_Class::Create, [](M &m) { return m.GetXMLData(); },
              [](M &m, const QString &doc) { return m.LoadXMLData(doc, false); });
}

TEST_F(DocumentContent, EveryAttributeOfTheMetronomeAndTheRecorderReadsBack)
{
    using N = Metronome_Class;
    // The metronome's setters go through the project's bus and ignore their argument, because the
    // object being written is the project's own metronome and listens there.
    ProjectFile_Class &p = *project;
    // A switch is turned on with -1 and off with 0. Use on recording is on in a new project, so
    // its row turns it off to get away from the default.
    const std::vector<StoredAttribute<N>> table = {
        {"wMetronome_Enabled", [&](N &) { send(p, Msg_Metronome_Enable, -1); }, [](N &m) { EXPECT_TRUE(m.Metronome_Enabled()); }},
        {"wMetronome_PlayerEnabled", [&](N &) { send(p, Msg_Metronome_UseOnPlayback, -1); },
         [](N &m) { EXPECT_TRUE(m.Metronome_PlayerEnabled()); }},
        {"wMetronome_RecorderEnabled", [&](N &) { send(p, Msg_Metronome_UseOnRecording, 0); },
         [](N &m) { EXPECT_FALSE(m.Metronome_RecorderEnabled()); }},
        {"wMetronome_TimeMs", [&](N &) { send(p, Msg_Metronome_Interval, 612.5); },
         [](N &m) { EXPECT_EQ(m.Metronome_TimeMs(), 612.5); }},
        {"wMetronome_Volume", [&](N &) { send(p, Msg_Metronome_Volume, 37); }, [](N &m) { EXPECT_EQ(m.Metronome_Volume(), 37); }},
        {"wMetronome_FilePath", [&](N &) { send(p, Msg_Metronome_File, 0, QStringLiteral("/clicks/wood \u00e9.wav")); },
         [](N &m) { EXPECT_EQ(m.Metronome_FilePath(), QStringLiteral("/clicks/wood \u00e9.wav")); }},
    };
    // The fresh metronome is made after the messages have been sent, so its values can only have
    // come from the document.
    roundTrip(table, *project->Metronome(), &Metronome_Class::Create, [](N &m) { return m.GetXMLData(); },
              [](N &m, const QString &doc) { return m.LoadXMLData(doc, false); });

    // The recorder's counter moves only with takes; a document is the other way in.
    using R = Recorder_Class;
    // The setter loads a small document written out by hand and relies on the same reader that the
    // check relies on; what is added is that the writer must pass 17 on.
    const std::vector<StoredAttribute<R>> recorderTable = {
        {"recordCounter",
         [](R &r) { ASSERT_TRUE(r.LoadXMLData(QStringLiteral("<Recorder_Class>\r\n  <recordCounter>int: 17</recordCounter>\r\n</Recorder_Class>\r\n"))); },
         [](R &r) { EXPECT_EQ(r.recordCounter(), 17); }},
    };
    roundTrip(recorderTable, *project->Recorder(), &Recorder_Class::Create, [](R &r) { return r.GetXMLData(); },
              [](R &r, const QString &doc) { return r.LoadXMLData(doc); });
}

// The project through its file: everything set on the project and in each of its documents is there
// when the file is opened again.
TEST_F(DocumentContent, EveryAttributeOfAProjectReadsBackFromItsFile)
{
    using P = ProjectFile_Class;
    // Channels are looked up anew on each call, since the same lambda serves the project that is
    // saved and the one opened from the file.
    const auto music = [](P &p) { return p.Chn_GetMusicChannelObj_by_Index(0); };
    const auto voice = [](P &p, int32_t i) { return p.Chn_GetVoiceChannelObj_by_Index(i); };
    const int32_t musicCount = project->Chn_GetMusicChannel_TotalN();
    // One more than the project has now, for the channel that the VoiceChannelArray_C row adds.
    // Both counts are taken before the setters run.
    const int32_t voiceCount = project->Chn_GetVoiceChannel_TotalN() + 1;
    int32_t eventID = 0;
    const std::vector<StoredAttribute<P>> table = {
        // Opening a file gives the project a new ID; restoring a state (undo) keeps the stored one,
        // checked below.
        {"ID", nullptr, [](P &) {}},
        {"Counter_MarkN", [](P &p) { p.Counter_MarkN = 9; }, [](P &p) { EXPECT_EQ(p.Counter_MarkN, 9); }},
        {"chn_Music_ChannelCounter", [](P &p) { p.chn_Music_ChannelCounter = 6; }, [](P &p) { EXPECT_EQ(p.chn_Music_ChannelCounter, 6); }},
        {"chn_Voice_ChannelCounter", [](P &p) { p.chn_Voice_ChannelCounter = 8; }, [](P &p) { EXPECT_EQ(p.chn_Voice_ChannelCounter, 8); }},
        {"Marks",
         [](P &p) { p.MarkList()->AddMark(1234, QStringLiteral("Chorus")); },
         [](P &p) {
             // The mark is looked up at the last index: a new project already has one at time 0,
             // so the one at 1234 comes after it.
             int32_t id = 0;
             double time = 0;
             QString title;
             ASSERT_TRUE(p.MarkList()->GetMark_by_Index(p.MarkList()->GetTotalMarks(), id, time, title));
             EXPECT_EQ(title, QStringLiteral("Chorus"));
             EXPECT_EQ(time, 1234);
         }},
        {"Recorder",
         [](P &p) { p.Recorder()->LoadXMLData(QStringLiteral("<Recorder_Class><recordCounter>int: 23</recordCounter></Recorder_Class>")); },
         [](P &p) { EXPECT_EQ(p.Recorder()->recordCounter(), 23); }},
        {"Metronome", [](P &p) { send(p, Msg_Metronome_Volume, 55); }, [](P &p) { EXPECT_EQ(p.Metronome()->Metronome_Volume(), 55); }},
        {"MusicChannelArray_C", nullptr, [=](P &p) { EXPECT_EQ(p.Chn_GetMusicChannel_TotalN(), musicCount); }},
        {"MusicChannel",
         [&](P &p) {
             // Set directly on the channel instead of by message; the test is about what the file
             // keeps, not about how the value got there.
             music(p)->Solo = true;
             music(p)->pan = 45;
         },
         [&](P &p) {
             ASSERT_TRUE(music(p));
             EXPECT_TRUE(music(p)->Solo);
             EXPECT_EQ(music(p)->pan, 45);
         }},
        {"VoiceChannelArray_C", [](P &p) { p.AddVoiceChannelObj(); }, [=](P &p) { EXPECT_EQ(p.Chn_GetVoiceChannel_TotalN(), voiceCount); }},
        {"VoiceChannel",
         [&](P &p) {
             // The last voice channel is the one added by the VoiceChannelArray_C row, so that row
             // has to stand before this one.
             const auto last = voice(p, voiceCount - 1);
             last->Title = QStringLiteral("Narration");
             eventID = testing_core::addWaveEvent(p, last->ClassID(), 2500, 3000, QStringLiteral("Line 1"), QStringLiteral("line1.wav"));
             std::shared_ptr<CDC_Event_Wave_Class> e;
             last->CDC->GetEventOBJ(eventID, e);
             // The store hands out the object it holds, not a copy, so the fade set here goes into
             // the saved file.
             e->fadeIn_EndMS = 300;
         },
         [&](P &p) {
             const auto last = voice(p, voiceCount - 1);
             ASSERT_TRUE(last);
             EXPECT_EQ(last->Title, QStringLiteral("Narration"));
             std::shared_ptr<CDC_Event_Wave_Class> e;
             // Asks the store for its first event instead of using the ID from the setter; the new
             // channel has just the one.
             last->CDC->GetEventOBJ(last->CDC->GetFirstEvent_ID(), e);
             ASSERT_TRUE(e);
             EXPECT_EQ(e->Title, QStringLiteral("Line 1"));
             EXPECT_EQ(e->fadeIn_EndMS, 300);
         }},
    };
    // The steps of roundTrip are written out here because reading goes through a file and the
    // program's way of opening it, not through a reader on a bare object.
    for (const auto &row : table)
        if (row.set)
            row.set(*project);
    // Taken before the save and kept, as it is also the state that is restored at the end.
    const QString document = project->GetXMLData();
    EXPECT_EQ(elementPaths(document, {"Marks", "Recorder", "Metronome", "MusicChannel", "VoiceChannel"}), pathsOf(table));

    const QString file = bed.path(QStringLiteral("Content.audioproj"));
    ASSERT_TRUE(project->SaveProject(file));
    // Remembered now, because the project is released on the next line.
    const double savedID = project->ClassID();
    project.reset();
    // Together with the reset this lets go of the old project, so the file is opened without it
    // and the checks cannot be answered by objects still in memory.
    SetCurrentProject(nullptr);
    const auto opened = bed.openedProject(file);
    ASSERT_TRUE(opened);
    for (const auto &row : table) {
        SCOPED_TRACE(row.path);
        row.check(*opened);
    }
    // Opening a file that the program has just written must raise no message.
    EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());

    // Reads the same text as a restored state instead of an opened file. This is the check for the
    // ID row, whose own check is empty.
    const auto restored = bed.initializedProject();
    ASSERT_TRUE(restored->LoadXMLData(document, false, true, false));
    EXPECT_EQ(restored->ClassID(), savedID);
}

// The channel's effects stored as a pack file and loaded into another channel.
TEST_F(DocumentContent, AnEffectPackCarriesEveryChainAndEffect)
{
    // From a music channel to a voice channel, so the pack is shown not to depend on the kind of
    // channel it came from.
    const auto from = project->Chn_GetMusicChannelObj_by_Index(0);
    const auto to = project->Chn_GetVoiceChannelObj_by_Index(0);
    const QString delay = fxDocumentAwayFromDefaults(FxType_Flanger);
    const auto chain = from->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1);
    chain->AddFX(20, true, effect(delay));
    // A second chain is kept and saved, never wired, so its volume stays as stored.
    const double second = from->FXChannelContainerOBJ->AddChannel();
    // The first chain's volume is set on wiring, so a volume of 77 would not be a fair test there;
    // the second chain keeps it.
    from->FXChannelContainerOBJ->Get_FXChainObj_by_ID(second)->setVolume(77);

    const QString pack = bed.path(QStringLiteral("Bright.pack"));
    // Saving and loading are asked for by message with just the channel and the path; the channel
    // concerned does the work.
    MsgParametersClass save;
    save.wChannelClassID = from->ClassID();
    save.FXPack_FilePath = pack;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_FXPack_Save, save);
    MsgParametersClass load;
    load.wChannelClassID = to->ClassID();
    load.FXPack_FilePath = pack;
    project->MsgSender()->SendMsg(Msg_AnonymousSender, Msg_FXPack_Load, load);

    // The pack's name on the channel comes from the file name without its ending: Bright.pack
    // becomes Bright.
    EXPECT_EQ(to->FXPack_Name, QStringLiteral("Bright"));
    // The voice channel had one chain of its own. Two chains afterwards, not three, show that
    // loading replaces what was there.
    ASSERT_EQ(to->FXChannelContainerOBJ->TotalChannels(), 2);
    EXPECT_EQ(to->FXChannelContainerOBJ->Get_FXChainObj_by_Index(2)->volume(), 77);
    const auto loaded = to->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->FX_TotalN(), chain->FX_TotalN());
    double id = 0;
    bool enabled = false;
    int32_t priority = 0;
    std::shared_ptr<FX_Data_Class> fx;
    // FX_TotalN is the last index, which here is also the index of the flanger, the one effect in
    // the chain.
    ASSERT_TRUE(loaded->GetFxClass_by_Index(loaded->FX_TotalN(), id, enabled, priority, fx));
    EXPECT_TRUE(enabled);
    // Compared as records against the document that went in, so each parameter away from its
    // default must have come through the pack file.
    const FX_ParameterRecord got = recordOf(FxType_Flanger, fx->GetXMLData());
    const FX_ParameterRecord want = recordOf(FxType_Flanger, delay);
    EXPECT_EQ(0, std::memcmp(got.bytes.data(), want.bytes.data(), want.bytes.size()));
    EXPECT_TRUE(bed.ui.messageBoxes->shown.empty());
}

} // namespace

namespace {

// The project file as it must be written, with each line ended by CR LF. Identifiers taken from the
// program-wide counter (every `float:` ID and ClassID) read "#": they depend on how many objects were
// made before, and the tables above check that they read back. The program folder reads "{program}";
// "{e9}" is the one byte 0xE9 that the file's code page, Windows-1252, gives an e with an acute accent.
const char *const kExpectedProjectFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<AudioProject>
  <FileVersion>1.0</FileVersion>
  <Data>
    <ProjectFile_Class>
      <ID>float: #</ID>
      <Counter_MarkN>int: 2</Counter_MarkN>
      <chn_Music_ChannelCounter>int: 2</chn_Music_ChannelCounter>
      <chn_Voice_ChannelCounter>int: 5</chn_Voice_ChannelCounter>
      <Marks>
        <MarkList_Class>
          <TotalN>int: 1</TotalN>
          <IDCounter>int: 2</IDCounter>
          <List item="0">
            <ID>int: 0</ID>
            <TimePos>float: 0</TimePos>
            <Title>str: Start</Title>
            </List>
          <List item="1">
            <ID>int: 1</ID>
            <TimePos>float: 2000</TimePos>
            <Title>str: Verse</Title>
            </List>
        </MarkList_Class>
        </Marks>
      <Recorder>
        <Recorder_Class>
          <recordCounter>int: 1</recordCounter>
        </Recorder_Class>
        </Recorder>
      <Metronome>
        <Metronome_Class>
          <wMetronome_Enabled>bool: False</wMetronome_Enabled>
          <wMetronome_PlayerEnabled>bool: False</wMetronome_PlayerEnabled>
          <wMetronome_RecorderEnabled>bool: True</wMetronome_RecorderEnabled>
          <wMetronome_TimeMs>float: 750</wMetronome_TimeMs>
          <wMetronome_Volume>int: 100</wMetronome_Volume>
          <wMetronome_FilePath>str: {program}/sounds/hihat.wav</wMetronome_FilePath>
        </Metronome_Class>
        </Metronome>
      <MusicChannelArray_C>int: 1</MusicChannelArray_C>
      <MusicChannel item="0">
        <Channel_Class>
          <ID>float: #</ID>
          <Title>str: Music 1</Title>
          <FXPack_Name>str: </FXPack_Name>
          <Volume>int: 80</Volume>
          <Pan>int: 0</Pan>
          <Mute>bool: False</Mute>
          <Solo>bool: False</Solo>
          <Gain>float: 0</Gain>
          <Voice_Removal>int: 0</Voice_Removal>
          <Pitch>int: 0</Pitch>
          <LiveStatus>bool: False</LiveStatus>
          <ChannelMode>int: 0</ChannelMode>
          <FX>
            <FX_ChainList>
              <TotalN>int: 1</TotalN>
              <ID>float: #</ID>
              <FxChain item="1">
                <FX_Chain_Class>
                  <ID>float: #</ID>
                  <Pan>int: 0</Pan>
                  <Volume>int: 100</Volume>
                  <TotalFx>int: 1</TotalFx>
                  <Fx item="0">
                    <Enabled>bool: True</Enabled>
                    <ID>float: #</ID>
                    <Priority>int: 10</Priority>
                    <Data>
                    <Fx_Data_Class>
                      <FxType>str: Echo</FxType>
                      <fWetDryMix>float: 50</fWetDryMix>
                      <fFeedback>float: 0</fFeedback>
                      <fLeftDelay>float: 350</fLeftDelay>
                      <fRightDelay>float: 350</fRightDelay>
                      <lPanDelay>bool: False</lPanDelay>
                    </Fx_Data_Class>
                    </Data>
                    </Fx>
                </FX_Chain_Class>
                </FxChain>
            </FX_ChainList>
            </FX>
          <Events>
            <ChannelData_Class>
              <ClassID>float: #</ClassID>
              <EventsA_Size>int: 10</EventsA_Size>
              <EventIDCounter>int: 10</EventIDCounter>
              <List_FirstItem>int: -1</List_FirstItem>
              <EventData item="0"></EventData>
              <EventData item="1"></EventData>
              <EventData item="2"></EventData>
              <EventData item="3"></EventData>
              <EventData item="4"></EventData>
              <EventData item="5"></EventData>
              <EventData item="6"></EventData>
              <EventData item="7"></EventData>
              <EventData item="8"></EventData>
              <EventData item="9"></EventData>
              <EventData item="10"></EventData>
            </ChannelData_Class>
            </Events>
        </Channel_Class>
        </MusicChannel>
      <VoiceChannelArray_C>int: 1</VoiceChannelArray_C>
      <VoiceChannel item="0">
        <Channel_Class>
          <ID>float: #</ID>
          <Title>str: Voice &amp; Co</Title>
          <FXPack_Name>str: </FXPack_Name>
          <Volume>int: 80</Volume>
          <Pan>int: 0</Pan>
          <Mute>bool: False</Mute>
          <Solo>bool: False</Solo>
          <Gain>float: 0</Gain>
          <Voice_Removal>int: 0</Voice_Removal>
          <Pitch>int: 0</Pitch>
          <LiveStatus>bool: False</LiveStatus>
          <ChannelMode>int: 1</ChannelMode>
          <FX>
            <FX_ChainList>
              <TotalN>int: 1</TotalN>
              <ID>float: #</ID>
              <FxChain item="1">
                <FX_Chain_Class>
                  <ID>float: #</ID>
                  <Pan>int: 0</Pan>
                  <Volume>int: 100</Volume>
                  <TotalFx>int: 0</TotalFx>
                </FX_Chain_Class>
                </FxChain>
            </FX_ChainList>
            </FX>
          <Events>
            <ChannelData_Class>
              <ClassID>float: #</ClassID>
              <EventsA_Size>int: 10</EventsA_Size>
              <EventIDCounter>int: 11</EventIDCounter>
              <List_FirstItem>int: 0</List_FirstItem>
              <EventData item="0">
                <ID>int: 10</ID>
                <EventType>int: 0</EventType>
                <TimePos>float: 1500</TimePos>
                <PrevItemI>int: -1</PrevItemI>
                <NextItemI>int: -1</NextItemI>
                <EventOBJData>
                <Event_Wave_Class>
                  <FilePath>str: a0- Record 1.wav</FilePath>
                  <GainFactor>float: 1</GainFactor>
                  <StartMS>int: 0</StartMS>
                  <EndMS>int: 2500</EndMS>
                  <FadeIn_EndMS>int: 250</FadeIn_EndMS>
                  <FadeOut_StartMS>int: -2147483648</FadeOut_StartMS>
                  <Title>str: Take {e9}</Title>
                </Event_Wave_Class>
                </EventOBJData>
                </EventData>
              <EventData item="1"></EventData>
              <EventData item="2"></EventData>
              <EventData item="3"></EventData>
              <EventData item="4"></EventData>
              <EventData item="5"></EventData>
              <EventData item="6"></EventData>
              <EventData item="7"></EventData>
              <EventData item="8"></EventData>
              <EventData item="9"></EventData>
              <EventData item="10"></EventData>
            </ChannelData_Class>
            </Events>
        </Channel_Class>
        </VoiceChannel>
    </ProjectFile_Class>
    </Data>
</AudioProject>

)";

// Replaces what changes from run to run or from machine to machine, so the rest can be compared
// exactly. `<ID>float: 52</ID>` becomes `<ID>float: #</ID>`, while the `int:` IDs of marks and
// events stay and are compared.
QString normalised(QString text)
{
    // Static, so the pattern is built once. The first group puts the element's own name, ID or
    // ClassID, back into the replacement.
    static const QRegularExpression ids(QStringLiteral("<(ID|ClassID)>float: [-0-9.E+]+</"));
    text.replace(ids, QStringLiteral("<\\1>float: #</"));
    // The metronome's default sound lies below the program folder, so its path differs with the
    // place the tests run from.
    return text.replace(corvanta::programFolder(), QStringLiteral("{program}"));
}

// The round trips above would not notice a change made alike to the writer and the reader; this
// fixed text does, down to indentation and line ends.
TEST_F(DocumentContent, ASmallProjectIsWrittenByteForByte)
{
    // One music and one voice channel of the four a new project has.
    while (project->Chn_GetVoiceChannel_TotalN() > 1)
        project->Chn_RemoveChannel(project->Chn_GetVoiceChannelObj_by_Index(1)->ClassID());
    const auto music = project->Chn_GetMusicChannelObj_by_Index(0);
    const auto voice = project->Chn_GetVoiceChannelObj_by_Index(0);
    music->FXChannelContainerOBJ->Get_FXChainObj_by_Index(1)->AddFX(10, true, effect(FX_Module_GetDefaultFxXML(FxType_Echo)));
    // The ampersand must appear as `&amp;` in the file.
    voice->Title = QStringLiteral("Voice & Co");
    // The path is stored as given, without a folder. The accent in the title is there for the
    // file's code page.
    const int32_t id = testing_core::addWaveEvent(*project, voice->ClassID(), 1500, 2500, QStringLiteral("Take \u00e9"),
                                                  QStringLiteral("a0- Record 1.wav"));
    std::shared_ptr<CDC_Event_Wave_Class> e;
    voice->CDC->GetEventOBJ(id, e);
    // One fade with a time and one without: the file shows 250 for the first and -2147483648, the
    // stored form of NoneValue, for the second.
    e->fadeIn_EndMS = 250;
    e->fadeOut_StartMS = NoneValue;
    // The second mark after the "Start" that a new project has, so TotalN, the last index, reads 1
    // and the mark counter 2.
    project->MarkList()->AddMark(2000, QStringLiteral("Verse"));

    const QString file = bed.path(QStringLiteral("Small.audioproj"));
    // Goes through the real save, so the header, the wrapping elements and the encoding of the
    // file are part of the comparison.
    ASSERT_TRUE(project->SaveProject(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Read byte for byte (Latin-1 maps each byte to one character).
    const QString written = normalised(QString::fromLatin1(f.readAll()));
    // The raw string is plain ASCII with bare line feeds. The next line turns these into CR LF and
    // puts the single character 0xE9 in place of its marker, which matches the Latin-1 reading of
    // the file.
    QString expected = QString::fromLatin1(kExpectedProjectFile);
    expected.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).replace(QStringLiteral("{e9}"), QString(QChar(0xE9)));
    // Both sides are converted the same way to std::string, which lets a failure print the two
    // texts in readable form.
    EXPECT_EQ(written.toStdString(), expected.toStdString());
}

} // namespace
