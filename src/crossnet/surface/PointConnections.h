#pragma once
// Everything tied to one point of the network seen as one structure: a tree whose root is the point
// the others follow (or a position on a host curve that beads share) and whose children are the
// reference points following their parent. Tools that rebuild part of a network use it to move a
// joint as a whole, to cut one point loose without breaking the others, and to tie a new point in.
// A curve's connection info holds one such tree per point of the curve and per bead on it, in
// order along the curve. Both are snapshots: built from the references as they stand.
#include <cstdint>
#include <memory>
#include <vector>

#include "crossnet/network/CrossnetCurves.h"
#include "crossnet/network/CrossnetPoints.h"
#include "foundation/ObjectBase.h"

namespace hulvane {

class TCNBead;
class TCNCurve;
class TCNCurveRepresentation;
class TCNPointConnection;
class TCNPointConnectionInfo;

enum TCNPointConnectionType : uint8_t { ctNormal, ctBead, ctPointReference, ctParametricPoint, ctBeadReference };

// A list that refers to its entries without owning them.
class TCNConnectionList : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNConnectionList", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  int Count() const { return static_cast<int>(FList.size()); }
  bool Contains(const TObject* AObject) const;
  void Add(TObject* AObject) { FList.push_back(AObject); }
  // The first occurrence.
  void Remove(const TObject* AObject);
  void Clear() { FList.clear(); }

protected:
  TObject* Item(int Index) const;
  std::vector<TObject*> FList;
};

class TCNPointConnections : public TCNConnectionList {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointConnections", &TCNConnectionList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNPointConnection* GetPoints(int Index) const;
  TCNPointConnection* First() const { return Count() > 0 ? GetPoints(0) : nullptr; }
  // The first entry on that curve, or nullptr.
  TCNPointConnection* GetPointOnCurve(const TCNCurveRepresentation* ACurve) const;
};

class TCNPointAssociations : public TCNConnectionList {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointAssociations", &TCNConnectionList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TCNPoint* GetPoint(int Index) const;
};

class TCNPointConnection : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointConnection", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNPointConnection(TCNPoint* APoint);
  ~TCNPointConnection() override;
  TCNPointConnection(const TCNPointConnection&) = delete;
  TCNPointConnection& operator=(const TCNPointConnection&) = delete;

  // A bead position: the host of its single child, else the remembered host; a parametric
  // reference: none; otherwise the point's curve.
  TCNCurveRepresentation* Curve() const;
  TCNPointConnection* Ancestor() const { return FAncestor; }
  TCNPoint* Point() const { return FPoint; }
  TCNPointConnections& Descendants() { return *FDescendants; }
  TCNPointConnectionType PointType() const { return FPointType; }
  const TCNBeadAddress& BeadAddress() const { return FBeadAddress; }

protected:
  friend class TCNPointConnectionInfo;
  TCNPointConnection* FAncestor = nullptr;
  TCNPoint* FPoint;
  std::unique_ptr<TCNPointConnections> FDescendants;
  TCNPointConnectionType FPointType = ctNormal;
  TCNBeadAddress FBeadAddress = NullBeadAddress;
  TCNCurveRepresentation* FCurve = nullptr;
};

// The view of a tree's connections: entry 0 is the info, then its owned connections in the order
// they were made.
class TCNPointAllConnections : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointAllConnections", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNPointAllConnections(TCNPointConnectionInfo& AConnections) : FConnections(AConnections) {}
  int Count() const;
  TCNPointConnection* GetConnection(int Index) const;

private:
  TCNPointConnectionInfo& FConnections;
};

class TCNPointConnectionInfo : public TCNPointConnection {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNPointConnectionInfo", &TCNPointConnection::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNPointConnectionInfo(TCNPoint* APoint);
  static std::unique_ptr<TCNPointConnectionInfo> CreateFromBead(TCNBead* ABead);
  ~TCNPointConnectionInfo() override;

  TMVector Position() const;
  // Moves every point of the tree.
  void SetPosition(const TMVector& Value);
  // The other points of the tree, root first, depth first.
  TCNPointAssociations& Points();
  // The curves of the tree other than this point's own.
  TCNCurves& Curves();
  TCNPointAllConnections& Connections() { return *FConnections; }
  TCNPointConnections& Owned() { return *FOwned; }
  // Cuts APoint loose, handing what followed it on to the level above.
  void Detach(TCNPoint* APoint);
  // Attaching APoint would not make the dependency graph circular.
  bool CanAttach(TCNPoint* APoint);
  void Attach(TCNPoint* APoint);

private:
  struct FromBeadTag {};
  TCNPointConnectionInfo(FromBeadTag, TCNBead* ABead);
  TCNPointConnection* NewOwned(TCNPoint* APoint);
  void FreeOwned(TCNPointConnection* AConnection);
  void BuildConnections(TCNPointConnection* Parent, TCNPointConnection* Node, int ADepth);
  TCNPointConnection* Root();
  TCNPointConnection* Target();
  TCNPointConnection* MovePointsDownALevel(TCNPointConnection* C);
  void Unlink(TCNPointConnection* C);

  std::unique_ptr<TCNPointConnections> FOwned;
  std::unique_ptr<TCNPointAssociations> FPoints;
  std::unique_ptr<TCNCurves> FCurves;
  std::unique_ptr<TCNPointAllConnections> FConnections;
};

// Equal addresses compare equal; else the lower segment, then the smaller T, comes first.
int CompareConnectionBeadAddresses(const TCNBeadAddress& A, const TCNBeadAddress& B);

class TCNCurveConnectionInfo : public TObject {
public:
  static constexpr TClassDescriptor ClassInfo{"TCNCurveConnectionInfo", &TObject::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TCNCurveConnectionInfo(TCNCurve* ACurve);
  ~TCNCurveConnectionInfo() override;
  TCNCurveConnectionInfo(const TCNCurveConnectionInfo&) = delete;
  TCNCurveConnectionInfo& operator=(const TCNCurveConnectionInfo&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  TCNPointConnectionInfo* GetPoint(int Index) const;
  TCNPointConnectionInfo* First() const { return Count() > 0 ? GetPoint(0) : nullptr; }
  TCNPointConnectionInfo* Last() const { return Count() > 0 ? GetPoint(Count() - 1) : nullptr; }
  // The curves tied to this one through any of its points.
  TCNCurves& Curves();
  void Recreate();
  // Takes the info out of the list; the caller owns it.
  std::unique_ptr<TCNPointConnectionInfo> Extract(int Index);

private:
  std::vector<std::unique_ptr<TCNPointConnectionInfo>> FList;
  TCNCurve* FCurve;
  std::unique_ptr<TCNCurves> FCurves;
};

// The first point info of ACurve whose tree holds ANode; nullptr when none does.
std::unique_ptr<TCNPointConnectionInfo> ExtractPointConnection(TCNCurve* ACurve, TCNNode* ANode);

} // namespace hulvane
