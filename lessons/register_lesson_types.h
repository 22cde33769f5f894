// Registers the lesson engine's components (steps, lessons, presenter, tasks) with
// their settings and bindable operations, so scene files can name them.
#pragma once

namespace fp {
class Registry;
void registerLessonTypes(Registry& r);
}  // namespace fp
