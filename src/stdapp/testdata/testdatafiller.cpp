/*
 * Writes a planned number of generated records through the database's tables inside one bulk
 * write. Persons and organisations go first, because positions, notes and letters need the ids
 * those inserts return. Every insert runs through Filler::add, which fills in missing columns,
 * keeps the counts and reports progress; a refused record is counted and the fill goes on. An
 * answer of false from the progress callback sets the aborted flag that each loop tests, after
 * which the final commit still runs.
 */
#include "stdapp/testdata/testdatafiller.h"

#include <algorithm>
#include <exception>

#include "stdapp/testdata/testdatagenerator.h"
#include "vexa/core/logger.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/bulkwrite.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/table.h"

namespace stdapp::testdata {

using vexa::persistence::Condition;
using vexa::persistence::Table;

namespace {

class Filler {
public:
    Filler(vexa::persistence::Database& db, int count, const FillProgress& progress)
        : db_(db), generator_(count), progress_(progress) {}

    FillResult run() {
        const FillPlan& plan = generator_.plan();
        total_ = plan.total();
        // The country is found or added before the bulk write starts, so the land id in the
        // addresses does not hang on one of its batches.
        const std::int64_t land = netherlands();
        // Thousands of records, each committing on its own, would spend
        // nearly all their time in the commits' synchronous disk writes.
        vexa::persistence::BulkWrite bulk(db_);
        Table& persons = db_.getTableByName("Persoon");
        Table& organisations = db_.getTableByName("Instantie");

        std::vector<std::pair<std::int64_t, std::string>> personIds, organisationIds;
        for (int i = 0; i < plan.persons && !result_.aborted; ++i) {
            Values v = generator_.person(land);
            // The name is kept beside the id because a position stores both names as text next to
            // the two ids.
            std::string name = v["naam_volledig_informeel"].asText();
            if (std::int64_t id = add(persons, v, _I("Persons"))) personIds.emplace_back(id, name);
        }
        for (int i = 0; i < plan.organisations && !result_.aborted; ++i) {
            Values v = generator_.organisation(land);
            std::string name = v["naam"].asText();
            if (std::int64_t id = add(organisations, v, _I("Organisations"))) organisationIds.emplace_back(id, name);
        }
        // These records point at persons and organisations, and the index calculations below take
        // a remainder by the size of each list, so neither may be empty. When one is, the three
        // loops are skipped and the number done stays below the total.
        if (!personIds.empty() && !organisationIds.empty()) {
            Table& positions = db_.getTableByName("Functie");
            for (int i = 0; i < plan.positions && !result_.aborted; ++i) {
                const auto& [personId, personName] = personIds[i % personIds.size()];
                // With 10 persons and 3 organisations, i = 4 links person 4 to organisation 28 % 3
                // = 1.
                const auto& [orgId, orgName] = organisationIds[(i * 7) % organisationIds.size()];
                add(positions, generator_.position(personId, personName, orgId, orgName), _I("Positions"));
            }
            Table& notes = db_.getTableByName("Notitie");
            for (int i = 0; i < plan.notes && !result_.aborted; ++i) {
                // Even turns give the note to a person, odd turns to an organisation; the -1 on
                // the other side makes the generator leave that column out.
                const bool forPerson = i % 2 == 0;
                add(notes,
                    generator_.note(forPerson ? personIds[i % personIds.size()].first : -1,
                                    forPerson ? -1 : organisationIds[i % organisationIds.size()].first),
                    _I("Notes"));
            }
            Table& letters = db_.getTableByName("Correspondentie");
            for (int i = 0; i < plan.correspondence && !result_.aborted; ++i) {
                const auto& [orgId, orgName] = organisationIds[(i * 3) % organisationIds.size()];
                add(letters, generator_.correspondence(-1, orgId, orgName), _I("Correspondence"));
            }
        }
        try {
            // Stores what the last batch still holds, after an abort too. If that fails, its
            // records move from written to failed before the result is returned.
            bulk.commit();
        } catch (const vexa::persistence::BulkCommitError& e) {
            vexa::debug("Test data: the last batch was lost", e.what());
            takeBackLost(e.lostRecords());
        }
        return result_;
    }

private:
    // The country of every generated address, added when missing.
    std::int64_t netherlands() {
        Table& countries = db_.getTableByName("Land");
        auto ids = countries.getIdList({Condition::equals("Land", "landnaam", "Nederland")});
        if (!ids.empty()) return ids.front();
        Values v;
        v["landnaam"] = "Nederland";
        v["landnaam_officieel"] = "Koninkrijk der Nederlanden";
        v["landcode"] = "NL";
        v["tel_landnummer"] = "31";
        v["postcodeformat"] = "9999 AA";
        // Not counted, as the plan's total leaves the country out. If the table refuses it the id
        // is 0, and the generator then leaves the land columns out of the addresses.
        return add(countries, v, _I("Countries"), false);
    }

    // Adds one record, completing the columns the generator leaves out with
    // their types' defaults; answers its id, or 0 when the table refused it.
    std::int64_t add(Table& table, Values values, const std::string& what, bool counts = true) {
        for (const std::string& column : table.getColumnNames())
            if (!values.contains(column)) values[column] = table.getColumnType(column)->defaultValue();
        std::int64_t id = 0;
        try {
            id = table.addObject(values)->getId();
            if (counts) ++result_.written;
        } catch (const vexa::persistence::BulkCommitError& e) {
            // This record closed a batch that could not be stored: the
            // batch's earlier records, counted as written, are gone too.
            vexa::debug("Test data: a batch was lost", table.getName(), e.what());
            // If lostRecords() is 50, this record is one of them and was never counted as written:
            // it adds one to failed, and the other 49 move over from written.
            if (counts) {
                ++result_.failed;
                if (e.lostRecords() > 0) takeBackLost(e.lostRecords() - 1);
            }
        } catch (const std::exception& e) {
            if (counts) ++result_.failed;
            vexa::debug("Test data: record refused", table.getName(), e.what());
        }
        // An empty callback tests false, so a fill without one runs to the end. Refused records
        // count as done, so the progress moves on for them too.
        if (counts && progress_ &&
            !progress_(result_.written + result_.failed, total_, what)) {
            result_.aborted = true;
        }
        return id;
    }

    // Records counted as written that a lost batch took with it.
    void takeBackLost(std::size_t lost) {
        // Capped at written, so that count cannot drop below zero. Moving the same n from one
        // count to the other keeps their sum, so the reported progress does not run backwards.
        const int n = std::min(static_cast<int>(lost), result_.written);
        result_.written -= n;
        result_.failed += n;
    }

    vexa::persistence::Database& db_;
    TestDataGenerator generator_;
    // Held by reference: the callback must outlive the Filler. In fillTestData it does, as the
    // Filler is a temporary there.
    const FillProgress& progress_;
    FillResult result_;
    int total_ = 0;
};

}  // namespace

FillResult fillTestData(vexa::persistence::Database& database, int count, const FillProgress& progress) {
    vexa::debug("Filling the database with test data, count", count);
    FillResult result = Filler(database, count, progress).run();
    vexa::debug("Test data written", result.written, "refused", result.failed);
    return result;
}

}  // namespace stdapp::testdata
