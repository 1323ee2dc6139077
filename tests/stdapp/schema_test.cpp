// The shipped schema has every table and column that the application's code
// relies on, each with a type that fits its use.
#include <gtest/gtest.h>

#include "support/stdapp_fixture.h"

namespace tessivo::test {
namespace {

using ApplicationSchema = StdappTest;

// Kinds: "text" (string or memo), "memo", "int", "bool", "date", "enum",
// "currency", "counter" (an integer or text of digits); a table name for a
// relation to that table.
const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> kTables = {
    {"Persoon",
     {{"voornaam", "text"}, {"voorletters", "text"}, {"tussenvoegsel", "text"}, {"achternaam", "text"},
      {"initialen", "text"}, {"title", "text"}, {"geslacht", "enum"}, {"geboortedatum", "date"},
      {"naam_volledig_informeel", "text"}, {"naam_volledig_informeel_c", "text"}, {"naam_volledig_formeel", "text"},
      {"naam_volledig_formeel_c", "text"}, {"zoeknaam", "text"}, {"brief_aanhef", "text"},
      {"brief_aanhef_inf", "text"}, {"brief_afsluiting", "text"}, {"straatnaam", "text"}, {"straatnaam2", "text"},
      {"huisnummer", "text"}, {"postcode", "text"}, {"woonplaats", "text"}, {"id_land", "Land"}, {"adres", "text"},
      {"postcode_woonplaats", "text"}, {"adresblok", "memo"}, {"kixcode", "text"}, {"telefoon", "text"},
      {"telefoon_extra", "text"}, {"mobiel", "text"}, {"fax", "text"}, {"email", "text"}, {"email_extra", "text"},
      {"website", "text"}, {"banknummer", "text"}, {"gironummer", "text"}, {"sofinummer", "text"},
      {"creditcard", "text"}, {"memo", "memo"}, {"relatie_type", "text"}, {"volgnummer", "int"},
      {"personal_folder", "text"}, {"datum_aangemaakt", "text"}, {"datum_gewijzigd", "text"}, {"outlook", "bool"},
      {"outlook_id", "text"}, {"ss_klant", "bool"}, {"ss_id_klant", "int"}, {"ss_aanmanen", "enum"},
      {"ss_kredietlimiet", "currency"}, {"ss_krediettermijn", "text"}, {"ss_memo_klant", "memo"},
      {"ss_incasso", "bool"}, {"ss_aflever_straatnaam", "text"}, {"ss_aflever_huisnummer", "text"},
      {"ss_aflever_postcode", "text"}, {"ss_aflever_woonplaats", "text"}, {"ss_aflever_id_land", "Land"},
      {"logboek", "memo"}}},
    {"Instantie",
     {{"naam", "text"}, {"naam_officieel", "text"}, {"afdeling", "text"}, {"aantal_medewerkers", "int"},
      {"kvknummer", "text"}, {"btw", "text"}, {"banknummer", "text"}, {"gironummer", "text"}, {"creditcard", "text"},
      {"memo", "memo"}, {"relatie_type", "text"}, {"volgnummer", "int"}, {"personal_folder", "text"},
      {"datum_aangemaakt", "text"}, {"datum_gewijzigd", "text"}, {"outlook", "bool"}, {"outlook_id", "text"},
      {"post_straatnaam", "text"}, {"post_straatnaam2", "text"}, {"post_huisnummer", "text"},
      {"post_postcode", "text"}, {"post_woonplaats", "text"}, {"post_adres", "text"},
      {"post_postcode_woonplaats", "text"}, {"post_adresblok", "memo"}, {"post_kixcode", "text"},
      {"bezoek_straatnaam", "text"}, {"bezoek_straatnaam2", "text"}, {"bezoek_huisnummer", "text"},
      {"bezoek_postcode", "text"}, {"bezoek_woonplaats", "text"}, {"bezoek_adres", "text"},
      {"bezoek_postcode_woonplaats", "text"}, {"bezoek_adresblok", "memo"}, {"bezoek_kixcode", "text"},
      {"id_post_land", "Land"}, {"id_bezoek_land", "Land"}, {"telefoon", "text"}, {"telefoon_extra", "text"},
      {"mobiel", "text"}, {"fax", "text"}, {"email", "text"}, {"email_extra", "text"}, {"website", "text"},
      {"ss_klant", "bool"}, {"ss_id_klant", "int"}, {"ss_leverancier", "bool"}, {"ss_id_leverancier", "int"},
      {"ss_aanmanen_klant", "enum"}, {"ss_kredietlimiet_klant", "currency"}, {"ss_krediettermijn_klant", "text"},
      {"ss_krediettermijn_leverancier", "text"}, {"ss_contactpersoon_klant", "text"},
      {"ss_contactpersoon_afw_kl", "text"}, {"ss_contactpersoon_leverancier", "text"},
      {"ss_contactpersoon_afw_lev", "text"}, {"ss_memo_klant", "memo"}, {"ss_memo_leverancier", "memo"},
      {"ss_incasso_klant", "bool"}, {"ss_debiteurnummer_leverancier", "text"}, {"logboek", "memo"}}},
    {"Functie",
     {{"id_persoon", "Persoon"}, {"id_instantie", "Instantie"}, {"functie", "text"}, {"afdeling", "text"},
      {"telefoon", "text"}, {"mobiel", "text"}, {"fax", "text"}, {"email", "text"}, {"inactief", "bool"},
      {"instantie_Persoon", "text"}, {"memo", "memo"}, {"outlook", "bool"}, {"outlook_id", "text"},
      {"datum_aangemaakt", "text"}, {"datum_gewijzigd", "text"}}},
    {"Correspondentie",
     {{"id_persoon", "Persoon"}, {"id_instantie", "Instantie"}, {"id_functie", "Functie"}, {"id_project", "Project"},
      {"id_sjabloon", "Sjabloon"}, {"id_document", "Document"}, {"id_medewerker", "Medewerker"}, {"datum", "date"},
      {"soort", "text"}, {"betreft", "text"}, {"kenmerk", "text"}, {"volgnummer", "text"}, {"tag", "text"},
      {"naam", "text"}, {"adresblok", "memo"}, {"aanhef", "text"}, {"afsluiting", "text"}, {"briefnaam", "text"},
      {"kixcode", "text"}, {"telefoon", "text"}, {"fax", "text"}, {"email", "text"}, {"memo", "memo"}}},
    {"Document",
     {{"filename", "text"}, {"subdir", "text"}, {"extension", "text"}, {"filetype", "text"}, {"mime_type", "text"}}},
    {"Notitie",
     {{"id_persoon", "Persoon"}, {"id_instantie", "Instantie"}, {"id_functie", "Functie"}, {"id_project", "Project"},
      {"id_medewerker", "Medewerker"}, {"id_gemaakt_door", "Medewerker"}, {"onderwerp", "text"},
      {"notitie", "memo"}, {"status", "enum"}, {"datum", "date"}, {"datum_af", "date"},
      {"datum_aangemaakt", "text"}, {"datum_gewijzigd", "text"}}},
    {"Sjabloon",
     {{"naam", "text"}, {"filename", "text"}, {"subdir", "text"}, {"betreft", "text"}, {"emailsjabloon", "bool"},
      {"id_volgnummer", "Volgnummer"}}},
    {"Volgnummer", {{"naam", "text"}, {"nummer", "counter"}}},
    {"Volgnummer_Algemeen", {{"nummer", "int"}}},
    {"Volgnummer_Persoon", {{"nummer", "int"}}},
    {"Volgnummer_Instantie", {{"nummer", "int"}}},
    {"Volgnummer_Project", {{"nummer", "int"}}},
    {"Kenmerk", {{"naam", "text"}, {"datum_aangemaakt", "text"}, {"datum_gewijzigd", "text"}}},
    {"Kenmerk_Koppeling",
     {{"id_kenmerk", "Kenmerk"}, {"id_persoon", "Persoon"}, {"id_instantie", "Instantie"}, {"id_functie", "Functie"},
      {"kenmerk_koppeling", "text"}, {"opmerking", "text"}, {"memo", "memo"}}},
    {"Land",
     {{"landnaam", "text"}, {"landnaam_officieel", "text"}, {"landcode", "text"}, {"tel_landnummer", "text"},
      {"postcodeformat", "text"}, {"positie_huisnummer", "enum"}, {"positie_postcode", "enum"},
      {"positie_persoon", "enum"}, {"adresaanhef_mannelijk", "text"}, {"adresaanhef_vrouwelijk", "text"},
      {"adresaanhef_onbekend", "text"}, {"adresaanhef_tav", "text"}, {"aanhef_formeel_mannelijk", "text"},
      {"aanhef_formeel_vrouwelijk", "text"}, {"aanhef_formeel_onbekend", "text"},
      {"aanhef_informeel_mannelijk", "text"}, {"aanhef_informeel_vrouwelijk", "text"}, {"afsluiting", "text"},
      {"afsluiting_informeel", "text"}}},
    {"Medewerker",
     {{"id_persoon", "Persoon"}, {"inlognaam", "text"}, {"initialen", "text"}, {"briefnaam", "text"},
      {"briefnaam_informeel", "text"}}},
    {"Project_Koppeling",
     {{"id_project", "Project"}, {"id_persoon", "Persoon"}, {"id_instantie", "Instantie"}, {"id_functie", "Functie"},
      {"opmerking", "text"}}},
    {"Project", {}}, {"Uren", {}}, {"Orders", {}}, {"Orderregel", {}}, {"Settings", {}}, {"Bedrijfsgegevens", {}},
    {"Hoofdmenu", {}}, {"Hulptabellen", {}}, {"Overig", {}}, {"Forum", {}},
};

// Compares the column's type with a kind from kTables. The fixed words are tried first, and
// whatever is left is taken as the name of a table that the column must relate to: "Land" for
// id_land asks for a relation to Land. A misspelt kind such as "txt" therefore gives no error of
// its own but ends in the relation check and comes out as a type that does not fit. A table named
// like one of the fixed words could not be given as a relation target.
bool fits(vexa::persistence::Table& table, const std::string& column, const std::string& kind) {
    // The column has to exist, as its type is used without a check; the table test below asks
    // hasColumn first. Types are told apart by the exact class name, so renaming a type class or
    // adding a new one means changing the comparisons here.
    const std::string type = table.getColumnType(column)->className();
    // Code that only reads and writes text works with either type, so both pass. "memo" on the
    // next line is stricter: for adresblok a StringType is refused, while naam may be either.
    if (kind == "text") return type == "StringType" || type == "MemoType";
    if (kind == "memo") return type == "MemoType";
    if (kind == "int") return type == "IntType";
    if (kind == "bool") return type == "BoolType";
    if (kind == "date") return type == "DateType";
    if (kind == "enum") return type == "EnumType";
    if (kind == "currency") return type == "CurrencyType";
    // Looser than "int", which refuses text. Volgnummer.nummer is listed as a counter and may be a
    // StringType, but nummer in Volgnummer_Project must be an IntType.
    if (kind == "counter") return type == "IntType" || type == "StringType";
    // Reached for any kind that is not a fixed word, so also for columns that are no relation at
    // all. The result is tested for null before its name is read. A relation to the wrong table
    // fails too: id_sjabloon pointing to Volgnummer would not fit "Sjabloon".
    vexa::persistence::Table* related = table.getRelationTable(column);
    return type == "RelationType" && related && related->getName() == kind;
}

// Goes through kTables and gathers as many differences as it can in one run. A missing column or a
// wrong type is recorded and the loop goes on, but a missing table ends the test at once, so the
// tables listed after it are not looked at until that one exists.
TEST_F(ApplicationSchema, EveryTableAndColumnTheApplicationUsesExistsWithAFittingType) {
    for (const auto& [name, columns] : kTables) {
        // Adds the table's name to failures reported during this round of the loop and is dropped
        // when the round ends.
        SCOPED_TRACE(name);
        const auto tables = database().getTablenameToTableMap();
        // Has to be fatal, because at() on the next lines throws for a name that is not in the
        // map. The reference taken there is to the table the map's pointer leads to, not to the
        // map entry.
        ASSERT_TRUE(tables.contains(name)) << "missing table " << name;
        vexa::persistence::Table& t = *tables.at(name);
        // Project, Uren, Orders and the other tables with an empty list skip this loop, so for
        // them only the table's existence is checked. To cover a column of theirs, add it to their
        // list with a kind.
        for (const auto& [column, kind] : columns) {
            // Without the skip, both fits() and the failure text below would ask for the type of a
            // column that does not exist.
            if (!t.hasColumn(column)) {
                ADD_FAILURE() << name << "." << column << " is missing";
                continue;
            }
            // The text names the type found and the kind wanted. For a relation that leads to the
            // wrong table it reads "is RelationType, not Land", which does not tell where the
            // relation goes, so look that up in the schema.
            EXPECT_TRUE(fits(t, column, kind)) << name << "." << column << " is "
                                               << t.getColumnType(column)->className() << ", not " << kind;
        }
    }
}

// Settings has an empty column list in kTables, so the three columns named here are checked by
// this test alone. The two log columns must be true BoolType switches; an integer column holding 0
// and 1 would fail. For documentname both a string and a memo will do.
TEST_F(ApplicationSchema, TheChangeLogSettingsAndTheDocumentNameAreSettings) {
    vexa::persistence::Table& settings = table("Settings");
    // Both columns are checked even when the first one fails, and the column's name in the output
    // tells which one it was.
    for (const char* column : {"log_memoveld", "log_uitgebreid"}) EXPECT_TRUE(fits(settings, column, "bool")) << column;
    EXPECT_TRUE(fits(settings, "documentname", "text"));
}

}  // namespace
}  // namespace tessivo::test
