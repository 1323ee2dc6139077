// xml/table-*.xml: the search templates read by the table's model
// (Model::createTemplates: the sorts and conditions checked against the
// table's columns), and every method read then run as the find dialog runs
// it: its rows as conditions on the table, the records that meet them in
// the method's order. The table is the one the card class names
// ("stdapp.persoon.FormViewPersoon": Persoon), Persoon when there is none;
// the database is the fuzz database (fuzzdatabase.h), which no input may
// change.
//
// Allowed: DescriptionError from reading the file or the templates. A
// method that was read must give its conditions and its records.
#include <cstdio>
#include <cstdlib>

#include "fuzzdatabase.h"
#include "fuzzsupport.h"
#include "vexa/core/errors.h"
#include "vexa/gui/search/searchconditions.h"
#include "vexa/gui/tableview/viewdescription.h"
#include "vexa/model/model.h"
#include "vexa/persistence/table.h"

namespace {

[[noreturn]] void finding(const std::string& what) {
    std::fprintf(stderr, "FINDING: %s\n", what.c_str());
    std::abort();
}

vexa::persistence::Table& tableOf(const std::string& formViewClass) {
    std::string name = formViewClass.substr(formViewClass.rfind('.') + 1);
    if (name.starts_with("FormView")) name.erase(0, 8);
    vexa::persistence::Table* table = name.empty() ? nullptr : fuzzsupport::findTable(name);
    return table ? *table : *fuzzsupport::findTable("Persoon");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::scratch();
    {
        std::ofstream out(vexa::getXmlfilePath("table-fuzz.xml"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vexa::gui::ViewDescription description;
    try {
        description = vexa::gui::readViewDescriptionFile("fuzz");
    } catch (const vexa::DescriptionError&) {
        return 0;
    }
    vexa::persistence::Table& table = tableOf(description.formViewClass);
    vexa::model::Model model(table);
    const std::size_t before = model.getFindMethods().size() + model.getCollectionMethods().size();
    try {
        model.createTemplates(description.templates);
    } catch (const vexa::DescriptionError&) {
        if (model.getFindMethods().size() + model.getCollectionMethods().size() != before)
            finding("a faulty templates element added methods");
        return 0;
    }
    std::vector<vexa::model::SearchMethod> methods = model.getFindMethods();
    for (const auto& method : model.getCollectionMethods()) methods.push_back(method);
    for (const auto& method : methods) {
        try {
            std::vector<vexa::gui::SearchRow> rows;
            for (const vexa::model::ConditionTriple& triple : method.getTriples())
                rows.push_back({triple.columnName, vexa::model::conditionKindOf(table, triple), triple.value});
            const vexa::gui::SearchConditions search = vexa::gui::buildSearchConditions(table, {}, rows);
            if (!search.failedColumns.empty()) finding("search method \"" + method.getName() + "\" has invalid rows");
            (void)table.getIdList(search.conditions, method.getSortColumnName(), method.getSortAscending());
        } catch (const std::exception& e) {
            finding("search method \"" + method.getName() + "\" was read but cannot run: " + e.what());
        }
    }
    if (!fuzzsupport::unchanged(table.getName())) finding("reading changed table " + table.getName());
    return 0;
}
