// The document card: the card of `Document`, built from
// table-document.xml. It opens the document's file with the desktop's
// program for its type; deleting a document offers to remove its file and
// removes the correspondence records that referred to it.
#pragma once

#include <cstdint>

#include "stdapp/formviewstdapp.h"

namespace stdapp::document {

class FormViewDocument : public FormViewStdapp {
public:
    FormViewDocument(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                     pugi::xml_node description);

    // Opens the current document's file (in the document directory).
    void openDocument();

    bool onPreDelete() override;
    void onPostDelete(std::int64_t id) override;
};

}  // namespace stdapp::document
