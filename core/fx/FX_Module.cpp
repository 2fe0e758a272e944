// The effect types, the parameter texts and everything built from them; the registry that gives each
// graphic equaliser its handle.
#include "fx/FX_Module.h"

#include "fx/FXwrp_GraphicEQ_Class.h"
#include "seams/UiSeams.h"
#include "util/UtilXmlText.h"
#include "vb/NumberText.h"
#include "vb/Rounding.h"
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <bit>
#include <cstring>
#include <map>
#include <memory>

// Turns one text table of parameter rows into effect documents and packed binary records, and
// routes each effect either to the audio layer or to the program's own graphic equaliser. `rowsOf`
// splits a type's rows; `FX_Module_GetDefaultFxXML` writes them out as a document, and
// `FX_GenerateStruct` walks the same rows to pack a document's values. A caller sets an effect on
// a channel, passes the record to the returned handle, and later removes it with the same type
// number. The shared state is the table, built once, and the registry that owns the live
// equalisers.
static_assert(std::endian::native == std::endian::little,
              "parameter records are little-endian; fields are copied as the host holds them");

namespace {

// The position is the type number, so this list, `kLayerType` and `kRows` must stay in the same
// order as the `FxType_` constants. Documents store these names: after a rename, stored effects of
// that type would read as `FxType_Unknown`.
const char *const kTypeNames[] = {"Chorus", "Compressor", "Distortion", "Echo",
                                  "Flanger", "Graphic EQ", "Parametric EQ", "Reverb"};
// Bounds every lookup by type here. It must not exceed `FX_ParameterTableSize`, because
// `parameterTable` writes one slot for each type.
constexpr int32_t kTypeCount = 8;

// The audio layer's effect of each program type; the graphic equaliser (5) is ours.
constexpr uint32_t kLayerType[kTypeCount] = {AUL_FX_CHORUS, AUL_FX_COMPRESSOR, AUL_FX_DISTORTION, AUL_FX_ECHO,
                                             AUL_FX_FLANGER, 0, AUL_FX_PARAMEQ, AUL_FX_REVERB};

// Rows as the setup window shows them. The field names are the element names of stored presets, packs
// and projects, misspellings included ("Frecuency"); the captions differ where the Windows program's
// did ("FeedBack" for chorus and flanger, "Feedback" for echo).
const char *const kRows[kTypeCount] = {
    // Chorus
    "float,int,fWetDryMix,Wet-Dry Mix,0,100,50,%,true,1,10\r\n"
    "float,int,fDepth,Depth,0,100,25,%,true,1,10\r\n"
    "float,int,fFeedback,FeedBack,-99,99,0,%,true,1,20\r\n"
    "float,int,fFrecuency,Frecuency,0,10,0,Hz,true,1,3\r\n"
    "int,int,fWaveform,Waveform,0,1,0,,true,0.2,0.5\r\n"
    "float,int,fDelay,Delay,0,20,0,ms,true,1,5\r\n"
    "int,int,fPhase,Phase,0,4,3,,true,1,2",
    // Compressor
    "float,int,fGain,Output Gain,-60,60,0,dB,true,1,6\r\n"
    "float,float,fAttack,Attack,0.01,500,0.2,ms,true,0.1,10\r\n"
    "float,int,fRelease,Release,50,3000,50,ms,true,1,40\r\n"
    "float,int,fThreshold,Threshold,-60,0,-10,dB,true,1,6\r\n"
    "float,int,fRatio,Ratio,1,100,10,:1,true,1,10\r\n"
    "float,int,fPreDelay,PreDelay,0,4,0,ms,false,1,2",
    // Distortion
    "float,int,fGain,Gain,-60,0,0,dB,true,1,6\r\n"
    "float,int,fEdge,Edge,0,100,50,%,true,1,20\r\n"
    "float,int,fPostEQCenterFrecuency,EQ Center Freq.,100,8000,4000,Hz,true,10,100\r\n"
    "float,int,fPostEQBandwidth,EQ Bandwidth,100,4000,100,Hz,true,10,100\r\n"
    "float,int,fPreLowpassCutoff,LowPass Freq.,100,8000,4000,Hz,true,10,100",
    // Echo
    "float,int,fWetDryMix,Wet-Dry Mix,0,100,50,%,true,1,10\r\n"
    "float,int,fFeedback,Feedback,0,100,0,%,true,1,10\r\n"
    "float,int,fLeftDelay,Left delay,1,2000,350,ms,true,10,40\r\n"
    "float,int,fRightDelay,Right delay,1,2000,350,ms,true,10,40\r\n"
    "bool,bool,lPanDelay,Pan swap,0,0,false,,true,1,20",
    // Flanger
    "float,int,fWetDryMix,Wet-Dry Mix,0,100,50,%,true,1,10\r\n"
    "float,int,fDepth,Depth,0,100,25,%,true,1,10\r\n"
    "float,int,fFeedback,FeedBack,-99,99,0,%,true,1,20\r\n"
    "float,int,fFrecuency,Frecuency,0,10,0,Hz,true,1,3\r\n"
    "int,int,fWaveform,Waveform,0,1,0,,true,0.2,0.5\r\n"
    "float,int,fDelay,Delay,0,4,0,ms,true,1,2\r\n"
    "int,int,fPhase,Phase,0,4,2,,true,1,2",
    // Graphic EQ: the eighth band is hidden, carried in documents and records, never applied.
    "float,int,freq1,80 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq2,200 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq3,600 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq4,2000 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq5,4600 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq6,8200 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq7,16000 Hz.,-15,15,0,dB,true,1,3\r\n"
    "float,int,freq8,--   Hz.,-15,15,0,dB,false,1,3",
    // Parametric EQ
    "float,int,fCenter,Center Freq.,80,16000,1000,Hz,true,2,100\r\n"
    "float,int,fBandwidth,Bandwidth,1,36,12,semitones,true,1,4\r\n"
    "float,int,fGain,Gain,-15,15,3,dB,true,1,3",
    // Reverb
    "float,int,finGain,In Gain,-96,0,0,dB,true,1,6\r\n"
    "float,int,fReverbMix,Mix,-96,0,-10,dB,true,1,6\r\n"
    "float,int,fReverbTime,Reverb time,1,3000,1000,ms,true,10,100\r\n"
    "float,float,fHighFreqRTRatio,High Freq Ratio,0.001,0.999,0.001,,true,0.01,0.1",
};

const std::array<QString, FX_ParameterTableSize> &parameterTable()
{
    // Built inside the first call and kept until exit, so the returned reference stays valid and
    // later calls cost no conversion.
    static const std::array<QString, FX_ParameterTableSize> table = [] {
        std::array<QString, FX_ParameterTableSize> t;
        for (int32_t type = 0; type < kTypeCount; ++type)
            t[type] = QString::fromUtf8(kRows[type]);
        return t;
    }();
    return table;
}

// The rows of a type, each split into trimmed columns. A row of the wrong width stays in the list as
// read; the callers report and skip it.
QList<QStringList> rowsOf(int32_t type)
{
    // Table slots 8 to 20 are empty texts. Splitting one would still give a single row of one
    // empty column, which callers would report as malformed, so the range is checked against the
    // eight filled types.
    QList<QStringList> rows;
    if (type < 0 || type >= kTypeCount)
        return rows;
    const QStringList lines = parameterTable()[type].split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        QStringList columns = line.split(QLatin1Char(','));
        for (QString &c : columns)
            c = Util_TrimBlanks(c).toString();
        rows.append(columns);
    }
    return rows;
}

// Positions within a row of the columns used here: storage type, field name and default.
enum { ColStorage = 0, ColField = 2, ColDefault = 6 };

// Default of a whole-number row. Text whose value does not convert to a 32-bit integer gives 0.
int32_t wholeDefault(const QString &text)
{
    return vb::CLng(vb::Val(text)).value_or(0);
}

// Handles of the live graphic equalisers. The registry is never destroyed: an equaliser still
// registered at exit would otherwise call into the audio layer after the layer's own statics are gone.
struct GraphicEQRegistry {
    // Owns the equalisers: erasing an entry destroys its object, while adding or erasing others
    // leaves its address unchanged.
    std::map<aul_fxh, std::unique_ptr<FXwrp_GraphicEQ_Class>> live;
    // The last handle given out; it is raised before use, so the first equaliser gets 1.
    aul_fxh counter = 0;
};

GraphicEQRegistry &registry()
{
    static GraphicEQRegistry *r = new GraphicEQRegistry;
    return *r;
}

// True only for types with a usable `kLayerType` entry. The range test makes it a sufficient guard
// for indexing that table, and the 0 at index 5 is never passed to the layer.
bool isLayerType(int32_t type)
{
    return type >= 0 && type < kTypeCount && type != FxType_GraphicEQ;
}

} // namespace

void FX_Module_InitFxParameterTable()
{
    parameterTable();
}

const std::array<QString, FX_ParameterTableSize> &FX_Module_FxParameterTable()
{
    return parameterTable();
}

QString FX_Module_GetFxTypeName(int32_t FxType)
{
    if (FxType < 0 || FxType >= kTypeCount)
        return QString();
    return QString::fromUtf8(kTypeNames[FxType]);
}

int32_t FX_Module_GetFxTypeByName(const QString &name)
{
    // " graphic eq " therefore finds type 5. An empty name matches nothing, as no type has an
    // empty name.
    const QString wanted = Util_TrimBlanks(name).toString().toLower();
    for (int32_t type = 0; type < kTypeCount; ++type) {
        if (QString::fromUtf8(kTypeNames[type]).toLower() == wanted)
            return type;
    }
    return FxType_Unknown;
}

QString FX_Module_GetDefaultFxXML(int32_t FxType)
{
    UTIL_XMLWrite writer;
    writer.SetMasterTag(QStringLiteral("Fx_Data_Class"));
    writer.Add_Element(QStringLiteral("FxType"), FX_Module_GetFxTypeName(FxType));
    for (const QStringList &row : rowsOf(FxType)) {
        if (row.size() != FX_ParameterColumns) {
            corvanta::MsgBox(QStringLiteral("Invalid number of parameters in: \r\n") + row.join(QLatin1Char(',')));
            continue;
        }
        const QString storage = row[ColStorage].toLower();
        const QString &field = row[ColField];
        const QString &def = row[ColDefault];
        // The storage column picks the written form, not the treat-as column beside it: chorus
        // depth is "float,int" and is written as the single 25. The casts matter because they
        // select the overload of `Add_Element`.
        if (storage == QLatin1String("float"))
            writer.Add_Element(field, static_cast<float>(vb::Val(def)));
        else if (storage == QLatin1String("int"))
            writer.Add_Element(field, wholeDefault(def));
        else if (storage == QLatin1String("bool"))
            writer.Add_Element(field, def.toLower() == QLatin1String("true"));
        else
            corvanta::MsgBox(QStringLiteral("Invalid type: ") + row[ColStorage]);
    }
    return writer.GetXMLString();
}

// The rows, not the document, fix the layout, so the order of elements in the document is
// irrelevant. Echo gives four singles at offsets 0, 4, 8 and 12 and the pan switch at 16, 20 bytes
// in all.
void FX_GenerateStruct(FX_ParameterRecord &record, int32_t FxType, const QString &XMLData)
{
    UTIL_XMLRead reader;
    reader.SetXMLString(XMLData);
    reader.SetHasMasterTag(true);

    std::size_t offset = 0;
    for (const QStringList &row : rowsOf(FxType)) {
        if (row.size() != FX_ParameterColumns) {
            corvanta::MsgBox(QStringLiteral("FX_Module::FX_GenerateStruct\r\nInvalid number of parameters in: \r\n") +
                             row.join(QLatin1Char(',')));
            continue;
        }
        // With 64 bytes, the last field that fits starts at offset 60; at 64 the loop ends and
        // further rows are ignored.
        if (offset + 4 > record.bytes.size())
            break;
        const QString storage = row[ColStorage].toLower();
        const QString &field = row[ColField];
        const QString &def = row[ColDefault];
        uint8_t *p = record.bytes.data() + offset;
        if (storage == QLatin1String("float")) {
            float value = 0;
            reader.ReadElement(field, value, static_cast<float>(vb::Val(def)));
            // Copied bytewise because the record is a plain byte array holding both singles and
            // integers.
            std::memcpy(p, &value, 4);
        } else if (storage == QLatin1String("int")) {
            // The reader rounds a fractional value half to even, as the Windows program's CLng did.
            int32_t value = 0;
            reader.ReadElement(field, value, wholeDefault(def));
            std::memcpy(p, &value, 4);
        } else if (storage == QLatin1String("bool")) {
            bool value = false;
            reader.ReadElement(field, value, def.toLower() == QLatin1String("true"));
            const int32_t word = value ? -1 : 0; // the Windows program's True
            std::memcpy(p, &word, 4);
        } else {
            corvanta::MsgBox(QStringLiteral("FX_Module::FX_GenerateStruct\r\nInvalid type: ") + row[ColStorage]);
            continue;
        }
        // Reached only after a field was written, so the fields stay packed without gaps.
        offset += 4;
    }
}

// Layer handles and equaliser handles are numbered independently and may coincide. Only the type
// tells them apart, so the later calls must be given the type used here.
aul_fxh FX_Module_SetChannelFX(aul_handle channel, int32_t FxType, int32_t priority)
{
    if (isLayerType(FxType))
        return aul_fx_set(channel, kLayerType[FxType], priority);
    if (FxType != FxType_GraphicEQ)
        return 0;
    GraphicEQRegistry &r = registry();
    if (++r.counter == 0) // the handle is never 0, even after the counter wraps
        ++r.counter;
    auto eq = std::make_unique<FXwrp_GraphicEQ_Class>();
    // This only remembers the channel and priority. The equaliser has a handle at once but changes
    // no sound until `FX_Module_SetFXParameters` brings gains that are not flat.
    eq->StartFX(channel, priority);
    r.live[r.counter] = std::move(eq);
    return r.counter;
}

void FX_Module_RemoveChannelFX(aul_handle channel, aul_fxh fxHandle, int32_t FxType)
{
    if (isLayerType(FxType)) {
        aul_fx_remove(channel, fxHandle);
        return;
    }
    if (FxType != FxType_GraphicEQ)
        return;
    GraphicEQRegistry &r = registry();
    const auto it = r.live.find(fxHandle);
    if (it == r.live.end())
        return;
    // The bands come off the channel remembered by `StartFX`; the `channel` argument serves layer
    // effects only. The destructor run by the erase calls `RemoveFX` again, which does nothing
    // once the channel is forgotten.
    it->second->RemoveFX();
    r.live.erase(it);
}

// The record must have been built for the same type, since it carries no type mark of its own. The
// equaliser copies its gains out, so the record may be discarded afterwards.
void FX_Module_SetFXParameters(aul_fxh fxHandle, int32_t FxType, const FX_ParameterRecord &record)
{
    if (isLayerType(FxType)) {
        aul_fx_set_parameters(fxHandle, record.data());
        return;
    }
    if (FxType != FxType_GraphicEQ)
        return;
    if (FXwrp_GraphicEQ_Class *eq = FX_Module_GetGraphicEQ(fxHandle))
        eq->SetFX_Parameters(record);
}

// The pointer is valid until `FX_Module_RemoveChannelFX` is called for this handle. A layer
// effect's handle must not be passed, as it could match an unrelated equaliser's number.
FXwrp_GraphicEQ_Class *FX_Module_GetGraphicEQ(aul_fxh fxHandle)
{
    GraphicEQRegistry &r = registry();
    const auto it = r.live.find(fxHandle);
    return it == r.live.end() ? nullptr : it->second.get();
}
