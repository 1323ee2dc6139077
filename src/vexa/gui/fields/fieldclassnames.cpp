/*
 * Keeps the class names in one list that is built on the first call and handed to callers by
 * reference, without copying.
 */
#include "vexa/gui/fields/fieldclassnames.h"

namespace vexa::gui {

const std::vector<std::string>& fieldClassNames() {
    static const std::vector<std::string> names = {
        "TextField",     "PassField", "NoBorderField", "MemoField", "CurrencyField",
        "IntField",      "DateField", "BoolField",     "EnumField", "ComboField",
        "RelationField", "EmailField", "WWWField",     "DirField",  "NoneField",
    };
    return names;
}

}  // namespace vexa::gui
