// What a save slot keeps of a placed object, and putting it back: `captureObject` reads a
// live object into its record, `applyObject` sets a fresh copy up from one. They stand
// side by side so that every field saved is a field loaded, in the same sense.
#pragma once

#include <string>

#include "objects/save_records.h"

namespace fp {

class Log;
class Node;

// The record of a placed object: kind, world pose, local scale and its values text
// (`LineValues` with the line's points for lines). When the values cannot be written
// (a number that is not finite) `problem` says why and the values text is empty.
SceneObject captureObject(Node& n, Log& log, std::string* problem);

// Sets a copy just made from its kind's template up as `record` and `values` say:
// line points, gravity, lock, colour, then world pose and local scale. With `keepLook`
// (a fresh object of a kind) the template's points, colour and scale stay.
void applyObject(Node& copy, const SceneObject& record, const LineValues& values, bool keepLook);

// True when the learner may not grab the object.
bool isLockedObject(const Node& n);

}  // namespace fp
