/*
 * Registers small classes under dotted names and loads them back through their base class. The
 * registrations stand at namespace scope, so the tests find the names already there. loadClass
 * looks a name up in the registry of the given base and returns a factory, which is then called
 * with the constructor arguments. Each registry is shared by all tests in the program, so a test
 * that adds to it must not change what the others find.
 */
#include <gtest/gtest.h>

#include "vexa/core/classregistry.h"
#include "vexa/core/errors.h"

namespace {

struct Card {
    using Construction = vexa::ConstructedWith<int, const std::string&>;
    virtual ~Card() = default;
    virtual std::string describe() const = 0;
};

struct PersonCard : Card {
    PersonCard(int id, const std::string& title) : id(id), title(title) {}
    std::string describe() const override { return "person " + std::to_string(id) + " " + title; }
    int id;
    std::string title;
};

struct NoteCard : Card {
    // The title is not kept, but the parameter must be there: a registered Card has to accept the
    // arguments that Card states.
    NoteCard(int id, const std::string&) : id(id) {}
    std::string describe() const override { return "note " + std::to_string(id); }
    int id;
};

// A base that states no constructor arguments.
struct Panel {
    virtual ~Panel() = default;
    virtual std::string name() const { return "panel"; }
};
struct StartPanel : Panel {
    std::string name() const override { return "start"; }
};

}  // namespace

VEXA_REGISTER_CLASS(Card, "tests.cards.persoon.Persoon", PersonCard);
VEXA_REGISTER_CLASS(Card, "tests.cards.notitie.Notitie", NoteCard);
VEXA_REGISTER_CLASS(Panel, "tests.panels.start.Start", StartPanel);

TEST(ClassRegistry, LoadsRegisteredClassesByDottedName) {
    auto person = vexa::loadClass<Card>("tests.cards.persoon.Persoon")(7, "Dhr.");
    EXPECT_EQ(person->describe(), "person 7 Dhr.");
    EXPECT_EQ(vexa::loadClass<Card>("tests.cards.notitie.Notitie")(3, "")->describe(), "note 3");
    EXPECT_EQ(vexa::loadClass<Panel>("tests.panels.start.Start")()->name(), "start");
}

TEST(ClassRegistry, EachBaseHasItsOwnNames) {
    EXPECT_TRUE(vexa::ClassRegistry<Card>::instance().contains("tests.cards.persoon.Persoon"));
    EXPECT_FALSE(vexa::ClassRegistry<Panel>::instance().contains("tests.cards.persoon.Persoon"));
    // The name exists, but under Card. Looking it up under Panel fails like any unknown name and
    // does not give an object of the wrong base.
    EXPECT_THROW(vexa::loadClass<Panel>("tests.cards.persoon.Persoon"), vexa::DescriptionError);
}

TEST(ClassRegistry, AnUnknownNameIsADescriptionError) {
    // "Persoon" is the last part of a registered name. It must fail too, as only the full dotted
    // name counts.
    for (const char* name : {"tests.cards.persoon.Nobody", "Persoon", ""}) {
        try {
            vexa::loadClass<Card>(name);
            FAIL() << "expected DescriptionError for '" << name << "'";
        } catch (const vexa::DescriptionError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Couldn't load class ") + name);
        }
    }
}

TEST(ClassRegistry, ASecondRegistrationUnderOneNameKeepsTheFirst) {
    // The refused registration is reported on stderr with its name, so the output is captured
    // before the call.
    testing::internal::CaptureStderr();
    vexa::ClassRegistry<Panel>::instance().add("tests.panels.start.Start",
                                               [] { return std::make_unique<Panel>(); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("tests.panels.start.Start"), std::string::npos);
    // The second factory would make a plain Panel, whose name is "panel"; "start" shows that the
    // first one is still in use.
    EXPECT_EQ(vexa::loadClass<Panel>("tests.panels.start.Start")()->name(), "start");
}
