// A channel's effect container, between its input and output mixers: the chains, keyed by ID in the
// order they were added, and the wiring. FX_Start adds the input mixer to the output mixer and puts
// every enabled effect of the chain on the input mixer; FX_Stop undoes both. The channel brackets every
// change of the chains' contents, switches and priorities with FX_Stop and FX_Start; parameters, pan
// and volume go to the running chain.
//
// The program makes exactly one chain per channel and the layer has no stream copy to feed several, so
// only the first chain is wired; further chains (only a document written elsewhere can hold them) are
// kept and saved back but not heard. Without any chain the input still reaches the output, without
// effects, rather than silencing the channel; and a document without chains does not load.
// UI thread only.
#pragma once

#include "aul.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class FX_Chain_Class;
class ProjectLoadReport;

class FX_ChainContainer_Class {
public:
    static constexpr int32_t NotStarted = INT32_MIN;

    // Takes its ID from the program-wide counter; not started, no chain.
    FX_ChainContainer_Class();
    // Stops (effects off, input out of the output mixer).
    ~FX_ChainContainer_Class();
    FX_ChainContainer_Class(const FX_ChainContainer_Class &) = delete;
    FX_ChainContainer_Class &operator=(const FX_ChainContainer_Class &) = delete;

    double ClassID() const { return classID_; }

    // The `FX_ChainList` document (chains counted from 1).
    QString GetXMLData() const;
    // Replaces the chains from a document and starts again. False, with the container as it was
    // (chains, wiring and effects), for another master tag or a document from which no chain loads.
    // With a report (a project being loaded), what is not read as it stood is noted there.
    bool LoadXMLData(const QString &XMLData, bool AssignNewIDs, ProjectLoadReport *report = nullptr);

    int32_t TotalChannels() const { return static_cast<int32_t>(chains_.size()); }
    // A new empty chain, added last; its ID is the result.
    double AddChannel();
    // The chain leaves the container; its effects are not taken off here (stop first).
    void RemoveChannel(double chainID);
    // nullptr for an ID the container does not hold.
    std::shared_ptr<FX_Chain_Class> Get_FXChainObj_by_ID(double chainID) const;
    // Position from 1; nullptr outside 1..TotalChannels.
    std::shared_ptr<FX_Chain_Class> Get_FXChainObj_by_Index(int32_t index) const;

    // Stops, then wires the input into the output mixer and puts the first chain's enabled effects on
    // the input mixer, each with its own priority; that chain's pan and volume become 0 and 100.
    void FX_Start();
    // Not started: nothing. Otherwise every effect of every chain off, the input out of the output.
    void FX_Stop();

    // The number of chains the last FX_Start found, NotStarted when stopped.
    int32_t startedChainCount() const { return startedChains_; }

    // The channel's mixers, set by the channel before the first FX_Start.
    aul_handle BassInStream_Handle = 0;
    aul_handle BassOutStream_Handle = 0;

private:
    double classID_ = 0;
    std::vector<std::shared_ptr<FX_Chain_Class>> chains_;
    int32_t startedChains_ = NotStarted;
};
