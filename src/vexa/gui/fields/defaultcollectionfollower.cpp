#include "vexa/gui/fields/defaultcollectionfollower.h"

#include "vexa/model/collection.h"
#include "vexa/model/model.h"

namespace vexa::gui {

DefaultCollectionFollower::DefaultCollectionFollower(model::Model& model, std::function<void()> onChange)
    : collection_(model.getCollectionByName("default")) {
    if (!collection_) return;
    refreshId_ = collection_->addRefreshListener(onChange);
    dbChangedId_ = collection_->addDBChangedListener(std::move(onChange));
}

DefaultCollectionFollower::~DefaultCollectionFollower() {
    if (!collection_) return;
    collection_->removeRefreshListener(refreshId_);
    collection_->removeDBChangedListener(dbChangedId_);
}

}  // namespace vexa::gui
