// The effect types, their parameter table and what is built from it: the effect document
// (`Fx_Data_Class`, also the whole content of a preset file) with every parameter at its default, the
// packed parameter record the audio layer's effects take, and the three procedures that put an effect
// on an audio-layer channel, pass it parameters and take it off again. The graphic equaliser is the
// program's own (seven parametric bands, FXwrp_GraphicEQ_Class); the procedures here hide that
// difference behind one effect handle, so a chain never needs to know which kind it holds.
// UI thread only: the layer applies the effects on its own threads, nothing here runs there.
#pragma once

#include "aul.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

class FXwrp_GraphicEQ_Class;

// The program's own type numbers; documents store the name, never the number. -1 is "no type".
constexpr int32_t FxType_Unknown = -1;
constexpr int32_t FxType_Chorus = 0;
constexpr int32_t FxType_Compressor = 1;
constexpr int32_t FxType_Distortion = 2;
constexpr int32_t FxType_Echo = 3;
constexpr int32_t FxType_Flanger = 4;
constexpr int32_t FxType_GraphicEQ = 5;
constexpr int32_t FxType_ParametricEQ = 6;
constexpr int32_t FxType_Reverb = 7;

// The table holds 21 texts indexed by type number, of which 0 to 7 are filled: each the type's
// parameter rows joined with CR LF, 11 comma-separated columns a row (storage type, treat-as type,
// field name, caption, minimum, maximum, default, unit, shown, small step, large step), blanks around
// a column insignificant. The effect setup window reads the same texts.
constexpr int FX_ParameterTableSize = 21;
constexpr int FX_ParameterColumns = 11;

// A parameter record: 4-byte little-endian fields in row order, no padding. The largest record (the
// graphic equaliser's eight singles) takes 32 bytes; the scratch is larger so that a malformed row can
// never write past it.
constexpr std::size_t FX_ParameterRecordBytes = 64;
struct FX_ParameterRecord {
    alignas(4) std::array<uint8_t, FX_ParameterRecordBytes> bytes{};
    const void *data() const { return bytes.data(); }
};

// Builds the parameter texts. Start-up calls it once, before any project exists; the texts never
// change afterwards. Every reader below builds them itself on first use, so calling it again (or
// late, in a test) is harmless.
void FX_Module_InitFxParameterTable();
const std::array<QString, FX_ParameterTableSize> &FX_Module_FxParameterTable();

// "Chorus" .. "Reverb" for 0 to 7; empty for any other number.
QString FX_Module_GetFxTypeName(int32_t FxType);
// The type whose name equals `name`, both trimmed of blanks and compared in lower case; -1 when none.
int32_t FX_Module_GetFxTypeByName(const QString &name);

// The `Fx_Data_Class` document of the type with every parameter (hidden ones included) at its
// default; for an unknown type a document holding only an empty `FxType`.
QString FX_Module_GetDefaultFxXML(int32_t FxType);

// Fills `record` (expected fresh and zeroed) with the parameter record of the type from an effect
// document; parameters missing from the document take their defaults. The document's master tag is
// stripped but not checked.
void FX_GenerateStruct(FX_ParameterRecord &record, int32_t FxType, const QString &XMLData);

// Puts an effect of the type on the channel with the given priority (higher runs first). Returns the
// effect handle, 0 when none was made (unknown type, or the layer refused). A graphic equaliser's
// handle is a number of this module's own, never 0.
aul_fxh FX_Module_SetChannelFX(aul_handle channel, int32_t FxType, int32_t priority);
// Takes the effect off the channel; a graphic equaliser also ends. Unknown type or handle: nothing.
void FX_Module_RemoveChannelFX(aul_handle channel, aul_fxh fxHandle, int32_t FxType);
// Passes a parameter record to the effect. Unknown type or handle: nothing.
void FX_Module_SetFXParameters(aul_fxh fxHandle, int32_t FxType, const FX_ParameterRecord &record);

// The live graphic equaliser behind a handle, nullptr when there is none; for inspection only, the
// object still belongs to the module.
FXwrp_GraphicEQ_Class *FX_Module_GetGraphicEQ(aul_fxh fxHandle);
