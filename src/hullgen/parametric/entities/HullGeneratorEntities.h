#pragma once
// Registration of the document entities of the two parametric hull generators.

namespace hulvane {

void RegisterHullGeneratorEntityClasses();

} // namespace hulvane
