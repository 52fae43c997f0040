// The interface toolkit in one include: graphics (Text, Image, PictureImage), controls
// (Button, Toggle, Slider), layout (Canvas, InterfaceRect, SizeFitter), InterfaceGroup and the
// EventDispatcher that pointer events go through. Each header lists its registered fields.
#pragma once
#include "ui/controls.h"
#include "ui/event_dispatcher.h"
#include "ui/graphics.h"
#include "ui/interface_group.h"
#include "ui/layout.h"
