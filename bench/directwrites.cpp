/*
 * Prepares five statements once on the suite's direct connection and runs them again for each
 * call, each call in a transaction of its own. Values are bound by position, so the lists passed
 * in must keep the column order the SQL was built with. Both writes touch the table's counter row
 * before they work out a version.
 */
#include "directwrites.h"

#include <string>

#include "vexa/core/errors.h"
#include "vexa/persistence/firebird/resultset.h"
#include "vexa/persistence/firebird/transaction.h"

namespace tessivo::bench {

using namespace vexa;

namespace {

// The statement outlives the transaction it was prepared in; each later run is given its own.
fb::Statement prepare(fb::Attachment& connection, const std::string& sql) {
    fb::Transaction tr(connection);
    fb::Statement statement(tr, sql);
    tr.commit();
    return statement;
}

std::string insertSql(ProgramDatabase& db) {
    std::string marks;
    // Each mark brings its own comma, as the list follows the fixed marks: two columns give ", ?,
    // ?".
    for (std::size_t i = 0; i < db.personColumns().size(); ++i) marks += ", ?";
    return "INSERT INTO Persoon (id, version, deleted, mutex, lockedby, " + db.personColumnList() +
           ") VALUES (?, (SELECT COALESCE(MAX(version), 0) + 1 FROM Persoon), ?, ?, ?" + marks + ") RETURNING version";
}

std::string updateSql(ProgramDatabase& db) {
    std::string sql = "UPDATE Persoon SET ";
    for (const std::string& column : db.personColumns()) sql += column + " = ?, ";
    return sql + "version = (SELECT COALESCE(MAX(version), 0) + 1 FROM Persoon) WHERE id = ? AND deleted = ? "
                 "RETURNING version";
}

}  // namespace

DirectWrites::DirectWrites(ProgramDatabase& db)
    : db_(db),
      nextId_(prepare(db.direct(), "UPDATE vexa_tables SET id = id + 1 WHERE name = ? RETURNING id")),
      lockCounter_(prepare(db.direct(), "UPDATE vexa_tables SET id = id WHERE name = ? RETURNING id")),
      insert_(prepare(db.direct(), insertSql(db))),
      update_(prepare(db.direct(), updateSql(db))),
      select_(prepare(db.direct(), "SELECT " + db.personColumnList() + " FROM Persoon WHERE id = ? AND deleted = ?")) {}

std::int64_t DirectWrites::add(const ValueList& stored) {
    fb::Transaction tr(db_.direct());
    const Value id = nextId_.executeScalar(tr, {Bytes{"Persoon"}});
    // Id, deleted, mutex and lockedby; version has no mark, as the subquery supplies it.
    ValueList params{id, 0, 0, Bytes{}};
    params.insert(params.end(), stored.begin(), stored.end());
    insert_.executeScalar(tr, params);
    tr.commit();
    return id.asInt();
}

std::int64_t DirectWrites::store(std::int64_t id, ValueList stored) {
    fb::Transaction tr(db_.direct());
    // Setting id to itself changes no value but locks the row until the transaction ends, so two
    // writers do not both turn version 41 into 42.
    lockCounter_.executeScalar(tr, {Bytes{"Persoon"}});
    // The WHERE marks come after the column marks: first id, then deleted = 0.
    stored.emplace_back(id);
    stored.emplace_back(std::int64_t{0});
    const Value version = update_.executeScalar(tr, stored);
    // With no matching undeleted row there is no version to return, and the throw comes before the
    // commit.
    if (!version.isInt()) throw UpdateError("no person " + std::to_string(id));
    tr.commit();
    return version.asInt();
}

ValueList DirectWrites::read(std::int64_t id) {
    fb::Transaction tr(db_.direct(), fb::Access::ReadOnly);
    std::vector<ValueList> rows = select_.open(tr, {id, 0}).fetchAll();
    tr.commit();
    if (rows.empty()) throw GetError("no person " + std::to_string(id));
    return rows.front();
}

}  // namespace tessivo::bench
