/*
 * Opening, closing and the open check all use one object flag.
 */
#include "game/flow/content_base.h"

#include "engine/core/scene_object.h"

void ContentBase::Open() {
    Object().SetActive(true);
}

void ContentBase::Close() {
    Object().SetActive(false);
}

bool ContentBase::IsOpen() const {
    return Object().IsActiveSelf();
}
