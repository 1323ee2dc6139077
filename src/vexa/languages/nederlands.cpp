// The Dutch catalogue: English user-interface text -> Dutch text.
// Keys are the exact English texts passed to _I, accelerator marks and
// placeholders included. Keep one pair per line; a later pair for the same
// key wins.
#include "vexa/languages/languages.h"

namespace vexa {

// Supplies the pairs from which dutchCatalogue builds its lookup map. That map is made once, on
// first use, so the pairs have to be complete by then and can't be extended at run time. The
// lookup compares whole texts: "Error" finds "Foutmelding", but "error" or "Error " would find
// nothing and be shown in English. Whoever changes an English text in the code must change its key
// here in the same way, or the translation is silently lost.
const std::vector<std::pair<const char*, const char*>>& dutchCataloguePairs() {
    // Texts are translated before values are filled in, so a translation needs the same
    // placeholders as its key, in the same order. In "The file %s could not be read: %s" the file
    // comes first and the reason second, and the Dutch text keeps that order. Word order around a
    // placeholder is free, as "Closing %s" and "%s afsluiten" show. In menu texts the part after
    // the tab names the key, so "F7" stays the same, while the letter marked by & may differ.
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
        // Start-up
        {"%s is initializing...\n\nIf you are updating, this could take a few minutes.\n\nPlease wait",
         "%s wordt opgestart...\n\nAls u aan het bijwerken bent, kan dit enkele minuten duren.\n\nEen ogenblik geduld"},
        {"%s - Starting up", "%s - Opstarten"},
        {"%s will now be closed", "%s wordt nu afgesloten"},
        {"Closing %s", "%s afsluiten"},
        {"File not found: %s", "Bestand niet gevonden: %s"},
        {"The file %s could not be read: %s", "Het bestand %s kon niet gelezen worden: %s"},
        {"The file %s describes no database.", "Het bestand %s beschrijft geen database."},
        {"The database settings could not be read: %s", "De database-instellingen konden niet gelezen worden: %s"},
        // Runtime services
        {"Could not create the log directory %s: %s", "Kon de logmap %s niet aanmaken: %s"},
        {"Can't read the settings file %s: %s", "Kan het instellingenbestand %s niet lezen: %s"},
        {"The settings file %s has no entry \"%s\"", "Het instellingenbestand %s bevat geen instelling \"%s\""},
        {"Couldn't load class %s", "Kon klasse %s niet laden"},
        {"Can't open helpfile", "Kan het helpbestand niet openen"},
        // Column types
        {"value: %r is of wrong type (expected %r type)", "waarde: %r is van het verkeerde type (verwacht type %r)"},
        {"value: %r is invalid (expected value of type %r)", "waarde: %r is ongeldig (verwacht een waarde van type %r)"},
        {"assigning value %r of type %r to a %r type", "toekennen van waarde %r van type %r aan een type %r"},
        {"length of string should be in range [1, %s]", "lengte van tekst moet liggen in het bereik [1, %s]"},
        {"length of memo should be in range [1,%s]", "lengte van memo moet liggen in het bereik [1,%s]"},
        {"minValue > maxValue", "minimumwaarde > maximumwaarde"},
        {"expected two int types", "twee gehele getallen verwacht"},
        {"%s not in %r", "%s komt niet voor in %r"},
        {"%r is not a string", "%r is geen tekst"},
        {"invalid column type %s: %s", "ongeldig kolomtype %s: %s"},
        {"expected \"dbtypes.\" followed by a type name", "verwacht \"dbtypes.\" gevolgd door een typenaam"},
        {"unexpected end of text", "onverwacht einde van de tekst"},
        {"unexpected text at position %s", "onverwachte tekst op positie %s"},
        {"integer out of range at position %s", "geheel getal buiten bereik op positie %s"},
        {"unterminated text at position %s", "niet afgesloten tekst op positie %s"},
        {"invalid escape sequence at position %s", "ongeldige escapereeks op positie %s"},
        {"argument %s of %s must be %s", "argument %s van %s moet %s zijn"},
        {"an integer", "een geheel getal"},
        {"a text", "een tekst"},
        {"a list of texts", "een lijst van teksten"},
        {"%s is a shared type and takes no arguments", "%s is een gedeeld type en neemt geen argumenten"},
        {"%s needs its arguments in parentheses", "%s heeft zijn argumenten tussen haakjes nodig"},
        {"%s takes %s arguments, got %s", "%s neemt %s argumenten, kreeg er %s"},
        {"unknown type name %s", "onbekende typenaam %s"},
        // Correspondence kinds and note status are stored as these Dutch texts.
        {"Incoming", "Ingaand"},
        {"Outgoing", "Uitgaand"},
        {"Finished", "Afgerond"},
    };
    // The vector is static and built on the first call, so the reference stays valid after the
    // return and callers needn't copy the list.
    return pairs;
}

}  // namespace vexa
