// Combining a newly found list of records with a collection's selection:
// overwrite it, merge with it, subtract from it or select within it.
#pragma once

#include <cstdint>
#include <vector>

#include "vexa/gui/dialogs/button.h"

class wxWindow;

namespace vexa::gui {

enum class SelectionCombine : int { Overwrite = 0, Merge = 1, Subtract = 2, SelectWithin = 3 };

// The selection after combining `current` with `added` by choice `choice`
// (a SelectionCombine value): 0 gives `added`; 1 the ids of `current`
// followed by those of `added` not yet in it, each once; 2 `current` without
// the ids in `added`, in current's order; 3 the ids of `added` that are in
// `current`, in added's order; any other choice leaves `current` unchanged.
std::vector<std::int64_t> combineSelections(const std::vector<std::int64_t>& current,
                                            const std::vector<std::int64_t>& added, int choice);

// Asks "What do you want to do with the new selection?" (in non-interactive
// mode takes defaultResult and defaultIndex instead), combines `selection`
// with `newIdList` on OK, then tells the number of selected cards. Answers the
// button. `selection` is the collection's selection.
Button selectionCombineDialog(wxWindow* parent, std::vector<std::int64_t>& selection,
                              const std::vector<std::int64_t>& newIdList);

}  // namespace vexa::gui
