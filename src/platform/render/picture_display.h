// A component that shows a picture, such as the interface's raw image. Cameras and downloads
// hand their pictures to it without knowing the widget behind it.
#pragma once
#include "picture/picture.h"

namespace carpark {

class PictureDisplay {
public:
    virtual ~PictureDisplay() = default;
    virtual void showPicture(PictureRef picture) = 0;
};

}  // namespace carpark
