// The characteristics card and the card of their links.
//
// A characteristic (`Kenmerk`) needs a name and carries change stamps; its
// card lists its links ("Kenmerk_Koppeling.id_kenmerk") and links it to an
// organisation, a person or a position through a junction record. Deleting
// a characteristic removes its links. A link (`Kenmerk_Koppeling`) needs its
// characteristic and gets its display text on store (kenmerkregels.h).
#pragma once

#include "stdapp/formviewstdapp.h"

namespace stdapp::kenmerk {

inline constexpr const char* kLinkList = "Kenmerk_Koppeling.id_kenmerk";

class FormViewKenmerk : public FormViewStdapp {
public:
    FormViewKenmerk(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                    pugi::xml_node description);

    bool onPreStore() override;
    void onPostDelete(std::int64_t id) override;

    // Asks what to link to (organisation, person or position) and makes the
    // junction record in a record dialog. Refused in an edit state.
    void addInstantie();
    // Opens the list's current link for editing, its holder and
    // characteristic locked. Refused in an edit state.
    void editInstantie();
    // Removes the list's current link after asking. Refused in an edit state.
    void removeInstantie();
    // The characteristics report of the records the user chooses, in the
    // simple or the normal form, in the print preview.
    void overzicht(bool simple);

protected:
    void onNew() override;

private:
    // Whether the card is in an edit state; tells the user `message` when it is.
    bool refuseWhileEditing(const char* message) const;
};

class FormViewKenmerk_Koppeling : public FormViewStdapp {
public:
    FormViewKenmerk_Koppeling(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                              pugi::xml_node description);

    bool onPreStore() override;
    bool offersAfterOpenApp() const override { return true; }
    // Hides the view's tool bar: links are made from the cards they join.
    void onAfterOpenApp() override;
};

}  // namespace stdapp::kenmerk
