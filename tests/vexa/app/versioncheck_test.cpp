/*
 * Checks from a table of version pairs whether a program may work with a database of a given
 * version. The answer is false only if the first three parts, compared as numbers from left to
 * right, put the database ahead of the program. Text that does not give three numbers passes.
 */
#include <gtest/gtest.h>

#include "vexa/app/versioncheck.h"

using vexa::app::databaseVersionIsOk;

struct VersionCase {
    const char* database;
    const char* program;
    bool ok;
};

class DatabaseVersionIsOk : public testing::TestWithParam<VersionCase> {};

TEST_P(DatabaseVersionIsOk, ComparesTheFirstThreeParts) {
    const VersionCase& c = GetParam();
    // The database version goes first and the program version second; swapping them would turn the
    // answer round for unequal versions. The streamed pair names the failing row.
    EXPECT_EQ(databaseVersionIsOk(c.database, c.program), c.ok) << c.database << " vs " << c.program;
}

// The first part that differs decides. For 3.0.100 against 3.1.50 the second parts give 0 < 1, so
// the result is true although 100 is greater than 50.
INSTANTIATE_TEST_SUITE_P(Table, DatabaseVersionIsOk,
                         testing::Values(VersionCase{"3.0.2620", "3.0.2620", true},   // equal
                                         VersionCase{"3.1.0", "3.0.2620", false},     // newer database
                                         VersionCase{"2.9.100", "3.0.2620", true},    // older: conversion
                                         VersionCase{"3.0.100", "3.1.50", true},      // second part decides
                                         VersionCase{"3.0.2621", "3.0.2620", false},  // newer build
                                         VersionCase{"4.0.0", "3.9.9999", false},
                                         VersionCase{"0.0.0000", "3.0.2620", true},   // never recorded
                                         VersionCase{"abc", "3.0.2620", true},        // not a version
                                         VersionCase{"3.0", "3.0.2620", true},        // two parts only
                                         VersionCase{"3.x.1", "3.0.2620", true},      // a part not a number
                                         VersionCase{"", "3.0.2620", true},
                                         VersionCase{"3.0.2620.9", "3.0.2620", true},  // fourth part ignored
                                         VersionCase{"3.0.2620.x", "3.0.2620", true}));
