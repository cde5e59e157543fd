#pragma once
// Script access to the hydrostatics records of an entity: every value of its hydrostatics
// summary and of its section-area summary can be read as a member ("Hull.Hydrostatics.Lcb",
// "Hull.SectionArea.Sections[2].Area"). "*" stands for the component that holds the record.
// The values are read-only; a command that no rule takes is left unprocessed.
#include <string>

#include "script/Parser.h"

namespace hulvane {

struct THydrostaticsSummary;
struct TSectionSummary;
class TSectionsSummary;
class TGeometry;

// "*.Loa", "*.Displacement", "*.CentreOfBuoyancy" (a vector) and its members, "*.LCB", "*.Cb",
// "*.Bmt", "*.lcf%", "*.TFwd" ...: each as a floating-point number.
void EvaluateHydrostaticsSummaryValue(TCommand& ACommand, const THydrostaticsSummary& ASummary);
// "*.Area", "*.Centroid" (a vector) and its members, "*.Immersion", "*.Beam", "*.Depth",
// "*.WettedArea" of one section.
void EvaluateSectionSummaryValue(TCommand& ACommand, const TSectionSummary& ASection);
// "*.Count", and the members of a section by "*[i].*" or "*.Sections[i].*" (i from 0); a
// section as a whole is not exposed.
void EvaluateSectionAreaSummaryValue(TCommand& ACommand, const TSectionsSummary& ASummary);

// Empty when a level waterplane at ADraught cuts the entity; else what is wrong with it, "draught
// <d> lies below the keel of <name> (<lowest z>)" or "draught <d> lies above the top of <name>
// (<highest z>)". There the hydrostatics describe no floating hull, only an empty or a whole body.
std::string DraughtOutsideHullText(TGeometry& AEntity, double ADraught);

} // namespace hulvane
