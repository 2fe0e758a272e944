// XDG_RUNTIME_DIR pointed at a folder of the test program's own for its whole run. Code under test that
// makes lock files there (a program's instance lock) would otherwise leave them in the session's own
// runtime folder, beside those of the programs the developer is running. Including this header in a
// test program registers it; tests that need another runtime folder still set one with
// ScopedEnvironment, which puts this one back afterwards.
#pragma once

#include "ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace testing_fixtures {

class PrivateRuntimeFolder final : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid()) << "no temporary folder to serve as XDG_RUNTIME_DIR";
        variable_ = std::make_unique<ScopedEnvironment>("XDG_RUNTIME_DIR", QFile::encodeName(folder_->path()).constData());
    }
    void TearDown() override
    {
        variable_.reset();
        folder_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<ScopedEnvironment> variable_;
};

inline ::testing::Environment *const privateRuntimeFolder = ::testing::AddGlobalTestEnvironment(new PrivateRuntimeFolder);

} // namespace testing_fixtures
