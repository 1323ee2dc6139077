#include "stdapp/formviewstdapp.h"

#include "vexa/model/collection.h"

namespace stdapp {

FormViewStdapp::FormViewStdapp(wxWindow* parent, std::shared_ptr<vexa::model::Collection> collection,
                               pugi::xml_node description)
    : FormViewXml(parent, std::move(collection), description) {}

}  // namespace stdapp
