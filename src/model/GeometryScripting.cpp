// The script members and legacy macro lines that every entity answers.
#include <memory>
#include <string>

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

bool IsEntityMemberAssignment(const TCommand& ACommand) {
  return ACommand.Format() == cfDotEquals || ACommand.Format() == cfSingleEquals;
}

std::string QuotedMemberText(const std::string& AText) { return "\"" + AText + "\""; }

// What follows the first "=" of a macro line (the whole line when it has none), at most
// AMaxLength characters, trimmed.
std::string MacroLineValue(const std::string& ALine, size_t AMaxLength) {
  const size_t Equals = ALine.find('=');
  const size_t Start = Equals == std::string::npos ? 0 : Equals + 1;
  return Trim(std::string_view(ALine).substr(Start, AMaxLength));
}

} // namespace

void TGeometry::Evaluate(TCommand& ACommand) {
  if (ACommand.Processed()) return;

  if (ACommand.Match("*.Name", vtString, true)) {
    if (IsEntityMemberAssignment(ACommand)) {
      SetName(ACommand.AssignedValue()->StringValue());
      ACommand.Return();
    } else {
      ACommand.Return(QuotedMemberText(GetName()));
    }
    return;
  }
  if (ACommand.Processed()) return;

  if (ACommand.Match("*.Selected", vtBoolean, true)) {
    if (IsEntityMemberAssignment(ACommand)) {
      SetSelected(ACommand.AssignedValue()->BoolValue());
      ACommand.Return();
    } else {
      ACommand.Return(Selected());
    }
    return;
  }
  if (ACommand.Processed()) return;

  if (ACommand.Match("*.Visible", vtBoolean, true)) {
    if (IsEntityMemberAssignment(ACommand)) {
      SetVisible(ACommand.AssignedValue()->BoolValue() ? vmShow : vmHide);
      ACommand.Return();
    } else {
      ACommand.Return(Visible() == vmShow);
    }
    return;
  }
  if (ACommand.Processed()) return;

  try {
    if (ACommand.Match("*.DesignDraught", vtFloat, true)) {
      if (!FStyle.Contains(gsHasHydrostatics)) {
        ACommand.Error("Entity does not presently support hydrostatic calculations");
      } else if (IsEntityMemberAssignment(ACommand)) {
        SetDesignDraught(ACommand.AssignedValue()->FloatValue());
        ACommand.Return();
      } else {
        ACommand.Return(GetDesignDraught());
      }
      return;
    }
    if (ACommand.Processed()) return;

    if (ACommand.Match("*.Copy", true)) {
      std::unique_ptr<TGeometry> Duplicate = Copy();
      // Without a list the copy would have no owner: nothing is added.
      if (Duplicate && FOwner != nullptr)
        ACommand.Return(MakeAlias(FOwner, FOwner->Add(std::move(Duplicate))));
      else
        ACommand.Return(TAlias{});
      return;
    }
    if (ACommand.Match("*.HasHydrostatics", true)) {
      ACommand.Return(FStyle.Contains(gsHasHydrostatics));
      return;
    }
    if (ACommand.Match("*.HasSectionArea", true)) {
      ACommand.Return(FStyle.Contains(gsHasSectionArea));
      return;
    }
    if (ACommand.Processed()) return;

    if (ACommand.Count() > 2 && ACommand.GetComponent(1)->Match("Hydrostatics") == cmMatchAll) {
      if (!FStyle.Contains(gsHasHydrostatics))
        ACommand.Error("Entity does not presently support hydrostatic calculations");
      else
        EvaluateHydrostaticsSummaryValue(ACommand.GetComponent(1)->Command(), GetHydrostatics());
      return;
    }
    if (ACommand.Count() > 2 && ACommand.GetComponent(1)->Match("SectionArea") == cmMatchAll) {
      if (!FStyle.Contains(gsHasSectionArea))
        ACommand.Error("Entity does not presently support section area calculations");
      else
        EvaluateSectionAreaSummaryValue(ACommand.GetComponent(1)->Command(), GetSectionArea());
      return;
    }
  } catch (const Exception& E) {
    // A calculation that fails is the command's error; the script goes on with its next line.
    if (!ACommand.Processed()) ACommand.Error(E.Message());
    return;
  }

  if (ACommand.Match("*.Type", true)) ACommand.Return(QuotedMemberText(GeometryClass().DataClassName()));
}

bool TGeometry::ProcessMacroObject(TMacroFile& Macro) {
  const std::string Line = Macro.CurrentLine();
  const std::string Upper = UpperCase(Line);
  // The colour comes first: a name that contains the letters COLOR makes a colour line.
  if (Upper.find("COLOR") != std::string::npos) {
    const std::string Value = MacroLineValue(Line, 255);
    if (const std::optional<TColor> Colour = IdentToColor(Value)) {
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
