#pragma once
// The start-up registration of every entity class of the program, in the program's order.

namespace hulvane {

// Registers the entity classes of every entity library and, for the main window's actions, the
// commands they answer (ProvideActionNeed); running it again changes nothing.
void RegisterAllEntityClasses();

} // namespace hulvane
