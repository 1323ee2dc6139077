// Generated relations for trying the program out and for measuring it: Dutch
// persons with believable names, addresses, postcodes and telephone numbers,
// organisations, the positions linking them, notes and correspondence.
//
// The generator only makes program values (column name -> value); writing
// them goes through the tables like any other record. The same count always
// gives the same data: the random source is seeded with the count and its
// arithmetic is our own, so no library's distributions change the result.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vexa/core/value.h"

namespace stdapp::testdata {

using Values = std::map<std::string, vexa::Value>;

// A small, fast, fully specified random source (splitmix64).
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A whole number from 0 to n - 1 (n > 0).
    std::uint64_t below(std::uint64_t n);
    // True with the given chance in percent.
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    template <typename T>
    const T& pick(const std::vector<T>& from) {
        return from[below(from.size())];
    }

private:
    std::uint64_t state_;
};

// How many records of each kind a fill with `count` makes.
struct FillPlan {
    int persons = 0;
    int organisations = 0;
    int positions = 0;
    int notes = 0;
    int correspondence = 0;

    static FillPlan forCount(int count);
    int total() const { return persons + organisations + positions + notes + correspondence; }
};

// A town with its postcode range and area code.
struct Town {
    std::string name;
    int postcodeFrom;  // four digits
    int postcodeTo;
    std::string areaCode;  // "020"
};

class TestDataGenerator {
public:
    explicit TestDataGenerator(int count);

    const FillPlan& plan() const { return plan_; }

    // Program values of the columns a person, organisation ... record gets;
    // relation columns hold ids that the caller passes in (ids of records it
    // already wrote). `landId` is the id of the Netherlands, or -1.
    Values person(std::int64_t landId);
    Values organisation(std::int64_t landId);
    Values position(std::int64_t personId, const std::string& personName, std::int64_t organisationId,
                    const std::string& organisationName);
    Values note(std::int64_t personId, std::int64_t organisationId);
    Values correspondence(std::int64_t personId, std::int64_t organisationId, const std::string& name);

    // Pieces, exposed for tests.
    std::string postcode(const Town& town);
    std::string telephone(const Town& town);
    std::string mobile();
    std::string date(int fromYear, int toYear);
    static const std::vector<Town>& towns();

private:
    FillPlan plan_;
    RandomSource random_;
};

}  // namespace stdapp::testdata
