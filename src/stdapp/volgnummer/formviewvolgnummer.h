// The cards of the counters: the named counters' card, which also opens the
// four single counters for adjusting, and the single counters' cards, which
// keep their tables at one record (counters.h has the rules).
#pragma once

#include <string>

#include "stdapp/formviewstdapp.h"

namespace stdapp::volgnummer {

class FormViewVolgnummer : public FormViewStdapp {
public:
    FormViewVolgnummer(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                       pugi::xml_node description);

    // A name and a whole number are required.
    bool onPreStore() override;
    // Asks when templates use the counter and unlinks them on Yes.
    bool onPreDelete() override;

    // Opens the single record of `table` for editing, made first when the
    // table is empty.
    void adjustSingleCounter(const std::string& table);

private:
    bool unlinkTemplates(std::int64_t counterId);
};

// The card of one single counter table.
class FormViewSingleCounter : public FormViewStdapp {
public:
    FormViewSingleCounter(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                          pugi::xml_node description);

    // Refuses a new record while the table holds one.
    bool onPreStore() override;
    // Refuses to delete the only record.
    bool onPreDelete() override;

private:
    void refuse() const;
};

class FormViewVolgnummerAlgemeen : public FormViewSingleCounter {
    using FormViewSingleCounter::FormViewSingleCounter;
};
class FormViewVolgnummerPersoon : public FormViewSingleCounter {
    using FormViewSingleCounter::FormViewSingleCounter;
};
class FormViewVolgnummerInstantie : public FormViewSingleCounter {
    using FormViewSingleCounter::FormViewSingleCounter;
};
class FormViewVolgnummerProject : public FormViewSingleCounter {
    using FormViewSingleCounter::FormViewSingleCounter;
};

}  // namespace stdapp::volgnummer
