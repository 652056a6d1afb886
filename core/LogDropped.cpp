/*
 * Joins the component's type, the method, the object's path and what was missing into one warning
 * in that component's own engine's log.
 */
#include "core/LogDropped.h"

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

void LogDropped(const platform::Component& component, std::string_view method,
                std::string_view missing) {
  component.GetEngine().GetLog().Warning(component.TypeName() + "." + std::string(method) +
                                         " on '" + component.gameObject().Path() +
                                         "': " + std::string(missing));
}
