#pragma once
// Start-up registration of the curve entity classes with the entity class registry. The program
// calls it once, in the document-wide order of classes, before any document is read.
namespace hulvane {

void RegisterCurveEntityClasses();

} // namespace hulvane
