/*
 * Wires the library's own patch builders into one process-wide table, handed out by reference so
 * that a replaced entry is what later callers get.
 */
#include "crossnet/surface/CNPatchBuilders.h"

#include "crossnet/surface/CNDecomposition.h"
#include "crossnet/surface/CNRegularSubDivision.h"
#include "crossnet/surface/CNSubDivisionPatch.h"
#include "crossnet/surface/GregoryNPatch.h"

namespace hulvane {

namespace {

TCNPatchBuilders DefaultPatchBuilders() {
  TCNPatchBuilders Builders;
  Builders.LSqrsNPatchC0 = CreateLSqrsNPatchC0;
  Builders.LSqrsNPatchC1 = CreateLSqrsNPatchC1;
  Builders.GregoryNPatch = CreateGregoryNPatch;
  Builders.RegularSubDivision = SubDivideRegular;
  Builders.Decomposition = []() -> std::unique_ptr<ICNDecomposition> { return std::make_unique<TCNDecomposition>(); };
  Builders.SubDivisionPatch = [](TFace& AFace, int AIterations) -> std::unique_ptr<ICNSubDivisionPatch> {
    auto Patch = std::make_unique<TCNSubDivisionPatch>(&AFace, AIterations);
    // Generated before it is returned, because the interface handed out has no call to generate it
    // later.
    Patch->Generate();
    return Patch;
  };
  return Builders;
}

} // namespace

TCNPatchBuilders& CNPatchBuilders() {
  // Built on the first call, not at program start, so initialisers of other static objects can
  // already use it.
  static TCNPatchBuilders Registry = DefaultPatchBuilders();
  return Registry;
}

} // namespace hulvane
