/*
 * Keeps a text copy of the settings table's one row and moves it both ways: takeValues turns the
 * row's fields into text, and store turns text back into typed values through the columns. load
 * and store both look the row up with singleRecord, add one when the table is empty, and look
 * again when the add gives none. Once constructed, the texts change only through takeValues, so a
 * load or store that fails leaves the earlier ones in place.
 */
#include "stdapp/bedrijfsgegevens/companydata.h"

#include "vexa/core/errors.h"
#include "vexa/core/logger.h"
#include "vexa/core/text.h"
#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/fields/fieldrules.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/dbtypes.h"
#include "vexa/persistence/table.h"

namespace stdapp::bedrijfsgegevens {

namespace db = vexa::persistence;

// The comparison is case sensitive: " Uw bedrijfsnaam " trims to the default and counts as unset,
// while "uw bedrijfsnaam" counts as filled in.
bool isCompanyNameUnset(std::string_view name) {
    const std::string trimmed = vexa::trim(name);
    return trimmed.empty() || trimmed == kDefaultCompanyName;
}

CompanyValues formatCompanyData(const CompanyValues& values, const std::string& title) {
    CompanyValues fields;
    for (const auto& [column, value] : values) fields[title + "_" + column] = value;
    return fields;
}

bool confirmDiscard(const CompanyValues& shown, const CompanyValues& stored, const std::string& title,
                    wxWindow* parent) {
    bool changed = false;
    for (const auto& [column, text] : shown) {
        // A column missing from `stored` compares as empty text, so an empty field for it is no
        // change. Stored columns that are not shown are not compared.
        auto it = stored.find(column);
        if (text != (it == stored.end() ? std::string() : it->second)) changed = true;
    }
    if (!changed) return true;
    return vexa::gui::questionmessage(parent, _I("Discard changes?"), _I("Closing " + title)) ==
           vexa::gui::Button::Yes;
}

CompanyData::CompanyData(db::Table& table, std::string title) : table_(table), title_(std::move(title)) {
    // Indexing creates each key with empty text, so getData lists every column even before the
    // first read.
    for (const std::string& column : table_.getColumnNames()) values_[column];
}

std::shared_ptr<db::DBObject> CompanyData::singleRecord(bool& tooMany) const {
    const std::vector<std::int64_t> ids = table_.getIdList({}, table_.hasColumn("naam") ? "naam" : "");
    // Zero and several ids both give null; only this flag tells them apart, and each call sets it
    // afresh.
    tooMany = ids.size() > 1;
    if (ids.size() != 1) return nullptr;
    return table_.getObjectById(ids.front());
}

bool CompanyData::read() {
    bool tooMany = false;
    const std::shared_ptr<db::DBObject> record = singleRecord(tooMany);
    if (!record) return false;
    takeValues(*record);
    return true;
}

void CompanyData::takeValues(db::DBObject& record) {
    for (const std::string& column : table_.getColumnNames()) {
        std::string text;
        // Caught per column: one that cannot be read becomes empty text and the others are still
        // taken.
        try {
            text = record.getField(column).getAsString();
        } catch (const std::exception& e) {
            vexa::debug(vexa::format("Company data: column %s cannot be read:", column), e.what());
        }
        values_[column] = text;
    }
}

void CompanyData::reportTooMany(wxWindow* parent) const {
    vexa::gui::errormessage(parent, "More then one record found in the settings table!", _I("Error"));
}

bool CompanyData::load(wxWindow* parent) {
    bool tooMany = false;
    std::shared_ptr<db::DBObject> record = singleRecord(tooMany);
    // Must come before the null test below, as singleRecord gives null for several rows too and a
    // row would then be added.
    if (tooMany) {
        reportTooMany(parent);
        return false;
    }
    if (!record) {
        db::ValuesMap defaults;
        const auto& names = table_.getColumnNames();
        const auto& types = table_.getColumnTypes();
        // One index walks both lists, so names and types must be in the same order.
        for (std::size_t i = 0; i < names.size(); ++i) defaults[names[i]] = types[i]->defaultValue();
        if (table_.hasColumn("naam")) defaults["naam"] = kDefaultCompanyName;
        record = table_.addObjectWhenEmpty(defaults);
        // Another workstation made it at the same moment: read theirs.
        if (!record) record = singleRecord(tooMany);
        if (!record) {
            if (tooMany) reportTooMany(parent);
            return false;
        }
        vexa::debug("Company data: the record was made with its defaults");
    }
    takeValues(*record);
    return true;
}

bool CompanyData::store(const CompanyValues& values, wxWindow* parent) {
    // Every value is checked against its column before anything is written.
    db::ValuesMap converted;
    for (const std::string& column : table_.getColumnNames()) {
        auto given = values.find(column);
        // A column left out of `values` keeps its current text, and a key that is no column is
        // never looked at.
        const std::string text = given != values.end() ? given->second : values_[column];
        try {
            converted[column] = table_.getColumnType(column)->fromString(text);
        } catch (const std::exception& e) {
            vexa::gui::errormessage(parent,
                                    vexa::format(_I("The value of %s is not valid: %s"),
                                                 table_.getExternalColumnName(column), text),
                                    _I("Invalid data"));
            return false;
        }
    }
    bool tooMany = false;
    std::shared_ptr<db::DBObject> record = singleRecord(tooMany);
    if (tooMany) {
        reportTooMany(parent);
        return false;
    }
    if (!record) {
        record = table_.addObjectWhenEmpty(converted);
        if (!record) {
            record = singleRecord(tooMany);
            if (!record) {
                if (tooMany) reportTooMany(parent);
                return false;
            }
        } else {
            // The new row was made from the converted values, so the update below is not needed.
            takeValues(*record);
            return true;
        }
    }
    // Reached with a row that was there already or that appeared during the add; either way it
    // gets these values.
    try {
        for (const auto& [column, value] : converted) record->set(column, value);
        table_.updateObject(*record);
    } catch (const std::exception& e) {
        // The cached object holds the refused values: read it afresh next time.
        table_.removeFromCache(record->getId());
        vexa::debug("Company data could not be stored:", e.what());
        vexa::gui::errormessage(parent, vexa::format(_I("The company data could not be stored: %s"), e.what()),
                                _I("Error"));
        return false;
    }
    // The text comes back from the record, not from `values`, so it can be spelled differently
    // from what was typed.
    takeValues(*record);
    return true;
}

CompanyValues CompanyData::getFormattedData() const { return formatCompanyData(values_, title_); }

bool CompanyData::needsCompanyName() const {
    auto name = values_.find("naam");
    return isCompanyNameUnset(name == values_.end() ? std::string() : name->second);
}

}  // namespace stdapp::bedrijfsgegevens
