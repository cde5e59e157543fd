#pragma once
// The start-up registration of the curve, polygon and annotation entity classes.

namespace hulvane {

// Registers every entity class of the library with the class registry, in the program's order;
// running it again changes nothing.
void RegisterCurveEntityClasses();

} // namespace hulvane
