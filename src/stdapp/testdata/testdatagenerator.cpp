/*
 * Makes up Dutch persons, organisations, positions, notes and letters as column values, without
 * touching a database. FillPlan::forCount derives how many of each kind belong to a count, and the
 * same count seeds the random source. All record methods draw from that one source, so a draw
 * added, removed or moved changes the values of everything generated after it. Links between
 * records are not chosen here: the caller passes in the ids and names, and an id of zero or less
 * leaves its column out.
 */
#include "stdapp/testdata/testdatagenerator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "vexa/core/text.h"

namespace stdapp::testdata {

using vexa::Value;

// The state moves on by a fixed odd step and the result is mixed from a copy, so the mixing never
// feeds back into the state. Because the step is odd, the state passes through all 2^64 values
// before it repeats. The sums and products are meant to overflow; for unsigned types that simply
// wraps.
std::uint64_t RandomSource::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Answers a number from 0 to n - 1; n must not be 0, as it is used as a divisor. The limit is a
// multiple of n: for n = 10, UINT64_MAX ends in 5, so the limit ends in 0 and the six highest
// values are drawn again. Without that, the low remainders would come up slightly more often.
std::uint64_t RandomSource::below(std::uint64_t n) {
    // Rejection keeps every outcome equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return r % n;
}

// Whole-number division rounds down: a count of 10 gives 10 persons, 3 organisations, 8 positions,
// 5 notes and 5 letters. A count of zero or less returns the plan as it is default-constructed.
FillPlan FillPlan::forCount(int count) {
    FillPlan p;
    if (count <= 0) return p;
    p.persons = count;
    // At least one organisation, also for a count of 1 or 2 where the division gives 0; positions
    // and letters need one to point at.
    p.organisations = std::max(1, count / 3);
    p.positions = count * 4 / 5;
    p.notes = count / 2;
    p.correspondence = count / 2;
    return p;
}

namespace {

const std::vector<std::string> kMaleNames = {
    "Jan", "Pieter", "Kees", "Henk", "Willem", "Johan", "Gerrit", "Bram", "Daan", "Sem", "Lucas", "Thijs",
    "Ruben", "Joost", "Maarten", "Sander", "Bas", "Erik", "Jeroen", "Wouter", "Hendrik", "Frank", "Rob", "Tim",
    "Koen", "Stijn", "Niels", "Arjen", "Dirk", "Teun", "Mees", "Hugo"};
const std::vector<std::string> kFemaleNames = {
    "Anna", "Maria", "Sanne", "Lotte", "Emma", "Julia", "Sophie", "Anouk", "Femke", "Ingrid", "Marieke",
    "Els", "Petra", "Karin", "Linda", "Ilse", "Mirjam", "Ellen", "Noor", "Fleur", "Tessa", "Eva", "Lisa",
    "Marloes", "Hanneke", "Joke", "Wilma", "Renée", "Inge", "Saskia", "Esmée", "Floor"};
// Surnames with their particle ("tussenvoegsel"), as they are filed.
struct Surname {
    // Empty for a surname without a particle. It is kept apart from the name because the search
    // name and the salutation each treat it differently.
    const char* particle;
    const char* name;
};
const std::vector<Surname> kSurnames = {
    {"de", "Jong"},   {"", "Jansen"},     {"de", "Vries"},   {"van den", "Berg"}, {"van", "Dijk"},
    {"", "Bakker"},   {"", "Janssen"},    {"", "Visser"},    {"", "Smit"},        {"", "Meijer"},
    {"de", "Boer"},   {"", "Mulder"},     {"de", "Groot"},   {"", "Bos"},         {"", "Vos"},
    {"", "Peters"},   {"", "Hendriks"},   {"van", "Leeuwen"}, {"", "Dekker"},     {"", "Brouwer"},
    {"de", "Wit"},    {"", "Dijkstra"},   {"", "Smits"},     {"de", "Graaf"},     {"van der", "Meer"},
    {"van der", "Linden"}, {"", "Kok"},   {"", "Jacobs"},    {"de", "Haan"},      {"", "Vermeulen"},
    {"van den", "Heuvel"}, {"van der", "Veen"}, {"van den", "Broek"}, {"de", "Bruijn"}, {"de", "Bruin"},
    {"van der", "Heijden"}, {"", "Schouten"}, {"van", "Beek"}, {"", "Willems"},  {"van", "Vliet"},
    {"van de", "Ven"}, {"", "Hoekstra"},  {"", "Maas"},      {"", "Verhoeven"},   {"", "Koster"},
    {"van", "Dam"},   {"van der", "Wal"}, {"", "Prins"},     {"", "Blom"},        {"", "Huisman"},
    {"", "Postma"},   {"", "Kuipers"},    {"", "Gerritsen"}, {"", "Coenen"},      {"", "Sluiter"}};
const std::vector<std::string> kStreets = {
    "Kerkstraat", "Schoolstraat", "Molenweg", "Dorpsstraat", "Stationsweg", "Julianastraat", "Wilhelminastraat",
    "Beatrixlaan", "Nieuwstraat", "Parallelweg", "Hoofdstraat", "Kastanjelaan", "Eikenlaan", "Lindelaan",
    "Prinses Irenestraat", "Oranjestraat", "Industrieweg", "Emmastraat", "Markt", "Sportlaan", "Raadhuisstraat",
    "Burgemeester de Withstraat", "Van Goghlaan", "Rembrandtplein", "Spoorstraat", "Havenstraat", "Tuinstraat",
    "Koningin Julianaweg", "Populierenlaan", "Berkenlaan", "Zuiderweg", "Noordeinde", "Achterweg", "Brink"};
const std::vector<std::string> kOrganisationWords = {
    "Bouw", "Techniek", "Advies", "Installatie", "Transport", "Groothandel", "Zorg", "Media", "Vastgoed",
    "Metaal", "Hout", "Accountants", "Juristen", "Architecten", "Automatisering", "Schilders", "Drukkerij",
    "Bakkerij", "Tuinen", "Logistiek"};
const std::vector<std::string> kOrganisationForms = {"B.V.", "V.O.F.", "Stichting", "N.V.", "", "Holding"};
const std::vector<std::string> kJobTitles = {
    "Directeur", "Office manager", "Inkoper", "Verkoper", "Projectleider", "Boekhouder", "Secretaresse",
    "Accountmanager", "Adviseur", "Monteur", "Hoofd personeelszaken", "Bedrijfsleider", "Receptionist",
    "Planner", "Controller", "Eigenaar", "Marketingmedewerker", "Werkvoorbereider"};
// The empty string takes two of the ten places, so some positions have no department.
const std::vector<std::string> kDepartments = {"", "", "Verkoop", "Inkoop", "Administratie", "Directie",
                                               "Techniek", "Personeelszaken", "Financiën", "Marketing"};
const std::vector<std::string> kNoteSubjects = {
    "Telefonisch contact", "Offerte besproken", "Terugbellen over levering", "Afspraak gemaakt",
    "Klacht over factuur", "Nieuwe contactpersoon", "Prijsafspraak", "Bezoek op locatie", "Jaarlijks gesprek",
    "Adreswijziging doorgegeven", "Informatie toegestuurd", "Herinnering verstuurd"};
const std::vector<std::string> kLetterSubjects = {
    "Offerte", "Orderbevestiging", "Uitnodiging", "Bevestiging afspraak", "Informatieaanvraag",
    "Contract", "Herinnering", "Nieuwsbrief", "Ingebrekestelling", "Kennismaking"};
const std::vector<std::string> kLetterKinds = {"Ingaand", "Uitgaand"};
const std::vector<std::string> kNoteStatus = {"Onafgerond", "Afgerond", "Mee bezig"};

// Leaves out the joining space when there is no particle, so "Jansen" does not become " Jansen".
std::string withParticle(const std::string& particle, const std::string& name) {
    return particle.empty() ? name : particle + " " + name;
}

// Dutch postcode letters never use F, I, O, Q, U or Y, nor SA, SD or SS.
const char kPostcodeLetters[] = "ABCEGHJKLMNPRSTVWXZ";

}  // namespace

// Each town carries its lowest and highest postcode number and its area code, so an address and
// its telephone number can agree. The list is built on the first call and lives as long as the
// program, which keeps references to its entries valid.
const std::vector<Town>& TestDataGenerator::towns() {
    static const std::vector<Town> list = {
        {"Amsterdam", 1011, 1109, "020"}, {"Rotterdam", 3011, 3089, "010"}, {"Den Haag", 2491, 2597, "070"},
        {"Utrecht", 3511, 3585, "030"},   {"Eindhoven", 5611, 5658, "040"}, {"Groningen", 9711, 9747, "050"},
        {"Tilburg", 5011, 5049, "013"},   {"Almere", 1311, 1358, "036"},    {"Breda", 4811, 4839, "076"},
        {"Nijmegen", 6511, 6546, "024"},  {"Apeldoorn", 7311, 7339, "055"}, {"Haarlem", 2011, 2037, "023"},
        {"Arnhem", 6811, 6846, "026"},    {"Zwolle", 8011, 8048, "038"},    {"Leiden", 2311, 2334, "071"},
        {"Maastricht", 6211, 6229, "043"}, {"Dordrecht", 3311, 3329, "078"}, {"Leeuwarden", 8911, 8939, "058"},
        {"Amersfoort", 3811, 3829, "033"}, {"Deventer", 7411, 7429, "0570"}, {"Delft", 2611, 2629, "015"},
        {"Alkmaar", 1811, 1834, "072"},   {"Enschede", 7511, 7547, "053"},  {"Zeist", 3701, 3709, "030"}};
    return list;
}

// The seed depends on the count alone, so equal counts start from the same state, and different
// counts start from different ones.
TestDataGenerator::TestDataGenerator(int count)
    : plan_(FillPlan::forCount(count)), random_(0x7E551D0ull ^ static_cast<std::uint64_t>(count)) {}

std::string TestDataGenerator::postcode(const Town& town) {
    // Both ends of the range are included, hence the + 1: for Delft, 2629 - 2611 + 1 = 19, so
    // below gives 0 to 18 and the number runs from 2611 to 2629.
    int digits = town.postcodeFrom + static_cast<int>(random_.below(town.postcodeTo - town.postcodeFrom + 1));
    std::string letters;
    do {
        // sizeof also counts the terminating zero of the array; the - 1 keeps it from being drawn
        // as a letter.
        letters = {kPostcodeLetters[random_.below(sizeof kPostcodeLetters - 1)],
                   kPostcodeLetters[random_.below(sizeof kPostcodeLetters - 1)]};
    } while (letters == "SA" || letters == "SD" || letters == "SS");
    return std::to_string(digits) + " " + letters;
}

// The length of the area code decides the rest: "020" leaves seven digits, "0570" leaves six. An
// area code of ten characters or more would break the subtraction, which is unsigned.
std::string TestDataGenerator::telephone(const Town& town) {
    // Area code and subscriber number together have ten digits.
    const std::size_t subscriberDigits = 10 - town.areaCode.size();
    std::string number;
    number += static_cast<char>('2' + random_.below(8));  // no leading 0 or 1
    while (number.size() < subscriberDigits) number += static_cast<char>('0' + random_.below(10));
    return town.areaCode + "-" + number;
}

// The prefix 06 and eight drawn digits make ten in all, the same length as the fixed numbers.
std::string TestDataGenerator::mobile() {
    std::string number = "06-";
    for (int i = 0; i < 8; ++i) number += static_cast<char>('0' + random_.below(10));
    return number;
}

// Answers a date as "yyyy/mm/dd", with both years included in the range; toYear must not lie
// before fromYear.
std::string TestDataGenerator::date(int fromYear, int toYear) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = fromYear + static_cast<int>(random_.below(toYear - fromYear + 1));
    int month = 1 + static_cast<int>(random_.below(12));
    // February has 28 days in the table, so the day exists in every year and leap years need no
    // test; 29 February is never produced.
    int day = 1 + static_cast<int>(random_.below(kDays[month - 1]));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", year, month, day);
    return buf;
}

// Builds one person whose columns agree with each other: sex, first name and salutation go
// together, and postcode, town and area code come from the same Town. The composed columns (full
// names, address lines, address block) are put together from the same parts that are stored
// separately, so a change to one part has to reach them as well.
Values TestDataGenerator::person(std::int64_t landId) {
    const bool male = random_.chance(50);
    const std::string first = male ? random_.pick(kMaleNames) : random_.pick(kFemaleNames);
    const Surname& surname = kSurnames[random_.below(kSurnames.size())];
    const std::string particle = surname.particle;
    const std::string last = surname.name;
    const Town& town = random_.pick(towns());
    const std::string street = random_.pick(kStreets);
    const std::string number = std::to_string(1 + random_.below(180)) + (random_.chance(10) ? "a" : "");
    const std::string code = postcode(town);
    // Initials count in bytes: every first name starts with an ASCII letter.
    const std::string initials = first.substr(0, 1) + ".";
    // Anna with the surname "de Vries" gives "Anna de Vries" here and "A. de Vries" as the formal
    // name.
    const std::string informal = first + " " + withParticle(particle, last);
    const std::string formal = initials + " " + withParticle(particle, last);
    // The particle is written with a capital when the surname stands alone.
    std::string capitalised = particle;
    // Just the first letter changes: "van den" becomes "Van den". The test for empty comes first
    // because a surname without a particle has no letter to change.
    if (!capitalised.empty()) capitalised[0] = static_cast<char>(std::toupper(capitalised[0]));
    const std::string salutationName = withParticle(capitalised, last);

    Values v;
    v["voornaam"] = first;
    v["achternaam"] = last;
    v["tussenvoegsel"] = particle;
    v["voorletters"] = initials;
    v["initialen"] = initials;
    v["geslacht"] = std::string(male ? "Man" : "Vrouw");
    v["geboortedatum"] = date(1945, 2005);
    v["naam_volledig_informeel"] = informal;
    v["naam_volledig_formeel"] = formal;
    // Files the person under the bare surname with the particle at the end: "Vries, Anna de", or
    // "Jansen, Anna" without one.
    v["zoeknaam"] = last + ", " + first + (particle.empty() ? "" : " " + particle);
    v["brief_aanhef"] = std::string(male ? "Geachte heer " : "Geachte mevrouw ") + salutationName + ",";
    v["brief_aanhef_inf"] = "Beste " + first + ",";
    v["brief_afsluiting"] = std::string("Met vriendelijke groet,");
    v["straatnaam"] = street;
    v["huisnummer"] = number;
    v["postcode"] = code;
    v["woonplaats"] = town.name;
    // A land id of 0 means the country could not be stored; the column is then left out, so the
    // record does not point at a country that is not there.
    if (landId > 0) v["id_land"] = landId;
    v["adres"] = street + " " + number;
    v["postcode_woonplaats"] = code + "  " + vexa::asciiUpper(town.name);
    v["adresblok"] = formal + "\n" + street + " " + number + "\n" + code + "  " + vexa::asciiUpper(town.name);
    v["telefoon"] = telephone(town);
    // Left out for some persons, as is the e-mail address below, so the data also holds records
    // with these fields unfilled.
    if (random_.chance(70)) v["mobiel"] = mobile();
    std::string mailName;
    for (char c : first) mailName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    mailName += ".";
    // Spaces inside the surname are dropped: Anna van den Berg becomes "anna.vandenberg". The cast
    // to unsigned char is needed because tolower is undefined for negative values, which the bytes
    // of an accented letter can have.
    for (char c : withParticle(particle, last))
        if (c != ' ') mailName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Accented names make no good mail addresses: keep ASCII letters only.
    mailName.erase(std::remove_if(mailName.begin(), mailName.end(),
                                  [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
                   mailName.end());
    if (random_.chance(80)) v["email"] = mailName + "@voorbeeld.nl";
    v["relatie_type"] = std::string(random_.chance(60) ? "Klant" : "Prospect");
    return v;
}

// Builds one organisation named after a surname and a trade word, with one address used for both
// post and visits. The particle of the surname is not used here.
Values TestDataGenerator::organisation(std::int64_t landId) {
    const Surname& founder = kSurnames[random_.below(kSurnames.size())];
    const std::string word = random_.pick(kOrganisationWords);
    const std::string form = random_.pick(kOrganisationForms);
    std::string name = std::string(founder.name) + " " + word;
    // "Stichting" goes in front and the other forms behind: "Stichting Bakker Zorg" but "Bakker
    // Zorg B.V.". With an empty form the official name equals the plain one.
    std::string official = form.empty() ? name : (form == "Stichting" ? form + " " + name : name + " " + form);
    const Town& town = random_.pick(towns());
    const std::string street = random_.pick(kStreets);
    const std::string number = std::to_string(1 + random_.below(250));
    const std::string code = postcode(town);

    Values v;
    v["naam"] = name;
    v["naam_officieel"] = official;
    v["post_straatnaam"] = street;
    v["post_huisnummer"] = number;
    v["post_postcode"] = code;
    v["post_woonplaats"] = town.name;
    if (landId > 0) {
        v["id_post_land"] = landId;
        v["id_bezoek_land"] = landId;
    }
    v["post_adres"] = street + " " + number;
    v["post_postcode_woonplaats"] = code + "  " + vexa::asciiUpper(town.name);
    v["post_adresblok"] = official + "\n" + street + " " + number + "\n" + code + "  " + vexa::asciiUpper(town.name);
    // The visiting address repeats the postal parts drawn above; drawing again would give a second
    // address with another town, which the telephone number would not match.
    v["bezoek_straatnaam"] = street;
    v["bezoek_huisnummer"] = number;
    v["bezoek_postcode"] = code;
    v["bezoek_woonplaats"] = town.name;
    v["telefoon"] = telephone(town);
    std::string domain;
    // Keeps letters only and joins them in lower case: Bakker and Zorg give "bakkerzorg", which
    // the mail address and the website share.
    for (char c : std::string(founder.name) + word)
        if (std::isalpha(static_cast<unsigned char>(c))) domain += static_cast<char>(std::tolower(c));
    v["email"] = "info@" + domain + ".nl";
    v["website"] = "www." + domain + ".nl";
    v["aantal_medewerkers"] = static_cast<std::int64_t>(1 + random_.below(250));
    std::string kvk;
    // Built as text, because a number would lose its leading zeros and with them the fixed length
    // of eight.
    for (int i = 0; i < 8; ++i) kvk += static_cast<char>('0' + random_.below(10));
    v["kvknummer"] = kvk;
    v["relatie_type"] = std::string(random_.chance(60) ? "Klant" : "Leverancier");
    return v;
}

// Links an existing person to an existing organisation. The two ids are stored without a check, so
// the caller must pass ids of stored records.
Values TestDataGenerator::position(std::int64_t personId, const std::string& personName,
                                   std::int64_t organisationId, const std::string& organisationName) {
    Values v;
    v["id_persoon"] = personId;
    v["id_instantie"] = organisationId;
    // The names are copied in as text, so they must belong to the records the two ids point at.
    v["instantie_Persoon"] = organisationName + " - " + personName;
    v["functie"] = random_.pick(kJobTitles);
    v["afdeling"] = random_.pick(kDepartments);
    if (random_.chance(50)) v["mobiel"] = mobile();
    v["inactief"] = random_.chance(5);
    return v;
}

// A note for a person, an organisation or both: an id of zero or less leaves its column out, and
// the caller passes -1 for the side that does not apply.
Values TestDataGenerator::note(std::int64_t personId, std::int64_t organisationId) {
    Values v;
    v["datum"] = date(2015, 2026);
    v["onderwerp"] = random_.pick(kNoteSubjects);
    v["status"] = random_.pick(kNoteStatus);
    // A second, separate draw, so the text may name another subject than the subject column does.
    v["notitie"] = "Aantekening: " + random_.pick(kNoteSubjects) + ".";
    if (personId > 0) v["id_persoon"] = personId;
    if (organisationId > 0) v["id_instantie"] = organisationId;
    return v;
}

// A letter linked in the same way as a note, with ids of zero or less left out. The name is stored
// as given, so it should be that of the linked person or organisation.
Values TestDataGenerator::correspondence(std::int64_t personId, std::int64_t organisationId,
                                         const std::string& name) {
    Values v;
    v["datum"] = date(2015, 2026);
    v["betreft"] = random_.pick(kLetterSubjects);
    v["naam"] = name;
    v["soort"] = random_.pick(kLetterKinds);
    if (personId > 0) v["id_persoon"] = personId;
    if (organisationId > 0) v["id_instantie"] = organisationId;
    return v;
}

}  // namespace stdapp::testdata
