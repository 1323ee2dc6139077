// The Dutch catalogue: English user-interface text -> Dutch text.
// Keys are the exact English texts passed to _I, accelerator marks and
// placeholders included. Keep one pair per line; a later pair for the same
// key wins.
#include "vexa/languages/languages.h"

namespace vexa {

const std::vector<std::pair<const char*, const char*>>& dutchCataloguePairs() {
    static const std::vector<std::pair<const char*, const char*>> pairs = {
        // General
        {"Error", "Foutmelding"},
        {"Company", "Organisatie"},
        {"Person", "Persoon"},
        {"Collection", "Verzameling"},
        {"Default", "Standaard"},
        {"Find a %s", "Zoek een %s"},
        {"&New\tF7", "&Nieuw\tF7"},
        {"View report", "Rapport bekijken"},
        // Months
        {"January", "januari"},
        {"February", "februari"},
        {"March", "maart"},
        {"April", "april"},
        {"May", "mei"},
        {"June", "juni"},
        {"July", "juli"},
        {"August", "augustus"},
        {"September", "september"},
        {"October", "oktober"},
        {"November", "november"},
        {"December", "december"},
        // Column types
        {"Not visible Data", "Niet zichtbare gegevens"},
        // Correspondence kinds and note status are stored as these Dutch texts.
        {"Incoming", "Ingaand"},
        {"Outgoing", "Uitgaand"},
        {"Finished", "Afgerond"},
    };
    return pairs;
}

}  // namespace vexa
