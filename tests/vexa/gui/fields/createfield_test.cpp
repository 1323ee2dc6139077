// Fields by the class names of the card descriptions.
#include <gtest/gtest.h>

#include <typeinfo>

#include "support/field_fixture.h"
#include "vexa/core/errors.h"
#include "vexa/gui/fields/combofield.h"
#include "vexa/gui/fields/createfield.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/fields/textfield.h"

namespace {

using namespace vexa::gui;
using tessivo::test::FieldDatabaseTest;
namespace db = vexa::persistence;

// Asks createField for fields by class name and looks at the object that comes back. options()
// supplies the database and the name of a choice list, typeFor() a column type that suits the
// class name, and the tests pass these on together with the frame's parent window. A good request
// is judged by the run-time type, the border flag or the related model of the result. A bad one
// must end in vexa::DescriptionError.
class CreateField : public FieldDatabaseTest {
protected:
    FieldOptions options() {
        FieldOptions o;
        o.database = here.database.get();
        o.userChoicesName = "towns";
        return o;
    }
    // Names not listed here fall through to the string type. RelationField needs a real relation
    // column, so its type comes from id_land of the Persoon table, which leads to the model
    // "Land".
    std::shared_ptr<const db::Type> typeFor(const std::string& className) {
        if (className == "EnumField")
            return std::make_shared<db::EnumType>(std::vector<std::string>{"a", "b"}, "a");
        if (className == "RelationField") return here.table("Persoon").getColumnType("id_land");
        if (className == "IntField") return db::intType();
        if (className == "DateField") return db::dateType();
        if (className == "BoolField") return db::boolType();
        if (className == "CurrencyField") return db::currencyType();
        if (className == "MemoField") return db::memoType();
        if (className == "NoneField") return db::blobType();
        return db::stringType();
    }
};

TEST_F(CreateField, EveryClassNameMakesItsClass) {
    // Pins the size of the list, because the loop alone would also pass on a shorter or empty one.
    ASSERT_EQ(fieldClassNames().size(), 15u);
    for (const std::string& name : fieldClassNames()) {
        FieldCtrl* field = createField(name, frame_->parent(), typeFor(name), options());
        ASSERT_TRUE(field) << name;
        // The class's name as the toolkit-independent type name ends.
        const std::string made = typeid(*field).name();
        // The length before the name rules out a longer class name with the same ending:
        // "TextField" has 9 characters, so the type name has to end in "9TextFieldE".
        EXPECT_TRUE(made.ends_with(std::to_string(name.size()) + name + "E")) << name << " made " << made;
        field->Destroy();
    }
}

TEST_F(CreateField, TheStyleReplacesTheBorder) {
    FieldOptions o;
    o.style = wxBORDER_NONE;
    auto* field = dynamic_cast<TextField*>(createField("TextField", frame_->parent(), db::stringType(), o));
    ASSERT_TRUE(field);
    EXPECT_FALSE(field->getTextCtrl()->HasFlag(wxBORDER_SIMPLE));
    // Made without options, this field shows that the simple border is the default. Otherwise the
    // check above would prove nothing.
    auto* plain = dynamic_cast<TextField*>(createField("TextField", frame_->parent(), db::stringType()));
    EXPECT_TRUE(plain->getTextCtrl()->HasFlag(wxBORDER_SIMPLE));
}

TEST_F(CreateField, ARelationFieldGetsTheRelatedTablesModel) {
    auto* field = dynamic_cast<RelationField*>(
        createField("RelationField", frame_->parent(), typeFor("RelationField"), options()));
    ASSERT_TRUE(field);
    EXPECT_EQ(&field->getRelatedModel(), &here.model("Land"));
}

TEST_F(CreateField, FaultyDescriptionsAreRefused) {
    FieldOptions noList = options();
    noList.userChoicesName.clear();
    EXPECT_THROW(createField("SpinField", frame_->parent(), db::stringType(), options()), vexa::DescriptionError);
    // Class names are matched with their case: "TextField" is made, "textfield" is refused.
    EXPECT_THROW(createField("textfield", frame_->parent(), db::stringType(), options()), vexa::DescriptionError);
    EXPECT_THROW(createField("EnumField", frame_->parent(), db::stringType(), options()), vexa::DescriptionError);
    EXPECT_THROW(createField("RelationField", frame_->parent(), db::intType(), options()), vexa::DescriptionError);
    EXPECT_THROW(createField("ComboField", frame_->parent(), db::stringType(), noList), vexa::DescriptionError);
    // The column type is the right one this time; only the options of the successful call are left
    // out.
    EXPECT_THROW(createField("RelationField", frame_->parent(), typeFor("RelationField"), FieldOptions{}),
                 vexa::DescriptionError);
}

}  // namespace
