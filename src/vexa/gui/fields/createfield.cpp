/*
 * Turns a field class name into a new control through a table of maker functions. createField
 * finds the maker by name and calls it with the parent, the type, the options and the name itself,
 * which is passed on for error texts. Makers for EnumField and RelationField first narrow the type
 * with typeAs; those for ComboField and RelationField also check the options. Each check runs
 * before the control's constructor, so a DescriptionError thrown here leaves no half-built window
 * under the parent.
 */
#include "vexa/gui/fields/createfield.h"

#include <functional>
#include <map>

#include "vexa/core/errors.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/fields/boolfield.h"
#include "vexa/gui/fields/combofield.h"
#include "vexa/gui/fields/currencyfield.h"
#include "vexa/gui/fields/datefield.h"
#include "vexa/gui/fields/dirfield.h"
#include "vexa/gui/fields/emailfield.h"
#include "vexa/gui/fields/enumfield.h"
#include "vexa/gui/fields/intfield.h"
#include "vexa/gui/fields/memofield.h"
#include "vexa/gui/fields/noborderfield.h"
#include "vexa/gui/fields/nonefield.h"
#include "vexa/gui/fields/passfield.h"
#include "vexa/gui/fields/relationfield.h"
#include "vexa/gui/fields/textfield.h"
#include "vexa/gui/fields/wwwfield.h"
#include "vexa/languages/languages.h"
#include "vexa/model/model.h"
#include "vexa/persistence/database.h"

namespace vexa::gui {

namespace {

using TypePtr = std::shared_ptr<const persistence::Type>;
using Maker = std::function<FieldCtrl*(wxWindow*, const TypePtr&, const FieldOptions&, const std::string&)>;

DescriptionError misfit(const std::string& className, const TypePtr& type) {
    return DescriptionError(format(_I("A %s cannot show a column of type %s"), className, type->className()));
}

// Narrows the column's type to the one a field class needs. The result shares ownership with
// `type`, so the field can keep it. `type` must not be null, because misfit asks it for its class
// name.
template <class Wanted>
std::shared_ptr<const Wanted> typeAs(const std::string& className, const TypePtr& type) {
    auto wanted = std::dynamic_pointer_cast<const Wanted>(type);
    if (!wanted) throw misfit(className, type);
    return wanted;
}

FieldCtrl* makeRelationField(wxWindow* parent, const TypePtr& type, const FieldOptions& options,
                             const std::string& className) {
    auto relation = typeAs<persistence::RelationType>(className, type);
    // A model given in the options wins, and the database is then not consulted at all. It may
    // therefore be null when relatedModel is set.
    model::Model* related = options.relatedModel;
    if (!related && options.database) {
        persistence::Table& table = options.database->getTableByName(relation->getRelationTableName());
        // The cast gives null both for a table without a model and for one whose model is of
        // another class; either case ends in the error below.
        related = dynamic_cast<model::Model*>(table.getModel());
    }
    if (!related)
        throw DescriptionError(format(_I("The table %s has no model for a RelationField"),
                                      relation->getRelationTableName()));
    return new RelationField(parent, relation, *related);
}

// The class name goes unnamed here because the error text is fixed, but the parameter has to stay
// so that the function fits Maker.
FieldCtrl* makeComboField(wxWindow* parent, const TypePtr& type, const FieldOptions& options, const std::string&) {
    // ComboField takes the database by reference, so a null pointer has to be stopped before it is
    // dereferenced below.
    if (!options.database || options.userChoicesName.empty())
        throw DescriptionError(_I("A ComboField needs a userchoicesname"));
    return new ComboField(parent, type, *options.database, options.userChoicesName);
}

// The table is built on the first call and shared afterwards. Its fifteen names are the same as
// those in fieldClassNames, but nothing ties the two lists together: a new class needs an entry in
// both. The style option reaches only the makers that pass `o.style`; BoolField, EnumField,
// ComboField, RelationField, DirField and NoneField ignore it.
const std::map<std::string, Maker>& makers() {
    static const std::map<std::string, Maker> table{
        {"TextField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                         const std::string&) -> FieldCtrl* { return new TextField(p, t, o.style); }},
        {"PassField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                         const std::string&) -> FieldCtrl* { return new PassField(p, t, o.style); }},
        {"NoBorderField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                             const std::string&) -> FieldCtrl* { return new NoBorderField(p, t, o.style); }},
        {"MemoField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                         const std::string&) -> FieldCtrl* { return new MemoField(p, t, o.style); }},
        {"CurrencyField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                             const std::string&) -> FieldCtrl* { return new CurrencyField(p, t, o.style); }},
        {"IntField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                        const std::string&) -> FieldCtrl* { return new IntField(p, t, o.style); }},
        {"DateField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                         const std::string&) -> FieldCtrl* { return new DateField(p, t, o.style); }},
        {"BoolField", [](wxWindow* p, const TypePtr& t, const FieldOptions&,
                         const std::string&) -> FieldCtrl* { return new BoolField(p, t); }},
        {"EnumField", [](wxWindow* p, const TypePtr& t, const FieldOptions&, const std::string& name) -> FieldCtrl* {
             // typeAs is evaluated before the EnumField constructor runs, so a type that is no
             // enumeration never gets as far as creating a window.
             return new EnumField(p, typeAs<persistence::EnumType>(name, t));
         }},
        {"ComboField", makeComboField},
        {"RelationField", makeRelationField},
        {"EmailField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                          const std::string&) -> FieldCtrl* { return new EmailField(p, t, o.style); }},
        {"WWWField", [](wxWindow* p, const TypePtr& t, const FieldOptions& o,
                        const std::string&) -> FieldCtrl* { return new WWWField(p, t, o.style); }},
        {"DirField", [](wxWindow* p, const TypePtr& t, const FieldOptions&,
                        const std::string&) -> FieldCtrl* { return new DirField(p, t); }},
        {"NoneField", [](wxWindow* p, const TypePtr& t, const FieldOptions&,
                         const std::string&) -> FieldCtrl* { return new NoneField(p, t); }},
    };
    return table;
}

}  // namespace

FieldCtrl* createField(const std::string& className, wxWindow* parent, const TypePtr& type,
                       const FieldOptions& options) {
    // The match is exact, including case: "TextField" is found, "textfield" ends in the error.
    const auto found = makers().find(className);
    if (found == makers().end()) throw DescriptionError(format(_I("Unknown field type: %s"), className));
    // The caller gets a plain pointer but need not delete it: as with other wxWidgets child
    // windows, the parent destroys the field.
    return found->second(parent, type, options, className);
}

}  // namespace vexa::gui
