// The script members and legacy macro lines that every entity answers.
#include <memory>
#include <span>
#include <string>

#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/ZtColors.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/SectionsSummary.h"
#include "hydrostatics/ZtHydro.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"
#include "model/GeometryList.h"
#include "model/ParseHydrostatics.h"
#include "script/MacroFile.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

std::string QuotedMemberText(const std::string& AText) { return "\"" + AText + "\""; }

// What follows the first "=" of a macro line (the whole line when it has none), at most
// AMaxLength characters, trimmed.
std::string MacroLineValue(const std::string& ALine, size_t AMaxLength) {
  const size_t Equals = ALine.find('=');
  const size_t Start = Equals == std::string::npos ? 0 : Equals + 1;
  return Trim(std::string_view(ALine).substr(Start, AMaxLength));
}

// The values of a waterplane: with the design draught below the keel or above the top there is
// none, and what they read (0, or KMT = VCB) looks like a number but describes no floating hull.
constexpr const char* WaterplaneValues[] = {"Lwl", "Bwl", "Cb",  "Cm",  "Cp",  "Cwp", "WaterplaneArea", "Tpc",
                                            "Mct", "Bmt", "Bml", "kmt", "kml", "lcf", "tcf",            "lcf%"};
// Below the keel nothing is immersed: no centre of buoyancy either. (Above the top the volume,
// its centre and the areas are the whole body's, which is how a tank's capacity is read.)
constexpr const char* ImmersedBodyValues[] = {"CentreOfBuoyancy", "LCB", "TCB", "VCB"};

// A member of the hydrostatics that has no value at the design draught is named by a warning and
// fails its line, as the hydrostatic tables' rows outside the hull do.
bool RefusedOutsideHull(TGeometry& G, TCommand& ACommand) {
  if (!G.GetHasDesignDraught()) return false;
  const double Draught = G.GetDesignDraught();
  const std::string Text = DraughtOutsideHullText(G, Draught);
  if (Text.empty()) return false;
  const TCommandComponent* Value = ACommand.GetComponent(2);
  const auto Names = [Value](std::span<const char* const> AValues) {
    for (const char* Name : AValues)
      if (Value->Match(Name) == cmMatchAll) return true;
    return false;
  };
  const bool BelowKeel = Draught < G.BoundsBox().MinZ;
  if (!Names(WaterplaneValues) && !(BelowKeel && Names(ImmersedBodyValues))) return false;
  const std::string Member = G.GetName() + ".Hydrostatics." + Value->Name();
  GlobalConsole->Writeln("Warning: " + Member + ": design " + Text);
  ACommand.Error(Member + ": the design draught lies outside the hull");
  return true;
}

// The rules in the order they are tried; the first that matches handles the command.
void EvaluateGeometryMembers(TGeometry& G, TCommand& ACommand) {
  if (ACommand.Match("*.Name", vtString, true)) {
    if (ACommand.IsAssignment()) {
      G.SetName(ACommand.AssignedValue()->StringValue());
      ACommand.Return();
    } else {
      ACommand.Return(QuotedMemberText(G.GetName()));
    }
    return;
  }
  if (ACommand.Processed()) return;

  if (ACommand.Match("*.Selected", vtBoolean, true)) {
    if (ACommand.IsAssignment()) {
      G.SetSelected(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return(G.Selected());
    }
    return;
  }
  if (ACommand.Processed()) return;

  if (ACommand.Match("*.Visible", vtBoolean, true)) {
    if (ACommand.IsAssignment()) {
      G.SetVisible(ACommand.AssignedValue()->BoolValue() ? vmShow : vmHide);
      ACommand.Return();
    } else {
      ACommand.Return(G.Visible() == vmShow);
    }
    return;
  }
  if (ACommand.Processed()) return;

  const bool HasHydrostatics = G.Style().Contains(gsHasHydrostatics);
  const bool HasSectionArea = G.Style().Contains(gsHasSectionArea);
  if (ACommand.Match("*.DesignDraught", vtFloat, true)) {
    if (!HasHydrostatics) {
      ACommand.Error("Entity does not presently support hydrostatic calculations");
    } else if (ACommand.IsAssignment()) {
      G.SetDesignDraught(ACommand.AssignedValue()->FloatValue());
      ACommand.Return();
    } else {
      ACommand.Return(G.GetDesignDraught());
    }
    return;
  }
  if (ACommand.Processed()) return;

  if (ACommand.Match("*.Copy", true)) {
    std::unique_ptr<TGeometry> Duplicate = G.Copy();
    // Without a list the copy would belong to nobody: nothing is added.
    if (Duplicate && G.Owner() != nullptr)
      ACommand.Return(MakeAlias(G.Owner(), G.Owner()->Add(std::move(Duplicate))));
    else
      ACommand.Return(TAlias{});
    return;
  }
  if (ACommand.Match("*.HasHydrostatics", true)) {
    ACommand.Return(HasHydrostatics);
    return;
  }
  if (ACommand.Match("*.HasSectionArea", true)) {
    ACommand.Return(HasSectionArea);
    return;
  }
  if (ACommand.Processed()) return;

  if (ACommand.Count() > 2 && ACommand.GetComponent(1)->Match("Hydrostatics") == cmMatchAll) {
    if (!HasHydrostatics) {
      ACommand.Error("Entity does not presently support hydrostatic calculations");
    } else {
      const THydrostaticsSummary Summary = G.GetHydrostatics();
      if (!RefusedOutsideHull(G, ACommand))
        EvaluateHydrostaticsSummaryValue(ACommand.GetComponent(1)->Command(), Summary);
    }
    return;
  }
  if (ACommand.Count() > 2 && ACommand.GetComponent(1)->Match("SectionArea") == cmMatchAll) {
    if (!HasSectionArea)
      ACommand.Error("Entity does not presently support section area calculations");
    else
      EvaluateSectionAreaSummaryValue(ACommand.GetComponent(1)->Command(), G.GetSectionArea());
    return;
  }

  if (ACommand.Match("*.Type", true))
    ACommand.Return(QuotedMemberText(G.GeometryClass().DataClassName()));
}

} // namespace

void TGeometry::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;
  try {
    EvaluateGeometryMembers(*this, ACommand);
  } catch (const Exception& E) {
    // A member that fails (a calculation the entity cannot make) is the command's error; the
    // script goes on with its next line.
    if (!ACommand.Processed()) ACommand.Error(E.Message());
  }
}

bool TGeometry::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = Macro.CurrentLine();
  const std::string Upper = UpperCase(Line);
  // The colour comes first: a name that contains the letters COLOR makes a colour line.
  if (Upper.find("COLOR") != std::string::npos) {
    const std::string Value = MacroLineValue(Line, 255);
    if (const std::optional<TColor> Colour = IdentToColor(Value)) {
      // A recolouring from a macro is undone with the macro run.
      ModifyUndo();
      SetColor(*Colour);
      return true;
    }
    Macro.RaiseException(Value + " is not a valid color description does not have any associated funtions");
  }
  if (Upper.find("NAME") != std::string::npos) {
    SetName(MacroLineValue(Line, std::string::npos));
    return true;
  }
  Macro.RaiseException(EntityName() + " (" + GetName() + ") does not have any associated funtions");
}

} // namespace hulvane
