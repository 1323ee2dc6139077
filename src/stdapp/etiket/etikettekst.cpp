/*
 * Builds the text of address labels as plain strings from maps of column values. The functions
 * that take `Land` values only join text, while the `...LabelText` functions at the end first look
 * up the countries through landById and then hand over to them. A missing column, an empty column
 * and an absent country all shrink to empty text, so a label still comes out when data is
 * incomplete. Only the two checks, for edit mode and for a correspondence record without an
 * address, speak to the user.
 */
#include "stdapp/etiket/etikettekst.h"

#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/languages/languages.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/dbobject.h"
#include "vexa/persistence/table.h"

namespace stdapp::etiket {

namespace {

// Goes through `find` because the map is const and a record may lack the column; callers can't
// tell a missing column from an empty one.
std::string valueOf(const Values& values, const char* name) {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

// "text " when the text is set, otherwise nothing.
std::string withSpace(const std::string& text) { return text.empty() ? text : text + " "; }

// Unlike withSpace, which drops an empty part together with its space, this keeps a placeholder in
// its position.
std::string orBlank(const std::string& text, const char* blank) { return text.empty() ? blank : text; }

// Each optional part brings its own trailing space, so leaving one out leaves no double space.
// "Dhr.", "dr." and "J. Jansen" give "Dhr. dr. J. Jansen"; without a country and title only "J.
// Jansen" remains.
std::string firstLine(const Values& persoon, const std::optional<Land>& land) {
    return withSpace(adresAanhef(land, valueOf(persoon, "geslacht"))) + withSpace(valueOf(persoon, "title")) +
           valueOf(persoon, "naam_volledig_formeel");
}

}  // namespace

// The comparison is exact, so "man" or an empty gender takes the unknown form, not the male one.
std::string adresAanhef(const std::optional<Land>& land, std::string_view geslacht) {
    if (!land) return {};
    if (geslacht == "Man") return land->adresaanhef_mannelijk;
    if (geslacht == "Vrouw") return land->adresaanhef_vrouwelijk;
    return land->adresaanhef_onbekend;
}

// No line feed is added between the address block and the country, so foreignCountryLine has to
// bring its own when it returns text.
std::string labelPersoon(const Values& persoon, const std::optional<Land>& land, std::string_view companyCountry) {
    return firstLine(persoon, land) + "\n" + valueOf(persoon, "adresblok") +
           adres::foreignCountryLine(land, companyCountry);
}

std::string labelPersoonAflever(const Values& persoon, const std::optional<Land>& land,
                                const std::optional<Land>& afleverLand, std::string_view companyCountry) {
    std::string text = firstLine(persoon, land) + "\n";
    // The address block serves only as a switch here: its text is not printed, and when it is
    // empty the delivery columns are skipped too. With an empty postcode and the town "Gouda" the
    // second line becomes a tab, three spaces, the separating space and "Gouda".
    if (!valueOf(persoon, "adresblok").empty()) {
        // Empty parts keep their room on the label, so the lines can be
        // completed by hand.
        text += orBlank(valueOf(persoon, "ss_aflever_straatnaam"), "\t\t\t\t\t ") + " " +
                orBlank(valueOf(persoon, "ss_aflever_huisnummer"), "\t ") + "\n" +
                orBlank(valueOf(persoon, "ss_aflever_postcode"), "\t   ") + " " +
                orBlank(valueOf(persoon, "ss_aflever_woonplaats"), "\t\t\t\t\t ");
    }
    return text + adres::foreignCountryLine(afleverLand, companyCountry);
}

std::string labelInstantie(const Values& instantie, InstantieAdres adres, const std::optional<Land>& land,
                           std::string_view companyCountry) {
    // `land` must belong to the same address as the block chosen here; instantieLabelText makes
    // the matching choice of country column.
    const char* blok = adres == InstantieAdres::Post ? "post_adresblok" : "bezoek_adresblok";
    return valueOf(instantie, "naam_officieel") + "\n" + valueOf(instantie, blok) +
           adres::foreignCountryLine(land, companyCountry);
}

std::string labelFunctie(const Values& persoon, const Values& instantie, const std::optional<Land>& persoonLand,
                         const std::optional<Land>& postLand, std::string_view companyCountry) {
    // Without a country there is no attention prefix and no salutation, and the person comes first
    // in the order chosen below. The title column is not used on this label, unlike in firstLine.
    std::string tav = persoonLand ? withSpace(persoonLand->adresaanhef_tav) : std::string();
    std::string wie = tav + withSpace(adresAanhef(persoonLand, valueOf(persoon, "geslacht"))) +
                      valueOf(persoon, "naam_volledig_formeel");
    std::string naam = valueOf(instantie, "naam_officieel");
    std::string blok = valueOf(instantie, "post_adresblok");
    // For the person "T.a.v. A. Bos" at "Bureau", the setting "Onder instantienaam" gives "Bureau"
    // and then "T.a.v. A. Bos"; another value gives the reverse. The address block follows in both
    // cases.
    std::string text = persoonLand && persoonLand->positie_persoon == "Onder instantienaam"
                           ? naam + "\n" + wie + "\n" + blok
                           : wie + "\n" + naam + "\n" + blok;
    return text + adres::foreignCountryLine(postLand, companyCountry);
}

bool mayPrintFunctieLabel(bool editing) {
    if (!editing) return true;
    vexa::gui::errormessage(_N("You cannot print while in editmode, save connection first"), _I("Unsaved card"));
    return false;
}

std::optional<std::string> labelCorrespondentie(const Values& correspondentie) {
    std::string blok = valueOf(correspondentie, "adresblok");
    if (!blok.empty()) return blok;
    vexa::gui::errormessage(_N("There's no adress data at this document. Please fill in the adress data and try again"),
                            _I("No adress data"));
    // An empty optional tells the caller that the user has already been informed, so there is
    // nothing to print.
    return std::nullopt;
}

std::optional<Land> landById(vexa::persistence::Database& database, const std::string& id) {
    if (id.empty()) return std::nullopt;
    try {
        // std::stoll throws on text that is not a number or is out of range, and the handler below
        // treats that like a failed lookup. The label then loses its salutation and country line
        // instead of failing altogether.
        return adres::landFromValues(
            database.getTableByName("Land").getObjectById(std::stoll(id))->getStringValues());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string persoonLabelText(vexa::persistence::Database& database, const Values& persoon,
                             std::string_view companyCountry) {
    return labelPersoon(persoon, landById(database, valueOf(persoon, "id_land")), companyCountry);
}

std::string persoonAfleverLabelText(vexa::persistence::Database& database, const Values& persoon,
                                    std::string_view companyCountry) {
    // Two separate lookups: the person's own country decides the salutation, the delivery country
    // only the closing line.
    return labelPersoonAflever(persoon, landById(database, valueOf(persoon, "id_land")),
                               landById(database, valueOf(persoon, "ss_aflever_id_land")), companyCountry);
}

std::string instantieLabelText(vexa::persistence::Database& database, const Values& instantie, InstantieAdres adres,
                               std::string_view companyCountry) {
    const char* land = adres == InstantieAdres::Post ? "id_post_land" : "id_bezoek_land";
    return labelInstantie(instantie, adres, landById(database, valueOf(instantie, land)), companyCountry);
}

}  // namespace stdapp::etiket
