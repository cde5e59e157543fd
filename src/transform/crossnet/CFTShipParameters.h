#pragma once
// The ship parameters of a monohull under Crossnet transformation: its main dimensions, the ends
// of the parallel middle body and parallel deck, the transom, the forefoot, the bilge, the rise
// of floor and the bulb. Each finds its feature through the form topology of the hull (the
// vertices where two kinds of form curve meet, and their transformation points) and most of them
// change the hull by moving those points and applying the transformation as a new state.
#include <functional>
#include <vector>

#include "foundation/Geom.h"
#include "transform/crossnet/CFTParameters.h"

namespace hulvane {

class TCFTTransformationPoint;
class TCFTVertex;
class TCNCurve;

// The shared queries of the ship parameters.
class TCFTShipParameter : public TCFTParameter {
public:
  using TCFTParameter::TCFTParameter;

protected:
  // The texts of a length in metres with three decimals.
  void DefineLength(const char* AName, const char* ADescription, const char* ACategory, bool ACanChange);
  // The midship X: the middle of the parallel middle body's ends on the centreline, else the
  // midship section's point there; false when there is neither.
  bool MidshipX(double& AX);
  // The union of the boxes of every Crossnet curve among the nodes; unassigned without any.
  TMaxMin CurvesSize();
  // The representation's box, else (none, or an empty one) the curves'; false when there is
  // neither.
  bool HullSize(TMaxMin& ABox);
  // The value of the set's "Draught" parameter; false without one.
  bool DraughtValue(double& ADraught);
  // Moves the point by the vector and applies the transformation; false without the point or
  // without a request.
  bool MovePoint(TCFTTransformationPoint* APoint, const TMVector& AVector);
  // Applies the transformation of the owning set's control under the change description.
  void Apply();
  // The smallest X among the crossings of the curves' B-splines with the plane Z = AHeight that
  // the test accepts; false when none.
  bool SmallestCrossingX(TCNFormTopologyIdent AIdent, double AHeight, const std::function<bool(double)>& AAccept,
                         double& ABest);
  // The common change of LOA and LBP: the forebody from the forward end of the parallel middle
  // body translated by the change, else the hull scaled in X about X = 0.
  bool ChangeLength();
  // The unit tangent of the curve at the point nearest APosition.
  static TMVector CurveTangent(TCNCurve& ACurve, const TMVector& APosition);
};

class TCFTPDF : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTPDA : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTPD : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
};

class TCFTPMBF : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTPMBA : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTPMB : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTXMid : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTLOA : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTLBP : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTDWL : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
};

class TCFTTransomX : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTTransomImmersion : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTTransomBreadth : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTForefootX : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTBMax : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTBwl : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
};

class TCFTDepth : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTBilgeRadius : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTRiseOfFloor : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTBulbLength : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
  bool DoExecute() override;
};

class TCFTBulbArea : public TCFTShipParameter {
public:
  using TCFTShipParameter::TCFTShipParameter;
  static const TCFTParameterClass& Class();
  void Define() override;
  double Measure() override;
};

// The 21 classes in their registration order.
std::vector<const TCFTParameterClass*> CFTShipParameterClasses();

} // namespace hulvane
