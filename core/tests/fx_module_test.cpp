// The effect module: type names, the parameter texts the setup window reads, default documents, the
// packed records each type hands to the audio layer, and the graphic equaliser's bands, which exist on
// the channel only while their gain is beyond +-0.01 dB.
#include "FakeUi.h"
#include "QtPrinters.h"
#include "fx/FX_Module.h"
#include "fx/FXwrp_GraphicEQ_Class.h"
#include "xml/UTIL_XMLWrite.h"

#include "aul.h"
#include "aul_fx_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// An effect document of the type holding only the given typed elements (each a value as written).
QString documentWith(int32_t type, const std::vector<std::pair<QString, UTIL_XMLValue>> &elements)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("Fx_Data_Class"));
    // For a type outside 0 to 7 the name is empty, so the document then names no type. Parameters
    // that are not in `elements` are simply missing, which leaves it to the reader to fall back on
    // their defaults.
    w.Add_Element(QStringLiteral("FxType"), FX_Module_GetFxTypeName(type));
    for (const auto &[name, value] : elements)
        w.Add_Element(name, value);
    return w.GetXMLString();
}

TEST(FxTypes, NamesAndLookupByName)
{
    EXPECT_EQ(FX_Module_GetFxTypeName(0), QStringLiteral("Chorus"));
    EXPECT_EQ(FX_Module_GetFxTypeName(5), QStringLiteral("Graphic EQ"));
    EXPECT_EQ(FX_Module_GetFxTypeName(7), QStringLiteral("Reverb"));
    EXPECT_EQ(FX_Module_GetFxTypeName(-1), QString());
    EXPECT_EQ(FX_Module_GetFxTypeName(8), QString());

    // Blanks around the name and its case are ignored, but the rest must match in full:
    // "graphiceq" lacks the inner blank and "Echo2" has a character too many. Empty text and "-1"
    // give -1 because they match no name, not because a number was read.
    const std::pair<const char *, int32_t> cases[] = {
        {"  graphic eq  ", 5}, {"PARAMETRIC EQ", 6}, {"Echo", 3}, {"graphiceq", -1}, {"", -1}, {"-1", -1}, {"Echo2", -1},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(FX_Module_GetFxTypeByName(QString::fromUtf8(name)), type) << name;
}

TEST(FxParameterTable, FortyFiveRowsOfElevenColumnsInTypesZeroToSeven)
{
    // The table is filled by this call, so it has to come before the rows are read.
    FX_Module_InitFxParameterTable();
    const auto &table = FX_Module_FxParameterTable();
    int rows = 0;
    for (int type = 0; type < FX_ParameterTableSize; ++type) {
        // Slots above the last type must stay empty; a reader that splits their text would
        // otherwise find rows for types that do not exist.
        if (type > 7) {
            EXPECT_TRUE(table[type].isEmpty()) << type;
            continue;
        }
        // A line break at the end would make split() return one more, empty row with a single
        // column.
        EXPECT_FALSE(table[type].endsWith(QStringLiteral("\r\n"))) << type;
        for (const QString &row : table[type].split(QStringLiteral("\r\n"))) {
            // Columns are separated by bare commas without quoting, so a caption or unit that
            // contained a comma would shift all the columns after it.
            EXPECT_EQ(row.split(QLatin1Char(',')).size(), 11) << row.toStdString();
            ++rows;
        }
    }
    // This equals the number of record fields over the eight types: 7 + 6 + 5 + 5 + 7 + 8 + 3 + 4.
    // A new row therefore goes together with a new field in the record.
    EXPECT_EQ(rows, 45);
    // Field names are element names of stored files; the hidden band's caption keeps its inner blanks.
    EXPECT_TRUE(table[0].contains(QStringLiteral("float,int,fFrecuency,Frecuency,0,10,0,Hz,true,1,3")));
    // The hidden row is marked by "false" in the ninth column. It is still a full row, so it takes
    // part in default documents and records.
    EXPECT_TRUE(table[5].endsWith(QStringLiteral("float,int,freq8,--   Hz.,-15,15,0,dB,false,1,3")));
    EXPECT_TRUE(table[2].contains(QStringLiteral(",fPostEQCenterFrecuency,EQ Center Freq.,")));
}

TEST(FxDefaultDocument, EchoAtItsDefaults)
{
    // The text is compared whole, since the order of the elements, the type prefixes and the line
    // ends are all part of the stored form. The Boolean is written as a word here and becomes a
    // number only in the record.
    EXPECT_EQ(FX_Module_GetDefaultFxXML(3), QStringLiteral("<Fx_Data_Class>\r\n"
                                                           "  <FxType>str: Echo</FxType>\r\n"
                                                           "  <fWetDryMix>float: 50</fWetDryMix>\r\n"
                                                           "  <fFeedback>float: 0</fFeedback>\r\n"
                                                           "  <fLeftDelay>float: 350</fLeftDelay>\r\n"
                                                           "  <fRightDelay>float: 350</fRightDelay>\r\n"
                                                           "  <lPanDelay>bool: False</lPanDelay>\r\n"
                                                           "</Fx_Data_Class>\r\n"));
    // Whole-number rows are written as integers, hidden rows included.
    EXPECT_TRUE(FX_Module_GetDefaultFxXML(0).contains(QStringLiteral("<fPhase>int: 3</fPhase>")));
    EXPECT_TRUE(FX_Module_GetDefaultFxXML(5).contains(QStringLiteral("<freq8>float: 0</freq8>")));
    // An unknown type still gives a well-formed document with the right master tag and an empty
    // FxType, not an empty string.
    EXPECT_EQ(FX_Module_GetDefaultFxXML(-1),
              QStringLiteral("<Fx_Data_Class>\r\n  <FxType>str: </FxType>\r\n</Fx_Data_Class>\r\n"));
}

// One expected field of a record: a single, or a 32-bit integer.
struct Field {
    // Selects which four bytes are packed. The same number has different bytes as an integer and
    // as a single: 3 is not stored like 3.0.
    bool isInt;
    // A double holds each 32-bit integer exactly, so one member serves both kinds of field.
    double value;
};
Field F(double v) { return {false, v}; }
Field I(int32_t v) { return {true, static_cast<double>(v)}; }

// Packs the fields one after another in steps of four bytes, without gaps. Bytes behind the last
// field stay as a new record has them, and callers compare the whole array, so anything the module
// wrote past its own fields would show.
FX_ParameterRecord expectedRecord(const std::vector<Field> &fields)
{
    FX_ParameterRecord r;
    std::size_t offset = 0;
    for (const Field &f : fields) {
        if (f.isInt) {
            const int32_t v = static_cast<int32_t>(f.value);
            // Copying the bytes avoids writing through a pointer of another type into the byte
            // array, whose alignment is not known.
            std::memcpy(r.bytes.data() + offset, &v, 4);
        } else {
            // Narrowed to a single before copying, so that 0.2 gives the nearest single and not
            // half of a double's bytes.
            const float v = static_cast<float>(f.value);
            std::memcpy(r.bytes.data() + offset, &v, 4);
        }
        offset += 4;
    }
    return r;
}

TEST(FxRecord, BytesOfEveryTypeFromDocuments)
{
    struct Case {
        const char *what;
        int32_t type;
        std::vector<std::pair<QString, UTIL_XMLValue>> elements; // on top of the defaults
        std::vector<Field> fields;
    };
    // The fields stand in the order in which they are packed. A case names only the elements that
    // differ, and the other fields must come out at their defaults. In the rounding case 0.5
    // becomes 0 and 3.5 becomes 4, while the delay of 12.5 is kept because its field is a single.
    // The swap flag of the echo becomes -1, not 1.
    const std::vector<Case> cases = {
        {"chorus defaults", 0, {}, {F(50), F(25), F(0), F(0), I(0), F(0), I(3)}},
        {"compressor defaults", 1, {}, {F(0), F(0.2), F(50), F(-10), F(10), F(0)}},
        {"distortion defaults", 2, {}, {F(0), F(50), F(4000), F(100), F(4000)}},
        {"echo defaults", 3, {}, {F(50), F(0), F(350), F(350), I(0)}},
        {"flanger defaults", 4, {}, {F(50), F(25), F(0), F(0), I(0), F(0), I(2)}},
        {"graphic eq defaults", 5, {}, {F(0), F(0), F(0), F(0), F(0), F(0), F(0), F(0)}},
        {"parametric eq defaults", 6, {}, {F(1000), F(12), F(3)}},
        {"reverb defaults", 7, {}, {F(0), F(-10), F(1000), F(0.001)}},
        {"echo pan swap is -1", 3, {{"lPanDelay", true}, {"fLeftDelay", 120.0f}}, {F(50), F(0), F(120), F(350), I(-1)}},
        // Integer fields round half to even; a single keeps its fraction.
        {"chorus halves to even", 0, {{"fWaveform", 0.5}, {"fPhase", 3.5}, {"fDelay", 12.5f}},
         {F(50), F(25), F(0), F(0), I(0), F(12.5), I(4)}},
        {"hidden eighth band is carried", 5, {{"freq3", -4.0f}, {"freq8", 7.0f}},
         {F(0), F(0), F(-4), F(0), F(0), F(0), F(0), F(7)}},
        {"unknown elements are harmless", 6, {{"fGainX", 9.0f}, {"fGain", -2.0f}}, {F(1000), F(12), F(-2)}},
        {"unknown type gives no fields", -1, {}, {}},
    };
    for (const Case &c : cases) {
        FX_ParameterRecord fromDocument;
        FX_GenerateStruct(fromDocument, c.type, documentWith(c.type, c.elements));
        EXPECT_EQ(fromDocument.bytes, expectedRecord(c.fields).bytes) << c.what;
        // With nothing on top of the defaults, a document without any parameters and the full
        // default document must give the same record. This ties the fallback values used in
        // reading to those used in writing.
        if (c.elements.empty()) {
            FX_ParameterRecord fromDefaults;
            FX_GenerateStruct(fromDefaults, c.type, FX_Module_GetDefaultFxXML(c.type));
            EXPECT_EQ(fromDefaults.bytes, fromDocument.bytes) << c.what;
        }
    }
    // The records are the layer's own structures.
    FX_ParameterRecord echo;
    FX_GenerateStruct(echo, 3, documentWith(3, {{"lPanDelay", true}}));
    aul_fx_echo e;
    // The record is read back through the layer's own structure, so a field that had moved would
    // show in the named members. Here the delay of 350 lies at offset 12 and the swap flag at
    // offset 16.
    std::memcpy(&e, echo.data(), sizeof e);
    EXPECT_EQ(e.right_delay_ms, 350.0f);
    EXPECT_EQ(e.pan_delay, -1);
}

class GraphicEQTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the layer or its mixer.
        ASSERT_TRUE(aul_init(0, 44100, 0, nullptr)) << aul_get_last_error();
        mixer_ = aul_mixer_create(44100, 2, AUL_STREAM_DECODE | AUL_MIXER_NONSTOP);
        ASSERT_NE(mixer_, 0u);
    }
    // Runs after the test body has returned, so equalisers that are locals of a test are gone
    // before the layer is shut down.
    void TearDown() override { aul_free(); }

    // Bands that are not named get their default gain of 0, so each record describes all the bands
    // and not just a change to some.
    FX_ParameterRecord gains(const std::vector<std::pair<QString, UTIL_XMLValue>> &bands)
    {
        FX_ParameterRecord r;
        FX_GenerateStruct(r, FxType_GraphicEQ, documentWith(FxType_GraphicEQ, bands));
        return r;
    }
    // Counts the handles that are not 0 among bands 1 to 7. The eighth value of the record has no
    // band on the channel, so there is no handle to ask for.
    int bandsPresent(const FXwrp_GraphicEQ_Class &eq)
    {
        int n = 0;
        for (int b = 1; b <= 7; ++b)
            n += eq.bandHandle(b) != 0;
        return n;
    }

    testing_core::FakeUi ui_;
    aul_handle mixer_ = 0;
};

TEST_F(GraphicEQTest, BandExistsOnlyBeyondOneHundredthOfADecibel)
{
    // The equaliser is one effect to the caller but a group of band effects on the channel. This
    // handle belongs to the module and leads to the wrapper object; the band handles belong to the
    // audio layer.
    const aul_fxh h = FX_Module_SetChannelFX(mixer_, FxType_GraphicEQ, 20);
    ASSERT_NE(h, 0u);
    FXwrp_GraphicEQ_Class *eq = FX_Module_GetGraphicEQ(h);
    ASSERT_NE(eq, nullptr);

    FX_Module_SetFXParameters(h, FxType_GraphicEQ, gains({}));
    EXPECT_EQ(bandsPresent(*eq), 0);
    FX_Module_SetFXParameters(h, FxType_GraphicEQ, gains({{"freq3", 0.01f}, {"freq8", 9.0f}}));
    EXPECT_EQ(bandsPresent(*eq), 0) << "0.01 dB is flat, and the eighth value is never applied";

    // A gain of 0.02 is just beyond the limit, so the band now gets an effect of its own, with
    // centre and width set by the wrapper and the gain taken from the record.
    FX_Module_SetFXParameters(h, FxType_GraphicEQ, gains({{"freq3", 0.02f}}));
    const aul_fxh band3 = eq->bandHandle(3);
    ASSERT_NE(band3, 0u);
    EXPECT_EQ(bandsPresent(*eq), 1);
    aul_fx_parameq p{};
    ASSERT_TRUE(aul_fx_get_parameters(band3, &p));
    EXPECT_EQ(p.center_hz, 600.0f);
    EXPECT_EQ(p.bandwidth_semitones, 12.0f);
    EXPECT_EQ(p.gain_db, 0.02f);

    // A cut is a band too, and an existing band is updated in place.
    FX_Module_SetFXParameters(h, FxType_GraphicEQ, gains({{"freq3", -6.0f}, {"freq7", 3.0f}}));
    // The same handle as before: the gain went from 0.02 to -6 without taking the band off the
    // channel. The limit is applied to the size of the gain, whatever its sign.
    EXPECT_EQ(eq->bandHandle(3), band3);
    ASSERT_TRUE(aul_fx_get_parameters(band3, &p));
    EXPECT_EQ(p.gain_db, -6.0f);
    ASSERT_NE(eq->bandHandle(7), 0u);
    ASSERT_TRUE(aul_fx_get_parameters(eq->bandHandle(7), &p));
    EXPECT_EQ(p.center_hz, 16000.0f);
    // The top band is narrower than the third one, 9 semitones against 12, so the width depends on
    // the band.
    EXPECT_EQ(p.bandwidth_semitones, 9.0f);

    // freq3 is left out and so falls back to 0, which removes the third band while the seventh
    // stays.
    FX_Module_SetFXParameters(h, FxType_GraphicEQ, gains({{"freq7", 3.0f}}));
    EXPECT_EQ(eq->bandHandle(3), 0u);
    EXPECT_FALSE(aul_fx_get_parameters(band3, &p)) << "the flat band's effect left the channel";

    // Fetched before the removal, because the wrapper that could be asked for it is no longer
    // found afterwards.
    const aul_fxh band7 = eq->bandHandle(7);
    FX_Module_RemoveChannelFX(mixer_, h, FxType_GraphicEQ);
    EXPECT_EQ(FX_Module_GetGraphicEQ(h), nullptr);
    EXPECT_FALSE(aul_fx_get_parameters(band7, &p));
}

TEST_F(GraphicEQTest, ParametersOutsideStartAndRemoveChangeNothing)
{
    FXwrp_GraphicEQ_Class eq;
    // The equaliser has no channel yet, so the values are dropped. After StartFX they are passed
    // again; a caller has to start first and set the parameters second.
    eq.SetFX_Parameters(gains({{"freq1", 5.0f}}));
    EXPECT_EQ(bandsPresent(eq), 0);
    eq.StartFX(mixer_, 10);
    eq.SetFX_Parameters(gains({{"freq1", 5.0f}}));
    EXPECT_EQ(bandsPresent(eq), 1);
    eq.RemoveFX();
    EXPECT_EQ(bandsPresent(eq), 0);
    EXPECT_EQ(eq.channel(), 0u);
    // RemoveFX has cleared the channel, so the object is back in the state it had before StartFX
    // and takes no bands until it is started again.
    eq.SetFX_Parameters(gains({{"freq2", 5.0f}}));
    EXPECT_EQ(bandsPresent(eq), 0);
}

TEST_F(GraphicEQTest, HandlesCountUpAndUnknownTypesMakeNothing)
{
    const aul_fxh first = FX_Module_SetChannelFX(mixer_, FxType_GraphicEQ, 10);
    const aul_fxh second = FX_Module_SetChannelFX(mixer_, FxType_GraphicEQ, 10);
    EXPECT_NE(first, 0u);
    // Two equalisers may share a channel and a priority. They are told apart by their handles,
    // which are handed out in sequence.
    EXPECT_EQ(second, first + 1);
    FX_Module_RemoveChannelFX(mixer_, first, FxType_GraphicEQ);
    FX_Module_RemoveChannelFX(mixer_, second, FxType_GraphicEQ);

    // Covers one type below the range and one above it. Creating gives 0, and the other two calls
    // must come back without effect, although `first` has already been removed.
    for (const int32_t type : {-1, 8}) {
        EXPECT_EQ(FX_Module_SetChannelFX(mixer_, type, 10), 0u) << type;
        FX_Module_SetFXParameters(first, type, gains({}));
        FX_Module_RemoveChannelFX(mixer_, first, type);
    }
    // The layer's own effects get the layer's handles.
    const aul_fxh echo = FX_Module_SetChannelFX(mixer_, FxType_Echo, 10);
    ASSERT_NE(echo, 0u);
    FX_ParameterRecord r;
    FX_GenerateStruct(r, FxType_Echo, documentWith(FxType_Echo, {{"fLeftDelay", 700.0f}}));
    FX_Module_SetFXParameters(echo, FxType_Echo, r);
    aul_fx_echo e{};
    // The handle is passed to the layer directly, which would not work with a handle that the
    // module had numbered itself.
    ASSERT_TRUE(aul_fx_get_parameters(echo, &e));
    EXPECT_EQ(e.left_delay_ms, 700.0f);
    FX_Module_RemoveChannelFX(mixer_, echo, FxType_Echo);
    EXPECT_FALSE(aul_fx_get_parameters(echo, &e));
}

} // namespace
