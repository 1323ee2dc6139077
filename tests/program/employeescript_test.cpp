// A scripted run of the real program on the employee card: the only
// employee, who has no password, is logged in at start; on the card's tasks
// page the script adds a note, which is stored for that employee and
// written by them.
#include <gtest/gtest.h>

#include "support/scriptedprogram.h"
#include "vexa/persistence/conditions.h"

namespace tessivo::test {
namespace {

class EmployeeScript : public DatabaseSuite<EmployeeScript> {};

TEST_F(EmployeeScript, ANoteAddedOnTheEmployeeCardIsForThatEmployee) {
    InstalledProgram program(db());
    std::int64_t jan = 0;
    {
        ProgramDatabase database(db());
        database.empty({"Notitie", "Medewerker"});
        jan = database.add("Medewerker", {{"inlognaam", std::string("JAN")}, {"briefnaam", std::string("J. Jansen")}});
    }
    ASSERT_TRUE(runScript(program,
                          "select database/Medewerker\n"
                          "wait-row JAN\n"
                          "button addNote\n"
                          "wait-dialog Notitie\n"
                          "dialog-set Onderwerp Offerte nabellen\n"
                          "dialog-press Ok\n"
                          "close\n",
                          {}, 120))
        << program.log();
    const std::string log = program.log();
    EXPECT_NE(log.find("script: button addNote found"), std::string::npos) << log;
    expectCleanScript(log);

    ProgramDatabase database(db());
    vexa::persistence::Table& notes = database.table("Notitie");
    const auto ids = notes.getIdList();
    ASSERT_EQ(ids.size(), 1u) << log;
    auto note = notes.getObjectById(ids[0]);
    EXPECT_EQ(note->get("onderwerp"), vexa::Value(std::string("Offerte nabellen")));
    EXPECT_EQ(note->get("id_medewerker"), vexa::Value(jan));
    EXPECT_EQ(note->get("id_gemaakt_door"), vexa::Value(jan));
}

}  // namespace
}  // namespace tessivo::test
