#pragma once
// Lengthening a network hull by a parallel middle body inserted at its midship section, and
// shortening it by the body that lies between its aft and forward midship sections; and the two
// ways a working copy of a hull's nodes goes back into the document: over the entities it was
// copied from (one undo step), or beside them as new entities.
//
// Insertion cuts the network at the section: everything forward of it moves forward, the section
// is duplicated at the new position, the curves that crossed or ended at the section are tied to
// the right one of the two, straight longitudinal curves span the body where a section node had
// none, and a surface fills each stretch whose surfaces aft and forward differed.
#include <memory>
#include <string>
#include <vector>

#include "crossnet/network/CrossnetCurve.h"
#include "crossnet/network/CrossnetNode.h"
#include "crossnet/surface/PointConnections.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TCNManager;
class TCNSurface;
class TGeometryList;

// Moves every position at or forward of the cut by the shift.
class TLongitudinalShift {
public:
  TLongitudinalShift(double ACut, double AShift) : FCut(ACut), FShift(AShift) {}
  TMVector Transformation(const TMVector& AVector) const {
    return AVector.X >= FCut ? TMVector{AVector.X + FShift, AVector.Y, AVector.Z} : AVector;
  }
  TTransformationFunction Function() const {
    return [Shift = *this](const TMVector& V) { return Shift.Transformation(V); };
  }

private:
  double FCut, FShift;
};

// Where a curve goes from one of its points. Order: 0 the points run forward (X increases)
// there, 1 they run aft, 2 the curve turns back. Side: 0 the rest of the curve lies forward, 1
// it lies aft, 2 the curve passes through the point.
struct TCurvePointClass {
  int Order = 0;
  int Side = 0;
};
TCurvePointClass ClassifyCurvePoint(TCNCurve& ACurve, int AIndex);

// The X of a midship section: its plane's parameter when it is held in a plane, else the X of
// its lower end point.
double SectionPosition(TCNCurve& ACurve);

// One stretch of the section between two consecutive connected points, with the surfaces
// around it and the curves that span the body from its ends.
struct TCurveSurfaceConnection {
  TCNPointConnectionInfo* AftStartConnection = nullptr;
  TCNCurve* StartCurve = nullptr;
  TCNPointConnectionInfo* AftEndConnection = nullptr;
  TCNSurface* AftSurface = nullptr;
  TCNSurface* MidSurface = nullptr;
  TCNSurface* FwdSurface = nullptr;
  TCNPointConnectionInfo* FwdStartConnection = nullptr;
  TCNCurve* EndCurve = nullptr;
  TCNPointConnectionInfo* FwdEndConnection = nullptr;
};

class TCurveSurfaceConnections {
public:
  // The stretches of the section whose connection info is given, with the surfaces of ANodes
  // that hold the section. Raises "TCurveSurfaceConnections.GenerateConnections - Found a twisted
  // edge" for a surface edge on the section whose faces lie aft at one end and forward at the
  // other.
  TCurveSurfaceConnections(TCNCurveConnectionInfo& AMidshipCurveConnections, TCNCurve& AMidshipCurve,
                           TCNNodes& ANodes);
  int Count() const { return static_cast<int>(FList.size()); }
  TCurveSurfaceConnection* GetConnection(int Index) { return FList.at(static_cast<size_t>(Index)).get(); }
  TCurveSurfaceConnection* First() { return FList.empty() ? nullptr : FList.front().get(); }
  TCurveSurfaceConnection* Last() { return FList.empty() ? nullptr : FList.back().get(); }
  void Clear() { FList.clear(); }
  // Records ACurve as the curve spanning the body from AftPoint to FwdPoint.
  void Attach(TCNCurve* ACurve, TCNPointConnectionInfo* AftPoint, TCNPointConnectionInfo* FwdPoint);
  // Stretches without a spanning curve between them merge into one.
  void Purge();

private:
  std::vector<std::unique_ptr<TCurveSurfaceConnection>> FList;
};

// Inserts a body of length AShift at the midship curve of the store's network; every node it
// creates is also appended to ANewNodes when given. The program's elastic mode is off meanwhile
// and given back afterwards, also on failure.
void AddParallelMiddleBody(TCNManager& AStore, TCNCurve& AMidshipCurve, TCNNodeList* ANewNodes, double AShift);

// Removes the body between the two sections; the nodes no longer needed are appended to
// ADeleteList for the caller to free (last first). Raises "RemoveParallelMiddleBody - More than
// one parallel middle body curve found at a single point".
void RemoveParallelMiddleBody(TCNManager& AStore, TCNCurve& AAftSection, TCNCurve& AForwardSection,
                              TCNNodeList& ADeleteList);

// A curve that hangs on the hull without being part of its network, cut by a body of ALength at
// the section at AX as the network's curves are: AModel holds the curve's points where they were
// before the body (plain points, passing through those its ties held) and is cut and shifted; ACurve, the curve itself with the same
// number of points, gets the same points inserted and the same constraints (its ties stay ties,
// its free points take the model's places afterwards). A curve passing through a point at the
// section gets that point's twin at AX + ALength, a straight span between them and the handles
// that keep its pieces' shape; true then. A curve crossing the section between its points is
// shifted only, as the network's own untied crossings are stretched.
bool CutHangingCurve(TCNCurve& AModel, TCNCurve& ACurve, double AX, double ALength);
// Undoes CutHangingCurve when the body between the sections at AAftX and AForwardX is taken out:
// the twin on the forward section (a free point right after or before the one on the aft
// section) goes with the handles that kept the pieces' shape, and the model's points forward of
// the body go back by its length. True when a twin went.
bool JoinHangingCurve(TCNCurve& AModel, TCNCurve& ACurve, double AAftX, double AForwardX);

// A working node's name without the " [*…*]" stamp a transformation state adds.
std::string CFTBaseName(const std::string& AName);

// Writes the working nodes over the document's entities of the same (base) names in one
// document update, so that one undo restores them: new nodes become new entities, nodes gone from
// the working copy take their entities with them. Raises "GMergerDefinition.MergeBackDefinition -
// <name> not found while trying to store undo information" when an entity to record is missing.
void MergeBackDefinition(TCNNodes& AOriginalNodes, TCNNodes& ANodes, TGeometryList& AGeometryList);

// Adds the working nodes to the document as new entities named by their base name and ASuffix.
void CopyBackDefinition(TCNNodes& ANodes, TGeometryList& AGeometryList, const std::string& ASuffix);

} // namespace hulvane
