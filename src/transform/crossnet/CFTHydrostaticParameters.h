#pragma once
// The read-only hydrostatic parameters of a hull under Crossnet transformation: volume, centres
// of buoyancy, form coefficients and waterplane properties at the state's draught, each a field
// of the representation's hydrostatics. A request for a new value is always withdrawn.
#include <vector>

#include "transform/crossnet/CFTParameters.h"

namespace hulvane {

struct THydrostaticsSummary;

enum TCFTHydrostaticQuantity : int {
  hqDisplacement,
  hqVolume,
  hqLCB,
  hqLCB100,
  hqVCB,
  hqCB,
  hqCP,
  hqCM,
  hqCWP,
  hqWPA,
  hqLCF,
  hqLCF100,
  hqTPC,
  hqMCT,
  hqBMT,
  hqBML,
  hqWSA
};

class TCFTHydrostaticParameter : public TCFTParameter {
public:
  TCFTHydrostaticParameter(TCFTParameters* AParameters, TCFTHydrostaticQuantity AQuantity)
      : TCFTParameter(AParameters), FQuantity(AQuantity) {}
  void Define() override;
  // Invalid without a representation.
  double Measure() override;

private:
  TCFTHydrostaticQuantity FQuantity;
};

template <TCFTHydrostaticQuantity Q>
class TCFTHydrostaticParameterOf final : public TCFTHydrostaticParameter {
public:
  explicit TCFTHydrostaticParameterOf(TCFTParameters* AParameters) : TCFTHydrostaticParameter(AParameters, Q) {}
  static const TCFTParameterClass& Class();
};

using TCFTDisplacement = TCFTHydrostaticParameterOf<hqDisplacement>;
using TCFTVolume = TCFTHydrostaticParameterOf<hqVolume>;
using TCFTLCB = TCFTHydrostaticParameterOf<hqLCB>;
using TCFTLCB100 = TCFTHydrostaticParameterOf<hqLCB100>;
using TCFTVCB = TCFTHydrostaticParameterOf<hqVCB>;
using TCFTCB = TCFTHydrostaticParameterOf<hqCB>;
using TCFTCP = TCFTHydrostaticParameterOf<hqCP>;
using TCFTCM = TCFTHydrostaticParameterOf<hqCM>;
using TCFTCWP = TCFTHydrostaticParameterOf<hqCWP>;
using TCFTWPA = TCFTHydrostaticParameterOf<hqWPA>;
using TCFTLCF = TCFTHydrostaticParameterOf<hqLCF>;
using TCFTLCF100 = TCFTHydrostaticParameterOf<hqLCF100>;
using TCFTTPC = TCFTHydrostaticParameterOf<hqTPC>;
using TCFTMCT = TCFTHydrostaticParameterOf<hqMCT>;
using TCFTBMT = TCFTHydrostaticParameterOf<hqBMT>;
using TCFTBML = TCFTHydrostaticParameterOf<hqBML>;
using TCFTWSA = TCFTHydrostaticParameterOf<hqWSA>;

// The class name of the quantity's parameter ("TCFTDisplacement" ...).
const char* CFTHydrostaticClassName(TCFTHydrostaticQuantity AQuantity);

template <TCFTHydrostaticQuantity Q>
const TCFTParameterClass& TCFTHydrostaticParameterOf<Q>::Class() {
  return CFTParameterClassOf<TCFTHydrostaticParameterOf<Q>>(CFTHydrostaticClassName(Q));
}

// The 17 classes in their registration order.
std::vector<const TCFTParameterClass*> CFTHydrostaticParameterClasses();

} // namespace hulvane

namespace hulvane {

// Registers the transformation parameter classes in their order (the draught first, then the
// ship parameters, the hydrostatic parameters last); running it again adds nothing.
void RegisterCrossnetTransformationParameters();

} // namespace hulvane
