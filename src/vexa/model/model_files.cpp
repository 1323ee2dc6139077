// The files of a model: the search templates of the table's description
// file, and the table's part of "collection.xml" and "configuration.xml".
#include <set>

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/textformat.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"
#include "vexa/model/collectionxml.h"
#include "vexa/model/model.h"

namespace vexa::model {

namespace {

constexpr const char* kDefaultName = "default";

// One "collection" element, read and checked.
struct SavedCollectionEntry {
    std::string name;
    SortSpec sort;
    std::vector<std::int64_t> selection;
    persistence::ConditionList conditions;
};

SavedCollectionEntry readEntry(pugi::xml_node element, const persistence::Table& table) {
    SavedCollectionEntry entry;
    entry.name = element.attribute("name").as_string();
    entry.sort = readSort(element.child("sort"), table);
    entry.selection = selectionFromText(element.child("selection").text().as_string());
    for (pugi::xml_node condition : element.children("condition")) {
        const ConditionSpec spec = readCondition(condition, table);
        // The empty text reads as no value, which a template's row may have
        // (the find dialog leaves such a row out) but a collection's
        // condition may not when its column's type has no such value: the
        // collection could never be queried.
        const bool emptiness = spec.kind == persistence::ConditionKind::isEmpty ||
                               spec.kind == persistence::ConditionKind::isNotEmpty;
        if (!emptiness && !conditionColumnType(table, spec.column)->isValid(spec.value))
            throw ValueError(formatText(_I("the condition on column %s has no valid value"), {spec.column}));
        entry.conditions.push_back(makeCondition(table, spec));
    }
    return entry;
}

void writeEntry(pugi::xml_node parent, const persistence::Table& table, const std::string& name,
                const CollectionData& data) {
    pugi::xml_node element = parent.append_child("collection");
    element.append_attribute("name") = name.c_str();
    writeSort(element, data.sortColumn, data.ascending);
    element.append_child("selection").text().set(selectionToText(data.selection).c_str());
    for (const persistence::ConditionPtr& condition : data.conditions) writeCondition(element, table, *condition);
}

}  // namespace

void Model::createTemplates(pugi::xml_node templatesElement) {
    const std::vector<pugi::xml_node> groups = childElements(templatesElement);
    std::vector<SearchMethod> find;
    std::vector<SearchMethod> collection;
    if (groups.size() > 0)
        for (pugi::xml_node element : childElements(groups[0]))
            find.push_back(searchMethodFromTemplate(element, *table_));
    if (groups.size() > 1)
        for (pugi::xml_node element : childElements(groups[1]))
            collection.push_back(searchMethodFromTemplate(element, *table_));
    findMethods_.insert(findMethods_.end(), find.begin(), find.end());
    collectionMethods_.insert(collectionMethods_.end(), collection.begin(), collection.end());
}

pugi::xml_node Model::createCollection(pugi::xml_node parent) const {
    // Built aside and copied in whole, so that a failure leaves `parent`
    // as it was.
    pugi::xml_document scratch;
    pugi::xml_node collections = scratch.append_child("collections");
    try {
        if (const std::shared_ptr<Collection> shown = getCollectionByName(kDefaultName))
            writeEntry(collections, *table_, kDefaultName,
                       {shown->getConditions(), shown->getSelection(), shown->getSortColumnName(),
                        shown->getSortAscending()});
        for (const std::string& name : inactiveNames_)
            if (!isTemporaryCollectionName(name))
                writeEntry(collections, *table_, name, inactive_.at(name)->getAllCollectionData());
    } catch (const ValueError& e) {
        throw ValueError(formatText(_I("the collections of table %s cannot be written: %s"),
                                    {table_->getName(), e.what()}));
    }
    for (pugi::xml_node unread : unreadEntries_.children()) {
        const std::string name = unread.attribute("name").as_string();
        if (name == kDefaultName || !inactive_.contains(name)) collections.append_copy(unread);
    }
    return parent.append_copy(collections);
}

std::vector<std::string> Model::setCollection(pugi::xml_node cardElement) {
    unreadEntries_.reset();
    std::vector<std::string> problems;
    const std::vector<pugi::xml_node> children = childElements(cardElement);
    if (children.empty()) return problems;

    // Each entry is read and checked whole before it changes anything.
    std::set<std::string> seen;
    for (pugi::xml_node element : children.front().children("collection")) {
        const std::string name = element.attribute("name").as_string();
        std::string fault;
        try {
            if (!seen.insert(name).second) throw ValueError(_I("the name is given twice"));
            if (name == kDefaultName) {
                const std::shared_ptr<Collection> shown = getCollectionByName(kDefaultName);
                if (!shown) throw ValueError(_I("the model has no default collection"));
                if (shown->inEditMode()) throw ValueError(_I("the default collection is in edit mode"));
                SavedCollectionEntry entry = readEntry(element, *table_);
                // The list as the model made it often has these conditions
                // and this sort already: it is not read again, which on a
                // large table is most of a start. The first record becomes
                // current either way.
                if (!persistence::sameConditions(entry.conditions, shown->getConditions()))
                    shown->setConditions(std::move(entry.conditions));
                else if (shown->getSize() > 0)
                    shown->setCurrentNumber(0);
                if (shown->getSort() != std::pair(entry.sort.column, entry.sort.ascending))
                    shown->setSort(entry.sort.column, entry.sort.ascending);
                shown->setSelection(entry.selection);
            } else {
                if (checkCollectionName(name) == CollectionNameCheck::invalid)
                    throw ValueError(collectionNameMessage(CollectionNameCheck::invalid));
                if (inactive_.contains(name))
                    throw ValueError(formatText(_I("trying to overwrite inactive collection: %s"), {name}));
                if (collections_.contains(name))
                    throw ValueError(formatText(_I("trying to overwrite collection: %s"), {name}));
                SavedCollectionEntry entry = readEntry(element, *table_);
                addInactiveCollection(name, std::make_shared<InactiveCollection>(
                                                *this, std::move(entry.conditions), std::move(entry.selection),
                                                entry.sort.column, entry.sort.ascending));
            }
            continue;
        } catch (const std::exception& e) {
            fault = e.what();
        }
        problems.push_back(formatText(_I("saved collection \"%s\" of table %s: %s"), {name, table_->getName(), fault}));
        debug("Skipped while reading the saved collections:", problems.back());
        unreadEntries_.append_copy(element);
    }
    return problems;
}

pugi::xml_node Model::createConfiguration(pugi::xml_node parent) const { return parent.append_child("model"); }

}  // namespace vexa::model
