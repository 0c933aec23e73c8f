/*
 * Announces an entity's deletion from the base destructor, after its derived parts are destroyed.
 */
#include "model/model_entity.h"

#include "model/model_hooks.h"

vModelEntity::~vModelEntity() { NotifyEntityDeleted(this); }
