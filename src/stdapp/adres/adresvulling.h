// What the cards do when the user enters or leaves an address or telephone
// field: street and town filled in from the postcode, and the telephone
// field prefilled with the area code of the postcode's town. Each function
// takes the fields' values and answers the new values; the card writes them
// back, moves the focus and places the cursor.
#pragma once

#include <optional>
#include <string>

#include "stdapp/adres/postalcodedatabase.h"

namespace stdapp::adres {

// The outcome of leaving a postcode field (fillAdresWithPostcode).
struct PostcodeVulling {
    std::optional<std::string> woonplaats;  // set the town field to this
    std::optional<std::string> straat;      // set the street field to this (may be empty)
    bool focusHuisnummer = false;           // move the focus to the house number field
    std::optional<std::string> postcode;    // show this in the postcode field
};

// Leaving a postcode field holding `postcode`, with the street and town the
// card holds now. Nothing when the database is absent or the postcode empty.
// A town found that differs from the current one replaces the town and the
// street; a street found fills an empty street; when both are found the
// focus goes to the house number. The postcode is shown as "1234 AB" when it
// is four digits and two letters, otherwise as looked up. The card runs its
// duplicate check afterwards.
PostcodeVulling fillAdresWithPostcode(const PostalCodeDatabase& db, const std::string& postcode,
                                      const std::string& huidigeStraat, const std::string& huidigeWoonplaats);

// Entering a telephone field: the area code and a space ("020 ") when the
// database exists, the postcode is known and has an area code, and the field
// is empty; otherwise none (the field stays as it is). The card puts the
// cursor at the end.
std::optional<std::string> onEnterTelefoon(const PostalCodeDatabase& db, const std::string& telefoon,
                                           const std::string& postcode);

// Leaving a telephone field: "" when it holds nothing but the postcode's area
// code (surrounding spaces ignored); otherwise none.
std::optional<std::string> onLeaveTelefoon(const PostalCodeDatabase& db, const std::string& telefoon,
                                           const std::string& postcode);

}  // namespace stdapp::adres
