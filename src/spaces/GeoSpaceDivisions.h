#pragma once
// Lists of the document's decks and bulkheads, for windows that show them by kind: all divisions
// in list order, or one kind sorted along its position axis. A list only references the entities;
// it is a snapshot, taken again from the document before each use, never kept across changes.
#include <vector>

#include "spaces/GeoSpaceDivision.h"

namespace hulvane {

class TGeometryList;

class TGeoSpaceDivisions {
public:
  TGeoSpaceDivisions() = default;
  virtual ~TGeoSpaceDivisions() = default;
  TGeoSpaceDivisions(const TGeoSpaceDivisions&) = delete;
  TGeoSpaceDivisions& operator=(const TGeoSpaceDivisions&) = delete;

  int Count() const { return static_cast<int>(FList.size()); }
  // nullptr outside the list.
  TGeoSpaceDivision* GetDivision(int Index) const;
  void Add(TGeoSpaceDivision* ASpaceDivision) { FList.push_back(ASpaceDivision); }
  void Delete(int Index);
  // Removes its first occurrence.
  void Delete(const TGeoSpaceDivision* ASpaceDivision);
  void Clear() { FList.clear(); }
  bool Contains(const TGeoSpaceDivision* ASpaceDivision) const { return IndexOf(ASpaceDivision) >= 0; }
  int IndexOf(const TGeoSpaceDivision* ASpaceDivision) const;
  // Clears, then takes the divisions of the document (none for nullptr).
  virtual void Add(TGeometryList* AGeometryList);

protected:
  std::vector<TGeoSpaceDivision*> FList;
};

// The divisions of one kind, sorted by the centre of their bounds: transverse bulkheads aft to
// forward, decks top down, longitudinal bulkheads from port to starboard (descending Y).
class TGeoTransverseDivisions : public TGeoSpaceDivisions {
public:
  using TGeoSpaceDivisions::Add;
  void Add(TGeometryList* AGeometryList) override;
  TGeoTransverseDivision* GetDivision(int Index) const;
};

class TGeoDeckDivisions : public TGeoSpaceDivisions {
public:
  using TGeoSpaceDivisions::Add;
  void Add(TGeometryList* AGeometryList) override;
  TGeoDeckDivision* GetDivision(int Index) const;
};

class TGeoLongitudinalDivisions : public TGeoSpaceDivisions {
public:
  using TGeoSpaceDivisions::Add;
  void Add(TGeometryList* AGeometryList) override;
  TGeoLongitudinalDivision* GetDivision(int Index) const;
};

} // namespace hulvane
