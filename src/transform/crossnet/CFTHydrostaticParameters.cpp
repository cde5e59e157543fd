/*
 * Serves the hydrostatic parameters from one table: each row pairs a quantity's texts, units and
 * decimals with the summary field that holds its value. A parameter carries its quantity, uses it
 * as the row index in Define for its texts, and again in Measure to read that field from the hull
 * representation of the current control. The class list and the one-time registration then make
 * the classes known alongside the draught and ship parameters. Because rows are found by position,
 * the table, the enumeration and the class list have to keep the same order.
 */
#include "transform/crossnet/CFTHydrostaticParameters.h"

#include "hydrostatics/ZtHydro.h"
#include "hydrostatics/representation/HullRepresentation.h"
#include "transform/crossnet/CFTShipParameters.h"
#include "transform/crossnet/CFTTransformation.h"

namespace hulvane {

namespace {

// One row per quantity. A new quantity needs an enumerator, a row at the same position, an alias
// in the header and an entry in the class list.
struct TCFTHydrostaticText {
  const char* ClassName;
  const char* Name;
  const char* Description;
  const char* Category;
  const char* Units;
  int Decimals;
  // A pointer to a member of type double, which lets a single Measure read whichever field the row
  // names without a switch.
  double THydrostaticsSummary::*Field;
};

// In the order of TCFTHydrostaticQuantity.
const TCFTHydrostaticText HydrostaticTexts[] = {
    {"TCFTDisplacement", "Displacement", "Moulded Displacement", "Volume", "Tonnes", 1,
     &THydrostaticsSummary::Displacement},
    {"TCFTVolume", "Volume", "Moulded Volume", "Volume", "m³", 1, &THydrostaticsSummary::Volume},
    {"TCFTLCB", "LCB", "Longitudinal Centre of Buoyancy (from Origin)", "Volume", "m", 3, &THydrostaticsSummary::X},
    {"TCFTLCB100", "LCB%", "Longitudinal Centre of Buoyancy (as % of Lwl)", "Volume", "%", 2,
     &THydrostaticsSummary::XPercent},
    {"TCFTVCB", "VCB", "Vertical Centre of Buoyancy", "Volume", "m", 3, &THydrostaticsSummary::Z},
    {"TCFTCB", "Cb", "Block Coefficient", "Coefficients", "", 3, &THydrostaticsSummary::Cb},
    {"TCFTCP", "Cp", "Prismatic Coefficient", "Coefficients", "", 3, &THydrostaticsSummary::Cp},
    {"TCFTCM", "Cm", "Midship Section Coefficient", "Coefficients", "", 3, &THydrostaticsSummary::Cm},
    {"TCFTCWP", "Cwp", "Waterplane Coefficient", "Coefficients", "", 3, &THydrostaticsSummary::Cwp},
    {"TCFTWPA", "WaterplaneArea", "Waterplane Area", "Waterplane", "m²", 1, &THydrostaticsSummary::WpArea},
    {"TCFTLCF", "LCF", "Longitudinal Centre of Floatation (from Origin)", "Waterplane", "m", 3,
     &THydrostaticsSummary::Lcf},
    {"TCFTLCF100", "LCF%", "Longitudinal Centre of Floatation (at a % of LWL)", "Waterplane", "%", 2,
     &THydrostaticsSummary::LcfPercent},
    {"TCFTTPC", "TPC", "Tonnes per 1cm of Immersion", "Waterplane", "Tonnes", 2, &THydrostaticsSummary::Tpc},
    {"TCFTMCT", "MCT", "Moment to Change Trim 1cm", "Waterplane", "Tonne.m", 2, &THydrostaticsSummary::Mct},
    {"TCFTBMT", "BMT", "BMT", "Waterplane", "m", 3, &THydrostaticsSummary::BMT},
    {"TCFTBML", "BML", "BML", "Waterplane", "m", 3, &THydrostaticsSummary::BML},
    {"TCFTWSA", "WettedSurfaceArea", "Wetted Surface Area", "Waterplane", "m²", 1, &THydrostaticsSummary::WettedArea},
};

} // namespace

// The index is not range-checked, so the argument must be one of the enumerators.
const char* CFTHydrostaticClassName(TCFTHydrostaticQuantity AQuantity) { return HydrostaticTexts[AQuantity].ClassName; }

void TCFTHydrostaticParameter::Define() {
  const TCFTHydrostaticText& T = HydrostaticTexts[FQuantity];
  FName = T.Name;
  FDescription = T.Description;
  FCategory = T.Category;
  FUnits = T.Units;
  FDecimalPlaces = T.Decimals;
  FSortTag = 0;
  FValid = true;
}

// The quantity selects the row and the row selects the field: hqLCB is 2, row 2 holds the address
// of X, so the result is the summary's X in metres.
double TCFTHydrostaticParameter::Measure() {
  TCFTTransformationControl* C = Control();
  THullRepresentation* R = C ? C->Representation() : nullptr;
  if (!R) {
    // The zero returned here is a placeholder; FValid is what tells it apart from a measured zero.
    FValid = false;
    return 0;
  }
  // Set again on each reading, since an earlier call without a representation may have cleared it.
  FValid = true;
  return R->Hydrostatics().*(HydrostaticTexts[FQuantity].Field);
}

std::vector<const TCFTParameterClass*> CFTHydrostaticParameterClasses() {
  return {&TCFTDisplacement::Class(), &TCFTVolume::Class(), &TCFTLCB::Class(),    &TCFTLCB100::Class(),
          &TCFTVCB::Class(),          &TCFTCB::Class(),     &TCFTCP::Class(),     &TCFTCM::Class(),
          &TCFTCWP::Class(),          &TCFTWPA::Class(),    &TCFTLCF::Class(),    &TCFTLCF100::Class(),
          &TCFTTPC::Class(),          &TCFTMCT::Class(),    &TCFTBMT::Class(),    &TCFTBML::Class(),
          &TCFTWSA::Class()};
}

} // namespace hulvane

namespace hulvane {

void RegisterCrossnetTransformationParameters() {
  static bool Registered = false;
  if (Registered) return;
  Registered = true;
  RegisterParameter(TCFTDraughtParameter::Class());
  RegisterParameters(CFTShipParameterClasses());
  RegisterParameters(CFTHydrostaticParameterClasses());
}

} // namespace hulvane
