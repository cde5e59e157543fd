#pragma once
// The one start-up registration of the document's entity classes. The order of registration
// decides which class first answers a command, a macro line or a multi-selection submenu, so all
// libraries register from here, in the document-wide order, and never from static initialisers.
namespace hulvane {

// Registers every entity library's classes; a second call adds nothing.
void RegisterAllEntityClasses();

} // namespace hulvane
