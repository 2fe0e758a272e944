// A project whose recorder records from the virtual capture device, which plays a 1 kHz tone at half of
// full scale: the audio layer is opened once per suite, and each test gets fresh engine data, settings
// and position timer, a new project with its second voice channel selected, and a probe on what passes
// the recorder. Whatever is still recording is stopped at the end, and the probes are taken back.
#pragma once

#include "BusProbe.h"
#include "ProjectTestBed.h"

#include "bus/MsgParametersClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

class ProjectFile_Class;
class Recorder_Class;

namespace testing_core {

class RecorderTestBed : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    void SetUp() override;
    void TearDown() override;
    // Settings a suite wants other than the defaults, in force before the project is made.
    virtual void adjustSettings() {}

    MsgParametersClass send(int32_t msg, MsgParametersClass p = {});
    void select(double voiceChannelID);

    ProjectTestBed bed;
    std::shared_ptr<ProjectFile_Class> project;
    std::shared_ptr<Recorder_Class> recorder;
    // At 85: what the recorder lets through, with its replies, before the channels see it.
    std::unique_ptr<BusProbe> passed;
};

} // namespace testing_core
