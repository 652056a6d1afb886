#pragma once

#include "view/View.h"

// The bot sees a mission only as the view layer gives it, in that layer's terms.
namespace bot {

using view::Sighting;
using view::View;

}  // namespace bot
