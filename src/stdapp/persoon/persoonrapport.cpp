/*
 * Turns the text values of persons into a TablePrint, two rows a person, and ties colours and
 * thick lines to the header rows by row index. It only fills the print's data; showing or printing
 * it is left to the caller.
 */
#include "stdapp/persoon/persoonrapport.h"

namespace stdapp::persoon {

namespace {

// A column the record lacks reads as empty text, so its label still appears in the cell.
std::string get(const std::map<std::string, std::string>& values, const char* column) {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

}  // namespace

vexa::gui::TablePrint persoonRapport(const std::vector<std::map<std::string, std::string>>& persons,
                                     const std::string& table, const std::string& subtitle, const std::string& date) {
    vexa::gui::TablePrint print;
    print.title = table;
    print.subtitle = subtitle;
    print.date = date;
    print.columnWidths = {2.0, 2.2, 2.5};
    for (const auto& p : persons) {
        // Taken before the header is added, so it is that row's own index: 0 for the first person,
        // 2 for the second.
        const std::size_t header = print.rows.size();
        print.rows.push_back({get(p, "naam_volledig_informeel"), "", ""});
        for (std::size_t c = 0; c < 3; ++c) print.colours.push_back({header, c, 173, 216, 230});
        // The second person, with header 2, marks rows 1 and 2; the first has no row above it, and
        // 0 - 1 would wrap around.
        if (header > 0) print.boldRows.push_back(header - 1);  // the line above the header
        print.boldRows.push_back(header);
        print.rows.push_back({
            "Adresgegevens:\n" + get(p, "adresblok") + "\n\nMemo: " + get(p, "memo"),
            "Tel: " + get(p, "telefoon") + "\nMobiel: " + get(p, "mobiel") + "\nFax: " + get(p, "fax") +
                "\nEmail: " + get(p, "email") + "\nWebsite: " + get(p, "website") + "\n\nTel extra: " +
                get(p, "telefoon_extra") + "\nEmail extra: " + get(p, "email_extra"),
            "Geslacht: " + get(p, "geslacht") + "\nGebdatum: " + get(p, "geboortedatum") + "\nBanknummer: " +
                get(p, "banknummer") + "\nGironummer: " + get(p, "gironummer"),
        });
    }
    return print;
}

}  // namespace stdapp::persoon
