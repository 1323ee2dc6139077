// The framework-wide non-interactive mode. Batch work (the test data
// generator, the import run, application cards working through many records)
// switches `interactive` off; the choice dialogs, the search dialogs and the
// record dialog then show nothing and answer with the defaults below. Message
// and question boxes are not affected: code that must stay silent checks
// isInteractive() itself before asking. Only the GUI thread reads or changes
// the mode.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/gui/dialogs/button.h"
#include "vexa/persistence/conditions.h"

namespace vexa::gui {

struct InteractiveMode {
    // false suppresses the choice, search and record dialogs.
    bool interactive = true;
    // The import wizard writes its report file only when true.
    bool showImportReport = true;
    // The answer of every suppressed dialog.
    Button defaultResult = Button::Ok;
    // The chosen text of a suppressed list choice.
    std::optional<std::string> defaultString;
    // The chosen index of a suppressed collection/selection choice.
    int defaultIndex = -1;
    // The conditions a suppressed search dialog shows in its rows (at most
    // three are used).
    persistence::ConditionList defaultConditions;
    // The record a suppressed find dialog makes current; -1 for none.
    std::int64_t defaultObjectId = -1;
    // Reserved; nothing reads it.
    std::map<std::string, Value> defaultFieldValues;
};

// The mode in force for the whole program.
InteractiveMode& interactiveMode();

bool isInteractive();
// Sets `interactive` and answers the previous value.
bool setInteractive(bool value);

// Switches the mode off for the lifetime of this object and afterwards
// restores every value of the mode as it was, also the defaults that the
// batch work changed meanwhile through interactiveMode().
class ScopedNonInteractive {
public:
    ScopedNonInteractive();
    ~ScopedNonInteractive();
    ScopedNonInteractive(const ScopedNonInteractive&) = delete;
    ScopedNonInteractive& operator=(const ScopedNonInteractive&) = delete;

private:
    InteractiveMode saved_;
};

}  // namespace vexa::gui
