// The database the benchmark suite measures: the program's own schema (the
// staged xml/database.xml, read as the program reads it) on the test
// server, filled once per run with 100,000 persons made by the test data
// generator and written through the tables in bulk writes, exactly as
// `-fill` writes them. Next to the program's side (workstation A, an
// initialised Database) it holds the direct side: a plain connection of
// the Firebird layer, on which the benchmarks run hand-written SQL that
// does the same work.
//
// Made on first use (the fill takes a while, see fillSeconds) and dropped
// when the process ends. Needs the environment of
// `eval "$(scripts/firebird-server.sh)"`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "benchsupport.h"
#include "vexa/core/value.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"

namespace tessivo::bench {

// A table's model as the main window makes it at start-up: the five system
// collections ("default" first), each over the whole table. It also counts
// the time the table's changes spend in it (the collections taking them in)
// and keeps the ids that other workstations' changes brought.
class ProgramModel : public vexa::model::Model {
public:
    explicit ProgramModel(vexa::persistence::Table& table);

    vexa::model::Collection& defaultCollection() const { return *getCollectionByName("default"); }

    double hookSeconds = 0;
    std::vector<std::int64_t> changedIds;

    void onAddObject(std::int64_t id) override;
    void onUpdateObject(std::int64_t id) override;
    void onDBChanged(const std::vector<std::int64_t>& ids) override;
};

class ProgramDatabase {
public:
    static constexpr int kPersons = 100000;

    // The run's database, filled on the first call.
    static ProgramDatabase& get();

    const BenchDatabase& location() const { return location_; }
    // The schema description's database element, as the start-up hands it
    // to the Database.
    pugi::xml_node databaseElement() const { return databaseElement_; }
    // Workstation A: connected, initialised, its change listener running.
    vexa::persistence::Database& program() { return *program_; }
    vexa::persistence::Table& persons() { return program_->getTableByName("Persoon"); }
    // Workstation A's model of "Persoon" (made on first use: five id
    // queries over the whole table).
    ProgramModel& personsModel();
    // The direct side's connection.
    vexa::fb::Attachment& direct() { return direct_; }

    // Another workstation on the same database, initialised as the program
    // starts it.
    std::unique_ptr<vexa::persistence::Database> openWorkstation(const std::string& computerName) const;

    // How long the fill took and how many records it wrote.
    double fillSeconds() const { return fillSeconds_; }
    int filledRecords() const { return filledRecords_; }

    // The person columns in registry order, for the direct side's SQL.
    const std::vector<std::string>& personColumns() { return persons().getColumnNames(); }
    // "achternaam, voornaam, ..." of personColumns().
    std::string personColumnList();
    // A generated person's program values, every described column present
    // (the generator's own sequence continues, so each call differs).
    vexa::persistence::ValuesMap nextPerson();
    // The stored values of a person in personColumns() order, as the
    // direct side binds them.
    vexa::ValueList storedPerson(const vexa::persistence::ValuesMap& values);

    ~ProgramDatabase();
    ProgramDatabase(const ProgramDatabase&) = delete;
    ProgramDatabase& operator=(const ProgramDatabase&) = delete;

private:
    ProgramDatabase();
    // Connects workstation A and the direct side and fills the database.
    void open();

    BenchDatabase location_;
    pugi::xml_document schema_;
    pugi::xml_node databaseElement_;
    std::unique_ptr<vexa::persistence::Database> program_;
    std::unique_ptr<ProgramModel> personsModel_;
    vexa::fb::Attachment direct_;
    double fillSeconds_ = 0;
    int filledRecords_ = 0;
    std::int64_t land_ = -1;
    struct Generator;
    std::unique_ptr<Generator> generator_;
};

}  // namespace tessivo::bench
