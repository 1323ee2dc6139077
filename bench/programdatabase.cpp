/*
 * Creates a temporary database from the XML schema, fills it with generated persons and keeps two
 * connections to it, one through the program's tables and one plain. The constructor loads the
 * schema and creates the database, then open() connects, fills and checks; a failure on the way
 * drops the database again. The model is built later, on first request, over the table that the
 * program's connection owns. Teardown therefore runs from the model through both connections to
 * the database itself.
 */
#include "programdatabase.h"

#include <iostream>

#include "stdapp/testdata/testdatafiller.h"
#include "stdapp/testdata/testdatagenerator.h"
#include "vexa/core/errors.h"
#include "vexa/core/paths.h"
#include "vexa/model/collection.h"
#include "vexa/persistence/conditions.h"
#include "vexa/persistence/databasetext.h"
#include "vexa/persistence/table.h"

namespace tessivo::bench {

using namespace vexa;
using namespace vexa::persistence;

ProgramModel::ProgramModel(Table& table) : Model(table) {}

void ProgramModel::onAddObject(std::int64_t id) {
    hookSeconds += seconds([&] { Model::onAddObject(id); });
}

void ProgramModel::onUpdateObject(std::int64_t id) {
    hookSeconds += seconds([&] { Model::onUpdateObject(id); });
}

void ProgramModel::onDBChanged(const std::vector<std::int64_t>& ids) {
    // Ids are appended before the timed call, so the copying stays out of hookSeconds. Repeated
    // ids are kept, and nothing here empties the list between calls.
    changedIds.insert(changedIds.end(), ids.begin(), ids.end());
    hookSeconds += seconds([&] { Model::onDBChanged(ids); });
}

// The persons the benchmarks add come from a generator of their own, so
// that they do not repeat the fill's sequence.
struct ProgramDatabase::Generator {
    stdapp::testdata::TestDataGenerator persons{kPersons + 1};
};

// The local static is built on the first call. If its constructor throws, the next call starts
// again from the beginning.
ProgramDatabase& ProgramDatabase::get() {
    static ProgramDatabase database;
    return database;
}

ProgramDatabase::ProgramDatabase() : generator_(std::make_unique<Generator>()) {
    const std::string schemaFile = getXmlfilePath("database.xml").string();
    const pugi::xml_parse_result parsed = schema_.load_file(schemaFile.c_str());
    if (!parsed) throw IOError("cannot read " + schemaFile + ": " + parsed.description());
    // The first element child skips comments and text. The node is only a handle into schema_, so
    // schema_ has to live as long as it is used.
    databaseElement_ = schema_.document_element().find_child(
        [](pugi::xml_node n) { return n.type() == pugi::node_element; });

    location_ = createBenchDatabase("program");
    try {
        open();
    } catch (...) {
        // No destructor runs for a failed construction.
        program_.reset();
        // Members are destroyed only after this block, so program_ is reset by hand to close its
        // connection before the drop. direct_ needs no such step, because connecting it is the
        // last thing open() does.
        dropBenchDatabase(location_);
        throw;
    }
}

void ProgramDatabase::open() {
    program_ = std::make_unique<Database>(databaseElement_, location_.host, location_.path, location_.password);
    program_->setWorkstation("bench", "PC-A");
    program_->initialize();

    // The generator's fill with `-fill`'s code, stopped once the persons are
    // written (organisations, positions and notes come after them).
    std::cerr << "Filling " << kPersons << " persons through the test data generator..." << std::endl;
    stdapp::testdata::FillResult result;
    fillSeconds_ = seconds([&] {
        result = stdapp::testdata::fillTestData(*program_, kPersons,
                                                [](int done, int, const std::string&) { return done < kPersons; });
    });
    filledRecords_ = result.written;
    std::cerr << result.written << " persons in " << fillSeconds_ << " s (" << result.written / fillSeconds_
              << " records/s)" << std::endl;
    // A short or partly refused fill ends the construction, so no benchmark runs on fewer than
    // kPersons records.
    if (result.written != kPersons || result.failed != 0)
        throw AddError("the fill wrote " + std::to_string(result.written) + " persons, refused " +
                       std::to_string(result.failed));
    // The tables keep every record they added in their caches; a program
    // started on the filled database begins without them.
    for (std::int64_t id : persons().getIdList()) persons().removeFromCache(id);
    const std::vector<std::int64_t> lands =
        program_->getTableByName("Land").getIdList({Condition::equals("Land", "landnaam", "Nederland")});
    // Without a match land_ stays -1, and nextPerson() hands that value to the generator.
    if (!lands.empty()) land_ = lands.front();

    direct_ = fb::Attachment::connect(location_.connectionString(), Database::account, location_.password);
}

ProgramModel& ProgramDatabase::personsModel() {
    // Built after the fill, so hookSeconds starts at 0 and includes none of the fill's inserts.
    if (!personsModel_) personsModel_ = std::make_unique<ProgramModel>(persons());
    return *personsModel_;
}

ProgramDatabase::~ProgramDatabase() {
    personsModel_.reset();
    // An exception leaving a destructor would end the process, and the database would then not be
    // dropped.
    try {
        direct_.detach();
    } catch (const std::exception&) {
    }
    program_.reset();
    dropBenchDatabase(location_);
}

std::unique_ptr<Database> ProgramDatabase::openWorkstation(const std::string& computerName) const {
    auto db = std::make_unique<Database>(databaseElement_, location_.host, location_.path, location_.password);
    db->setWorkstation("bench", computerName);
    db->initialize();
    return db;
}

std::string ProgramDatabase::personColumnList() { return join(personColumns(), ", "); }

ValuesMap ProgramDatabase::nextPerson() {
    Table& table = persons();
    ValuesMap values;
    for (auto& [column, value] : generator_->persons.person(land_)) values.emplace(column, std::move(value));
    // As the fill completes them: the columns the generator leaves out get
    // their types' defaults.
    for (const std::string& column : table.getColumnNames())
        if (!values.contains(column)) values[column] = table.getColumnType(column)->defaultValue();
    return values;
}

ValueList ProgramDatabase::storedPerson(const ValuesMap& values) {
    Table& table = persons();
    ValueList stored;
    // at() throws when a described column is missing; nextPerson() fills in every one.
    for (const std::string& column : table.getColumnNames())
        stored.push_back(table.getColumnType(column)->toSql(values.at(column)));
    return stored;
}

}  // namespace tessivo::bench
