// The persons card: the card of `Persoon`, built from table-persoon.xml. It
// fills the initials when the first name is left, colours the fields of the
// duplicate check, and on store and delete runs the person rules of
// persoonregels.h with the settings, the company country and the sequence
// counter of this database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "stdapp/persoon/persoonregels.h"
#include "stdapp/formviewrelatie.h"
#include "stdapp/notitie/notitiecommands.h"
#include "stdapp/functie/functielijst_ui.h"

namespace stdapp::persoon {

class FormViewPersoon : public FormViewRelatie {
public:
    FormViewPersoon(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                    pugi::xml_node description);

    // The persons report of the records the user chooses, in the print
    // preview.
    void overzicht();

    bool onPreStore() override;
    // After the store: a changed informal name rewrites the display texts
    // of the person's positions.
    void onPostStore(std::int64_t id) override;
    bool onPreDelete() override;
    void onPostDelete(std::int64_t id) override;

    // Leaving the first name: the initials when none are typed, then the
    // duplicate colouring.
    void onLeaveVoornaam();
    // Colours the duplicate check's fields: orange when other persons match
    // them, white otherwise. Only in an edit state.
    void checkDuplicatesOnleave();
    // Entering a delivery address field: an empty one gets the home address
    // field `other`, unless the delivery street is empty or a post-office
    // box; the house number only when both postcodes agree.
    void fillBezoekAdresWithPostAdres(vexa::gui::FieldCtrl& field, const std::string& other);
    void fillBezoekHuisnummerWithPostHuisnummer(vexa::gui::FieldCtrl& field, const std::string& other);

    // ---- the links page (formviewpersoon_links.cpp) ----------------------------
    // Positions: a new one through the link wizard (an existing organisation
    // by default), the list's current one edited or removed, the filter.
    void addFunctie();
    void editFunctie();
    void removeFunctie();
    using PositionFilter = functie::PositionFilter;
    void setPositionFilter(PositionFilter filter);
    void OnFilterMedewerkerButton(wxWindow* button);
    // At the start of the program the positions list shows active positions.
    bool offersAfterOpenApp() const override { return true; }
    void onAfterOpenApp() override;
    // E-mail through the list's current position.
    void sendEmailFunction();
    // Address labels of the current person: the home address, the delivery
    // address, and the label of the positions list's current position.
    void printDymoLabelPersoon();
    void printDymoLabelSSAflever();
    void printDymoLabelContact();
    // Characteristics: linked, edited, removed one by one, or one linked to
    // the persons of the collection or selection.
    // Projects: the record linked to a new or an existing project, the
    // current link edited or removed.
    void addProject();
    void editProject();
    void removeProject();
    void addKenmerk();
    void editKenmerk();
    void removeKenmerk();
    void toevoegenKenmerk();
    // Selections: the persons at an organisation the user finds, the persons
    // with a characteristic, the positions of the collection's persons as a
    // saved collection, the persons without a position.
    void selecterenOpInstantie();
    void selecterenOpKenmerk();
    void selecteerFunctieKaarten();
    void selecteerLossePersonen();

    // The settings of this database (the Settings record) and the company
    // data's country.
    Settings getSettings() const;
    std::string getCompanyCountry() const;

protected:
    // Remembers the informal name as it was when editing started.
    void onEdit() override;

private:
    void offerLinkCommands();
    void printPersonLabel(bool aflever);
    std::optional<std::int64_t> editedId() const;
    functie::PositionListFilter positionFilter_{"Functie.id_persoon", functie::PositionListFilter::kCompanies};
    std::string informalNameAtEdit_;
    // The stored personal folder before the store (none for a new record).
    std::string personalFolderBefore_;
    std::vector<std::int64_t> lockedPositions_;
};

// Colours the fields of a duplicate check on `card`: with duplicates every
// checked field that holds a value orange, without them every checked field
// white.
void colourDuplicateFields(vexa::gui::FormView& card, const Duplicates& duplicates, const ValuesMap& values);

}  // namespace stdapp::persoon
