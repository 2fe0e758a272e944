// An effect chain: its effects, each with an ID, an on/off switch and a priority, put on one audio-layer
// channel (the chain's stream, the channel's input mixer), plus a pan and a volume applied to that
// stream. The table's order is storage order only; priorities decide the order in which the layer
// runs the effects (higher first), and are renumbered 10, 20, 30 ... after every priority change and
// every load, so that moves of +-11 always pass exactly one neighbour. UI thread only.
#pragma once

#include "aul.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class FX_Data_Class;
class ProjectLoadReport;

class FX_Chain_Class {
public:
    // Priorities at or above this are never renumbered.
    static constexpr int32_t FixedPriorityFrom = 100000000;

    // Takes its ID from the program-wide counter.
    FX_Chain_Class();

    double ClassID() const { return classID_; }
    // For a container that reads two chains stored under one ID.
    void SetClassID(double id) { classID_ = id; }

    // Appends an entry with a new ID (the result); no renumbering. The effect is not put on the stream
    // here: the channel restarts its container around every structural change.
    double AddFX(int32_t priority, bool enabled, std::shared_ptr<FX_Data_Class> effect);
    // The last entry takes the removed one's place. The effect is not taken off the stream here.
    void RemoveFX(double ID);
    void SetFX_Status(double ID, bool enabled);
    // False for an ID the chain does not hold.
    bool GetFx_Status(double ID) const;
    // Reads the entry at a table index, 0 to FX_TotalN; False (outputs untouched) outside it.
    bool GetFxClass_by_Index(int32_t index, double &ID, bool &enabled, int32_t &priority,
                             std::shared_ptr<FX_Data_Class> &effect) const;
    // An ID the chain does not hold: False, outputs untouched.
    bool GetFxClass_by_ID(double ID, bool &enabled, int32_t &priority, std::shared_ptr<FX_Data_Class> &effect) const;
    // Sets the entry's priority, then renumbers all of them. Unknown ID: nothing.
    void ChangeFX_Priority(double ID, int32_t NewPriority);
    // Number of entries - 1 (-1 when empty).
    int32_t FX_TotalN() const { return static_cast<int32_t>(entries_.size()) - 1; }

    // The `FX_Chain_Class` document.
    QString GetXMLData() const;
    // Fills this chain (meant to be fresh: its table is replaced) from its document. Wrong master tag:
    // False, no message, nothing changes. Items whose stored ID is -1 (without AssignNewIDs) or whose
    // effect document does not load are dropped; the rest load and are renumbered. Pan and volume are
    // stored, not applied. With a report (a project being loaded), what is not read as it stood is
    // noted there.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, ProjectLoadReport *report = nullptr);

    // Percent; setting applies to the stream when there is one (pan -100..100, volume 0..100).
    int32_t pan() const { return pan_; }
    void setPan(int32_t panPercent);
    int32_t volume() const { return volume_; }
    void setVolume(int32_t volumePercent);

    // Puts the entry's effect on the stream (off first, so never twice) with the entry's priority and
    // current document. Unknown ID: nothing.
    void AddFxToStream(double ID);
    // Takes the entry's effect off the stream. Unknown ID or not on the stream: nothing.
    void RemoveFxFromStream(double ID);
    // Passes the entry's current document to its running effect, without taking it off (no click, and
    // echo and reverb keep their tails). Not on the stream: nothing.
    void UpdateFX_Pars_onStream(double ID);

    // The effect handle of an entry: non-zero exactly while its effect is on the stream. 0 for an ID
    // the chain does not hold.
    aul_fxh effectHandle(double ID) const;

    // The audio-layer channel the effects go on; 0 when made. Kept across a container stop, so pan and
    // volume set while stopped still reach it.
    aul_handle wStreamHandle = 0;

private:
    struct Entry {
        double ID = 0;
        int32_t priority = 0;
        std::shared_ptr<FX_Data_Class> effect;
        aul_fxh fxHandle = 0;
        bool enabled = false;
    };

    int32_t FindIndexByID(double ID) const;
    void RenumberPriorities();

    double classID_ = 0;
    int32_t pan_ = 0;
    int32_t volume_ = 100;
    std::vector<Entry> entries_;
};
