// The organisations card: the card of `Instantie`, built from
// table-instantie.xml. It fills one name from the other, suggests the
// website from an info@ address, copies the mail address into an empty
// visiting address, colours the fields of the duplicate check, and on store
// and delete runs the organisation rules of instantieregels.h. After the
// store it offers to link a new person through the link wizard and, when
// the official name changed, rewrites the display texts of the positions
// at the organisation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stdapp/etiket/etikettekst.h"
#include "stdapp/formviewrelatie.h"
#include "stdapp/notitie/notitiecommands.h"
#include "stdapp/functie/functielijst_ui.h"
#include "stdapp/instantie/instantieregels.h"
#include "stdapp/instantie/instantierapport.h"

namespace stdapp::instantie {

class FormViewInstantie : public FormViewRelatie {
public:
    FormViewInstantie(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                      pugi::xml_node description);


    // The organisations reports (instantierapport.h) of the records the user
    // chooses, in the print preview.
    void overzichtUitgebreid();
    void overzichtSimpel();
    void overzichtContactPersonen();

    bool onPreStore() override;
    void onPostStore(std::int64_t id) override;
    bool onPreDelete() override;
    void onPostDelete(std::int64_t id) override;

    // Leaving a name field: the empty one of the two names gets the other.
    void vulNaam();
    // Leaving an e-mail field: an info@ address sets the website.
    void onSuggestEmailWebsite(vexa::gui::FieldCtrl& field);
    // Colours the duplicate check's fields. Only in an edit state.
    void checkDuplicatesOnleave();
    // Entering a visiting address field: copies the mail address field
    // `other` into an empty one, unless the mail address is a post-office box.
    void fillBezoekAdresWithPostAdres(vexa::gui::FieldCtrl& field, const std::string& other);
    // Entering the visiting house number: copies `other` when both postcodes agree.
    void fillBezoekHuisnummerWithPostHuisnummer(vexa::gui::FieldCtrl& field, const std::string& other);

    // Opens the trade register with the desktop's handler: its lookup
    // address (setting kvk_lookup_url) followed by the number in the field
    // `fieldName` padded to 8 digits, or its search page (kvk_search_url)
    // when the field is empty.
    void zoekKvKnummer(const std::string& fieldName);

    // Links a person to the current organisation through the link wizard
    // (a new person by default), after the card's checks.
    void addFunctie();
    void editFunctie();
    void removeFunctie();

    // Which positions the positions list shows.
    using PositionFilter = functie::PositionFilter;
    // Replaces the condition this filter added to "Functie.id_instantie" by
    // the one of `filter` (none for All).
    void setPositionFilter(PositionFilter filter);
    // Pops up the filter menu under the filter button; the button shows the
    // chosen filter afterwards.
    void OnFilterMedewerkerButton(wxWindow* button);

    // ---- the links page (formviewinstantie_links.cpp) --------------------------
    // E-mail through the list's current position.
    void sendEmailFunction();
    // Address labels: the mail and the visiting address of the current
    // organisation, and the label of the positions list's current position.
    void printDymoLabelPost();
    void printDymoLabelBezoek();
    void printDymoLabelContact();
    // Characteristics, as on the persons card.
    // Projects: the record linked to a new or an existing project, the
    // current link edited or removed.
    void addProject();
    void editProject();
    void removeProject();
    void addKenmerk();
    void editKenmerk();
    void removeKenmerk();
    void toevoegenKenmerk();
    // Selections: the organisations with a characteristic, the positions of
    // the collection's organisations as a saved collection, the
    // organisations without a position.
    void selecterenOpKenmerk();
    void selecteerFunctieKaarten();
    void selecteerLegeOrganisaties();

    // At the start of the program the card shows the maker's own
    // organisation (startRecord) and the positions list the active positions.
    bool offersAfterOpenApp() const override { return true; }
    void onAfterOpenApp() override;

    Settings getSettings() const;
    std::string getCompanyCountry() const;

protected:
    void onNew() override;
    // Remembers the official name as it was when editing started.
    void onEdit() override;

private:
    void offerLinkCommands();
    void printOrganisationLabel(etiket::InstantieAdres adres);
    void overzicht(InstantieRapport kind);
    static const functie::PositionLinks& positionLinks();
    std::optional<std::int64_t> editedId() const;
    std::vector<std::int64_t> lockedPositions_;
    std::string officialNameAtEdit_;
    // The stored personal folder before the store (none for a new record).
    std::string personalFolderBefore_;
    functie::PositionListFilter positionFilter_{"Functie.id_instantie", functie::PositionListFilter::kEmployees};
};

}  // namespace stdapp::instantie
