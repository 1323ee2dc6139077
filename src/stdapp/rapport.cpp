/*
 * Turns the answers to two dialogs into print arguments, and formats a date for the reports.
 * getPrintArguments passes the index of the chosen entry straight to reportIds, so the order of
 * the entries must match the cases there.
 */
#include "stdapp/rapport.h"

#include <cstdio>

#include "vexa/gui/dialogs/prompts.h"
#include "vexa/languages/languages.h"
#include "vexa/model/collection.h"

namespace stdapp {

std::vector<std::int64_t> reportIds(const vexa::model::Collection& collection, int choice) {
    switch (choice) {
        case 0: return collection.getIdList();
        case 1: return collection.getSelection();
        case 2:
            if (const auto id = collection.getCurrentId()) return {*id};
            return {};
        default: return {};
    }
}

PrintArguments getPrintArguments(wxWindow* parent, const vexa::model::Collection& collection,
                                 const std::string& defaultSubtitle) {
    PrintArguments arguments;
    const vexa::gui::ListAnswer which = vexa::gui::listmessage(
        parent, _I("Which cards?"), _I("Cards"), {_I("Collection"), _I("Selection"), _I("Current card")});
    if (which.button != vexa::gui::Button::Ok || which.index < 0) return arguments;
    arguments.ids = reportIds(collection, which.index);
    const auto [button, subtitle] =
        vexa::gui::askstring(parent, _I("Please state subtitle"), _I("Subtitle"), defaultSubtitle);
    if (button != vexa::gui::Button::Ok || !subtitle) return arguments;
    // Set only after both questions are answered, so callers must test `ok` and not whether `ids`
    // is filled.
    arguments.ok = true;
    arguments.subtitle = *subtitle;
    return arguments;
}

std::string reportDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[16];
    // tm_mon counts from 0 and tm_year from 1900: day 5, month 2 and year 124 print as
    // "05-03-2024".
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return text;
}

}  // namespace stdapp
