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
#include "stdapp/formviewstdapp.h"

namespace stdapp::correspondentie {
class CorrespondenceCommands;
}

namespace stdapp::persoon {

class FormViewPersoon : public FormViewStdapp {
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

    // The settings of this database (the Settings record) and the company
    // data's country.
    Settings getSettings() const;
    std::string getCompanyCountry() const;

protected:
    // Remembers the informal name as it was when editing started.
    void onEdit() override;

private:
    std::optional<std::int64_t> editedId() const;
    std::string informalNameAtEdit_;
    std::vector<std::int64_t> lockedPositions_;

    // ---- correspondence (correspondentie/correspondentiecommands.h) ----
public:
    correspondentie::CorrespondenceCommands& correspondence() const { return *correspondence_; }

private:
    std::shared_ptr<correspondentie::CorrespondenceCommands> correspondence_;
};

// Colours the fields of a duplicate check on `card`: with duplicates every
// checked field that holds a value orange, without them every checked field
// white.
void colourDuplicateFields(vexa::gui::FormView& card, const Duplicates& duplicates, const ValuesMap& values);

}  // namespace stdapp::persoon
