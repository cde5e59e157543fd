#pragma once
// The start-up registration of the surface and mesh entity classes.

namespace hulvane {

// Registers the library's entity classes with the class registry, in the program's order;
// running it again changes nothing.
void RegisterSurfaceEntityClasses();

} // namespace hulvane
