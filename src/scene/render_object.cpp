/*
 * Implements render objects' ownership of their item. Construction rejects a null item, queries
 * are forwarded to the item, and an InertRenderObject reports its item's stored class name as not
 * played when it is made.
 */
#include "scene/render_object.h"

#include <stdexcept>

#include "archive/text.h"
#include "platform/log/not_played.h"
#include "scene/item_base.h"

namespace vellumo {

VL_ABObj::VL_ABObj(std::unique_ptr<VL_ABObj_Constructor> item) : item_(std::move(item)) {
    if (item_ == nullptr)
        throw std::invalid_argument("a render object needs its item");
}

VL_ABObj::~VL_ABObj() = default;

int VL_ABObj::QueryItem() {
    return item_->QueryFromRenderObject(*this);
}

InertRenderObject::InertRenderObject(std::unique_ptr<VL_ABObj_Constructor> item)
    : VL_ABObj(std::move(item)) {
    ReportNotPlayed(NotPlayedKind::ItemClass, ToUtf8(StoredClassName(Item())));
}

}  // namespace vellumo
