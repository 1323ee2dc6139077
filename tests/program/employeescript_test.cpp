// A scripted run of the real program on the employee card: the only
// employee, who has no password, is logged in at start; on the card's tasks
// page the script adds a note, which is stored for that employee and
// written by them.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "support/installedprogram.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

class EmployeeScript : public DatabaseSuite<EmployeeScript> {
protected:
    // A workstation on the test database with the built schema.
    std::unique_ptr<vexa::persistence::Database> workstation() {
        if (!schema_.load_file(TESSIVO_BUILD_DIR "/bin/xml/database.xml"))
            throw std::runtime_error("the built schema description cannot be read");
        auto database = std::make_unique<vexa::persistence::Database>(
            schema_.document_element().first_child(), db().server().host, db().path(), db().password());
        database->initialize();
        return database;
    }
    static std::int64_t add(vexa::persistence::Table& table, const vexa::persistence::ValuesMap& values) {
        vexa::persistence::ValuesMap all;
        for (std::size_t i = 0; i < table.getColumnNames().size(); ++i)
            all[table.getColumnNames()[i]] = table.getColumnTypes()[i]->defaultValue();
        for (const auto& [column, value] : values) all[column] = value;
        return table.addObject(all)->getId();
    }
    pugi::xml_document schema_;
};

TEST_F(EmployeeScript, ANoteAddedOnTheEmployeeCardIsForThatEmployee) {
    InstalledProgram program(db());
    std::int64_t jan = 0;
    {
        auto database = workstation();
        for (const char* name : {"Notitie", "Medewerker"}) {
            vexa::persistence::Table& table = database->getTableByName(name);
            for (std::int64_t id : table.getIdList()) table.removeObjectById(id);
        }
        jan = add(database->getTableByName("Medewerker"),
                  {{"inlognaam", std::string("JAN")}, {"briefnaam", std::string("J. Jansen")}});
    }
    writeFile(program.directory() / "script.txt",
              "select database/Medewerker\n"
              "wait-row JAN\n"
              "button addNote\n"
              "wait-dialog Notitie\n"
              "dialog-set Onderwerp Offerte nabellen\n"
              "dialog-press Ok\n"
              "close\n");
    const pid_t pid = program.start({"-nocheckrunning"},
                                    {{"TESSIVO_SCRIPT", (program.directory() / "script.txt").string()}});
    ASSERT_EQ(InstalledProgram::exitStatus(pid, 120), 0) << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: button addNote found"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: failed"), std::string::npos) << log;
    EXPECT_EQ(log.find("script: timeout"), std::string::npos) << log;
    EXPECT_NE(log.find("script: end"), std::string::npos) << log;

    auto database = workstation();
    vexa::persistence::Table& notes = database->getTableByName("Notitie");
    const auto ids = notes.getIdList();
    ASSERT_EQ(ids.size(), 1u) << log;
    auto note = notes.getObjectById(ids[0]);
    EXPECT_EQ(note->get("onderwerp"), vexa::Value(std::string("Offerte nabellen")));
    EXPECT_EQ(note->get("id_medewerker"), vexa::Value(jan));
    EXPECT_EQ(note->get("id_gemaakt_door"), vexa::Value(jan));
}

}  // namespace
}  // namespace tessivo::test
