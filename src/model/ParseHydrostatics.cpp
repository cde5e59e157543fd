/*
 * Answers script commands from hydrostatics and section records by trying name patterns in a fixed
 * order. Plain numbers come from tables that pair a pattern with a record field, while vectors,
 * the section count and indexed access are handled in code around them. A section-area command
 * with an index is passed on to the section evaluator through the component that carries the
 * index. Between steps the functions check whether the command has been processed, so that a
 * command already answered or refused is not answered again. A separate function words the message
 * for a draught outside an entity's height.
 */
#include "model/ParseHydrostatics.h"

#include <span>

#include "foundation/Formatting.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "model/Geometry.h"

namespace hulvane {

namespace {

// Pairs a pattern with a pointer to a member, so one search routine serves both record types. Only
// fields of type double fit; a vector or an integer needs its own branch in the evaluator.
template <typename R>
struct TSummaryValueRule {
  const char* Pattern;
  double R::*Field;
};

using THydrostaticsRule = TSummaryValueRule<THydrostaticsSummary>;
using TSectionRule = TSummaryValueRule<TSectionSummary>;

// In the order they are tried.
constexpr THydrostaticsRule HydrostaticsLeadingRules[] = {
    {"*.Loa", &THydrostaticsSummary::Loa},
    {"*.BMax", &THydrostaticsSummary::BMax},
    {"*.Lwl", &THydrostaticsSummary::Lwl},
    {"*.Bwl", &THydrostaticsSummary::Bwl},
    {"*.Draught", &THydrostaticsSummary::Draught},
    {"*.Depth", &THydrostaticsSummary::Depth},
    {"*.Displacement", &THydrostaticsSummary::Displacement},
    {"*.Volume", &THydrostaticsSummary::Volume}};

// After the centre of buoyancy as a whole.
constexpr THydrostaticsRule HydrostaticsTrailingRules[] = {
    {"*.CentreOfBuoyancy.X", &THydrostaticsSummary::X},
    {"*.CentreOfBuoyancy.Y", &THydrostaticsSummary::Y},
    {"*.CentreOfBuoyancy.Z", &THydrostaticsSummary::Z},
    {"*.CentreOfBuoyancy.X%", &THydrostaticsSummary::XPercent},
    {"*.LCB", &THydrostaticsSummary::X},
    {"*.TCB", &THydrostaticsSummary::Y},
    {"*.VCB", &THydrostaticsSummary::Z},
    {"*.Cb", &THydrostaticsSummary::Cb},
    {"*.Cm", &THydrostaticsSummary::Cm},
    {"*.Cp", &THydrostaticsSummary::Cp},
    {"*.Cwp", &THydrostaticsSummary::Cwp},
    {"*.SurfaceArea", &THydrostaticsSummary::SurfArea},
    {"*.WettedArea", &THydrostaticsSummary::WettedArea},
    {"*.MaxSectionArea", &THydrostaticsSummary::MaxSecArea},
    {"*.WaterplaneArea", &THydrostaticsSummary::WpArea},
    {"*.Tpc", &THydrostaticsSummary::Tpc},
    {"*.Mct", &THydrostaticsSummary::Mct},
    {"*.Bmt", &THydrostaticsSummary::BMT},
    {"*.Bml", &THydrostaticsSummary::BML},
    {"*.kmt", &THydrostaticsSummary::KMT},
    {"*.kml", &THydrostaticsSummary::KML},
    {"*.lcf", &THydrostaticsSummary::Lcf},
    {"*.tcf", &THydrostaticsSummary::Tcf},
    {"*.lcf%", &THydrostaticsSummary::LcfPercent},
    {"*.Heel", &THydrostaticsSummary::Heel},
    {"*.Trim", &THydrostaticsSummary::Trim},
    {"*.Trimangle", &THydrostaticsSummary::TrimAngle},
    {"*.TFwd", &THydrostaticsSummary::TF},
    {"*.TAft", &THydrostaticsSummary::TA}};

// Tried after the area and the centroid as a whole, which EvaluateSectionSummaryValue handles
// itself.
constexpr TSectionRule SectionTrailingRules[] = {
    {"*.Centroid.X", &TSectionSummary::X},
    {"*.Centroid.Y", &TSectionSummary::Y},
    {"*.Centroid.Z", &TSectionSummary::Z},
    {"*.Immersion", &TSectionSummary::Immersion},
    {"*.Beam", &TSectionSummary::Beam},
    {"*.Depth", &TSectionSummary::Depth},
    {"*.WettedArea", &TSectionSummary::WettedArea}};

// The first rule that matches answers its field; true when one matched (or refused the command).
template <typename R>
bool ReturnFirstMatchingValue(TCommand& ACommand, const R& ARecord,
                              std::span<const TSummaryValueRule<R>> ARules) {
  for (const auto& Rule : ARules) {
    // The field is read through the member pointer only after its pattern matched, so adding a
    // value to a table needs no further code here.
    if (ACommand.Match(Rule.Pattern, true)) {
      ACommand.Return(ARecord.*(Rule.Field));
      return true;
    }
    // A match attempt can fail and still leave the command processed; going on would try further
    // patterns on a command that is already settled.
    if (ACommand.Processed()) return true;
  }
  return false;
}

// The section of the component's index, read with the command seen from that component.
void EvaluateIndexedSection(TCommandComponent& AComponent, const TSectionsSummary& ASummary) {
  // The index must pass this check before it is read. Three sections allow 0 to 2; with no
  // sections the upper bound becomes -1, so no index is valid.
  if (!AComponent.RangeCheck(int32_t{0}, static_cast<int32_t>(ASummary.Count() - 1), 0)) return;
  const int Index = AComponent.Parameters().GetVariable(0)->IntValue();
  // The component's own command makes "*" stand for the indexed component, so for
  // "Sections[2].Area" the section evaluator sees "*.Area". A null section leaves the command
  // unanswered.
  if (const TSectionSummary* Section = ASummary.GetSection(Index))
    EvaluateSectionSummaryValue(AComponent.Command(), *Section);
}

} // namespace

void EvaluateHydrostaticsSummaryValue(TCommand& ACommand, const THydrostaticsSummary& ASummary) {
  if (ACommand.Processed()) return;
  if (ReturnFirstMatchingValue<THydrostaticsSummary>(ACommand, ASummary, HydrostaticsLeadingRules))
    return;
  // The whole centre is returned as a vector; its single coordinates follow in the trailing table.
  if (ACommand.Match("*.CentreOfBuoyancy", true)) {
    ACommand.Return(TMVector{ASummary.X, ASummary.Y, ASummary.Z});
    return;
  }
  if (ACommand.Processed()) return;
  // Several names there share a field: "*.LCB" and "*.CentreOfBuoyancy.X" both return X. The
  // result is not needed, since nothing is tried afterwards.
  ReturnFirstMatchingValue<THydrostaticsSummary>(ACommand, ASummary, HydrostaticsTrailingRules);
}

void EvaluateSectionSummaryValue(TCommand& ACommand, const TSectionSummary& ASection) {
  if (ACommand.Processed()) return;
  if (ACommand.Match("*.Area", true)) {
    ACommand.Return(ASection.Area);
    return;
  }
  // Returns all three coordinates as one vector, while "*.Centroid.X" and its siblings are left to
  // the table.
  if (ACommand.Match("*.Centroid", true)) {
    ACommand.Return(TMVector{ASection.X, ASection.Y, ASection.Z});
    return;
  }
  if (ACommand.Processed()) return;
  ReturnFirstMatchingValue<TSectionSummary>(ACommand, ASection, SectionTrailingRules);
}

void EvaluateSectionAreaSummaryValue(TCommand& ACommand, const TSectionsSummary& ASummary) {
  // An empty command has no component to match or to fetch by position below.
  if (ACommand.Processed() || ACommand.Count() == 0) return;
  if (ACommand.Match("*.Count", true)) {
    // The count goes back as a 32-bit integer, unlike the floating-point values of the records.
    ACommand.Return(static_cast<int32_t>(ASummary.Count()));
    return;
  }
  if (ACommand.Processed()) return;
  // Naming a section without a member gets an explicit error instead of being left unprocessed.
  if (ACommand.Match("*[i]") == cmMatchAll || ACommand.Match("*.Sections[i]") == cmMatchAll) {
    ACommand.Error("Individual section area elements are not exposed");
    return;
  }
  // The second pattern admits members two levels deep, such as "[2].Centroid.X". The index sits on
  // the first component here, so component 0 is evaluated.
  if (ACommand.Match("*[i].*") == cmMatchAll || ACommand.Match("*[i].*.*") == cmMatchAll) {
    EvaluateIndexedSection(*ACommand.GetComponent(0), ASummary);
    return;
  }
  // With "Sections" written out, the index sits on the second component, hence component 1.
  if (ACommand.Match("*.Sections[i].*") == cmMatchAll ||
      ACommand.Match("*.Sections[i].*.*") == cmMatchAll)
    EvaluateIndexedSection(*ACommand.GetComponent(1), ASummary);
}

std::string DraughtOutsideHullText(TGeometry& AEntity, double ADraught) {
  const TMaxMin Box = AEntity.BoundsBox();
  // Without extents there is nothing to compare with, so no complaint is made.
  if (Box.Unassigned()) return {};
  // The draught is compared directly with the z coordinates of the bounds, and both limits
  // themselves are accepted. For a hull from z = 0 to z = 3, a draught of 3 gives an empty text,
  // 3.5 lies above the top and -0.2 below the keel.
  if (ADraught < Box.MinZ)
    return Format("draught %0.3f lies below the keel of %s (%0.3f)", ADraught, AEntity.GetName(), Box.MinZ);
  if (ADraught > Box.MaxZ)
    return Format("draught %0.3f lies above the top of %s (%0.3f)", ADraught, AEntity.GetName(), Box.MaxZ);
  return {};
}

} // namespace hulvane
