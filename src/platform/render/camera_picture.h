// Shows a camera's view picture-in-picture: on an object with an interface picture image, it
// hands the image the picture of the live camera (active and enabled) that draws into a render
// target of the given name, every frame, and switches the image off while no such camera draws
// (the rear view shown only in reverse, say). Several objects' cameras may share the name, as
// each car's rear camera does; only the live one counts.
//
// Registered as "CameraPicture": targetName (text).
#pragma once
#include <string>

#include "core/component.h"
#include "core/ref.h"

namespace carpark {

class PictureImage;

class CameraPicture : public Component {
public:
    std::string targetName;

    void onLateFrame() override;

private:
    Ref<PictureImage> image_;
};

}  // namespace carpark
