/*
 * Works out a new selection from the present one and a list of found ids, and offers the choice
 * between the ways to do it. The dialog function gets a button and an index, from the user or from
 * the non-interactive defaults, and passes the index to combineSelections as the choice. The
 * computation itself needs no dialog and changes neither input; only the dialog function writes to
 * the selection.
 */
#include "vexa/gui/tableview/selectioncombine.h"

#include <unordered_set>

#include "vexa/core/textformat.h"
#include "vexa/gui/dialogs/interactive.h"
#include "vexa/gui/dialogs/messagebox.h"
#include "vexa/gui/dialogs/prompts.h"
#include "vexa/languages/languages.h"

namespace vexa::gui {

std::vector<std::int64_t> combineSelections(const std::vector<std::int64_t>& current,
                                            const std::vector<std::int64_t>& added, int choice) {
    // The enum has int as its fixed underlying type, so any number may be cast; one without a case
    // leaves the switch and reaches the last return.
    switch (static_cast<SelectionCombine>(choice)) {
        case SelectionCombine::Overwrite:
            return added;
        case SelectionCombine::Merge: {
            std::vector<std::int64_t> out;
            std::unordered_set<std::int64_t> seen;
            // insert reports whether the id was new, so the first occurrence sets the place: {3,
            // 5} merged with {5, 7} gives {3, 5, 7}.
            for (const auto* list : {&current, &added})
                for (std::int64_t id : *list)
                    if (seen.insert(id).second) out.push_back(id);
            return out;
        }
        case SelectionCombine::Subtract: {
            const std::unordered_set<std::int64_t> drop(added.begin(), added.end());
            std::vector<std::int64_t> out;
            // {3, 5} without {5, 7} leaves {3}.
            for (std::int64_t id : current)
                if (!drop.count(id)) out.push_back(id);
            return out;
        }
        case SelectionCombine::SelectWithin: {
            const std::unordered_set<std::int64_t> keep(current.begin(), current.end());
            std::vector<std::int64_t> out;
            // Walks the found ids, not the selection, so their order is kept: {3, 5} with {7, 5,
            // 3} gives {5, 3}.
            for (std::int64_t id : added)
                if (keep.count(id)) out.push_back(id);
            return out;
        }
    }
    return current;
}

Button selectionCombineDialog(wxWindow* parent, std::vector<std::int64_t>& selection,
                              const std::vector<std::int64_t>& newIdList) {
    ChoiceAnswer answer;
    if (isInteractive()) {
        ChoiceRequest r{"selectionCombineDialog",
                        _I("What do you want to do with the new selection?"),
                        _I("Selection"),
                        {_I("Overwrite existing selection"), _I("Merge selections"),
                         _I("Substract from current selection"), _I("Select within current selection")},
                        0,
                        parent};
        answer = dialogSeam().chooseOne(r);
    } else {
        answer = {interactiveMode().defaultResult, interactiveMode().defaultIndex};
    }
    // With any button but OK the selection stays as it is, and the message below then gives the
    // unchanged count.
    if (answer.button == Button::Ok) selection = combineSelections(selection, newIdList, answer.index);
    infomessage(parent, format(_I("There are %i cards selected."), static_cast<std::int64_t>(selection.size())),
                _I("Select"));
    return answer.button;
}

}  // namespace vexa::gui
