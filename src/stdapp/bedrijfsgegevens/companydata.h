// The business's own data: the single record of `Bedrijfsgegevens`, read
// and written as a map from column to text, and its use as merge fields.
//
// The record is found through the id list ordered by `naam`. A database
// without it gets one, with every column's default and the company name
// "Uw bedrijfsnaam", the first time the data is read; of workstations doing
// so at the same moment exactly one adds it. More than one record is an
// error that the user is told of; nothing is then written.
//
// This is the logic behind the company data dialog (companydatadialog_ui.h)
// and the start-up test; it shows no window of its own, only messages
// through the dialog seam.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

class wxWindow;

namespace vexa::persistence {
class DBObject;
class Table;
}  // namespace vexa::persistence

namespace stdapp::bedrijfsgegevens {

inline constexpr const char* kCompanyTable = "Bedrijfsgegevens";
inline constexpr const char* kDescriptionFile = "companydata-view.xml";
// The company name a new database holds.
inline constexpr const char* kDefaultCompanyName = "Uw bedrijfsnaam";
// The company data dialog's title when its description gives none; it
// also names the merge fields ("Bedrijfs gegevens_land").
inline constexpr const char* kCompanyDataTitle = "Bedrijfs gegevens";

using CompanyValues = std::map<std::string, std::string>;

// Whether `name` is still the default company name or empty (surrounding
// blanks do not count): the company data has not been filled in yet.
bool isCompanyNameUnset(std::string_view name);

// `values` as merge fields: every key prefixed with `title` and "_".
CompanyValues formatCompanyData(const CompanyValues& values, const std::string& title);

// Cancel: whether the dialog may close. When a shown value differs from
// the stored one, asks "Discard changes?" titled "Closing " and `title`
// (translated as one text); only Yes lets it close.
bool confirmDiscard(const CompanyValues& shown, const CompanyValues& stored, const std::string& title,
                    wxWindow* parent = nullptr);

class CompanyData {
public:
    // `table` is the company data table; `title` the dialog's title, which
    // names the merge fields. Nothing is read yet.
    CompanyData(vexa::persistence::Table& table, std::string title);

    // Reads the record into the values, making it first when there is none.
    // With more than one record the user is told "More then one record
    // found in the settings table!" and the values stay as they were; false.
    bool load(wxWindow* parent = nullptr);
    // Reads the one record into the values without making it or telling
    // anyone; false (values unchanged) when there is none or more than one.
    bool read();

    // Writes `values` (column -> text) into the record, or into a new one
    // when there is none, and takes them as the values. False, with the
    // user told why, when there is more than one record or a value does not
    // fit its column; nothing is written then.
    bool store(const CompanyValues& values, wxWindow* parent = nullptr);

    // Every column of the table, with its text ("" for no value).
    const CompanyValues& getData() const { return values_; }
    // getData as merge fields ("Bedrijfs gegevens_land").
    CompanyValues getFormattedData() const;
    const std::string& getTitle() const { return title_; }
    vexa::persistence::Table& getTable() const { return table_; }
    // Whether the company name is still unset (isCompanyNameUnset).
    bool needsCompanyName() const;

private:
    // The one record (ids ordered by name); none, with `tooMany` set for more than one.
    std::shared_ptr<vexa::persistence::DBObject> singleRecord(bool& tooMany) const;
    void takeValues(vexa::persistence::DBObject& record);
    void reportTooMany(wxWindow* parent) const;

    vexa::persistence::Table& table_;
    std::string title_;
    CompanyValues values_;
};

}  // namespace stdapp::bedrijfsgegevens
