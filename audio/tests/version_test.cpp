/*
 * Checks the version's high half before any aul_init.
 */
#include <gtest/gtest.h>

#include <thread>

#include "aul.h"

TEST(AudioVersion, ReportsCompatibilityLevelWithoutInit) {
    // The low 16 bits may hold anything.
    EXPECT_EQ(aul_get_version() >> 16, 0x0204u);
}
