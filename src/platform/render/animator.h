// The state-machine animator: named states, boolean parameters and a playback speed. Headless
// it keeps the state it was told to play and its parameters; the animations themselves are
// scene content for a real renderer.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/component.h"

namespace carpark {

class Animator : public Component {
public:
    std::vector<std::string> states;  // the controller's states, scene-configured
    std::map<std::string, bool> parameters;
    float speed = 1.0f;
    std::string state;  // the state playing, empty before the first Play

    // An unknown state is reported on the error log and leaves the animator as it was.
    void Play(std::string stateName);
    // A parameter never set reads false.
    bool GetBool(const std::string& parameter) const;
    void SetBool(std::string parameter, bool value) { parameters[std::move(parameter)] = value; }
};

}  // namespace carpark
