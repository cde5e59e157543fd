#pragma once
// An element command script for a finite-element preprocessor: keypoints, nodes, lines, arcs,
// elements and areas, one command a line with comma-separated fields. Points made by the
// builders are shared by location (closer than 1e-4 in every coordinate is one point) and
// numbered in location order, so that curves meeting at a point share its keypoint.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ZtMaths.h"

namespace hulvane {

class TAnsysFile;
class TAnsysPoints;

class TAnsysEntity {
public:
  explicit TAnsysEntity(TAnsysFile* AFile, bool ADirectFileWrite) : FAnsysFile(AFile), FDirectFileWrite(ADirectFileWrite) {}
  virtual ~TAnsysEntity() = default;
  TAnsysEntity(const TAnsysEntity&) = delete;
  TAnsysEntity& operator=(const TAnsysEntity&) = delete;

  // The entity's own lines, written only the first time.
  void WriteToFile(std::ostream& F);
  bool DirectFileWrite() const { return FDirectFileWrite; }
  const std::string& Comment() const { return FComment; }
  void SetComment(const std::string& Value) { FComment = Value; }

protected:
  virtual void WriteEntity(std::ostream& F) = 0;

  TAnsysFile* FAnsysFile;
  bool FWrittenToFile = false;
  bool FDirectFileWrite;
  std::string FComment;
};

class TAnsysPoint : public TAnsysEntity {
public:
  explicit TAnsysPoint(TAnsysFile* AFile) : TAnsysEntity(AFile, false) {}
  ~TAnsysPoint() override;

  const TMVector& Point() const { return FPoint; }
  int Index() const { return FIndex; }

  TMVector FPoint{};
  TAnsysPoints* FSortPoints = nullptr;
  int FIndex = -1;

protected:
  void WriteNumbered(std::ostream& F, const char* AWord);
};

class TAnsysKeyPoint : public TAnsysPoint {
public:
  using TAnsysPoint::TAnsysPoint;

protected:
  void WriteEntity(std::ostream& F) override { WriteNumbered(F, "K"); }
};

class TAnsysNode : public TAnsysPoint {
public:
  using TAnsysPoint::TAnsysPoint;

protected:
  void WriteEntity(std::ostream& F) override { WriteNumbered(F, "N"); }
};

class TAnsysLine : public TAnsysEntity {
public:
  TAnsysLine(TAnsysFile* AFile, TAnsysKeyPoint* P1, TAnsysKeyPoint* P2) : TAnsysEntity(AFile, true), FPoint1(P1), FPoint2(P2) {}
  TAnsysKeyPoint* FPoint1;
  TAnsysKeyPoint* FPoint2;

protected:
  void WriteEntity(std::ostream& F) override;
};

class TAnsysArc : public TAnsysEntity {
public:
  TAnsysArc(TAnsysFile* AFile, TAnsysKeyPoint* ACentre, TAnsysKeyPoint* AStart, TAnsysKeyPoint* AEnd, double ARadius)
      : TAnsysEntity(AFile, true), FCentrePoint(ACentre), FStartPoint(AStart), FEndPoint(AEnd), FRadius(ARadius) {}
  TAnsysKeyPoint* FCentrePoint;
  TAnsysKeyPoint* FStartPoint;
  TAnsysKeyPoint* FEndPoint;
  double FRadius;

protected:
  void WriteEntity(std::ostream& F) override;
};

// Points in order; a place may be empty.
class TAnsysPointSet : public TAnsysEntity {
public:
  TAnsysPointSet(TAnsysFile* AFile, const char* AWord) : TAnsysEntity(AFile, true), FWord(AWord) {}
  int Count() const { return static_cast<int>(FList.size()); }
  TAnsysPoint* GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  // Setting beyond the end pads with empty places.
  void SetPoint(int Index, TAnsysPoint* APoint);
  void Add(TAnsysPoint* APoint) { FList.push_back(APoint); }
  void Delete(int Index) { FList.erase(FList.begin() + Index); }
  void Clear() { FList.clear(); }

protected:
  void WriteEntity(std::ostream& F) override;

private:
  const char* FWord;
  std::vector<TAnsysPoint*> FList;
};

class TAnsysElement : public TAnsysPointSet {
public:
  explicit TAnsysElement(TAnsysFile* AFile) : TAnsysPointSet(AFile, "E") {}
};

class TAnsysArea : public TAnsysPointSet {
public:
  explicit TAnsysArea(TAnsysFile* AFile) : TAnsysPointSet(AFile, "A") {}
};

struct TIndexInfo {
  int Index = 0;
  bool Exists = false;
};

// A numbered point list; it does not own its points (the file does).
class TAnsysPoints {
public:
  explicit TAnsysPoints(TAnsysFile* AFile) : FAnsysFile(AFile) {}
  virtual ~TAnsysPoints();
  TAnsysPoints(const TAnsysPoints&) = delete;
  TAnsysPoints& operator=(const TAnsysPoints&) = delete;

  // A point without a number is appended and numbered with the new count; a numbered one goes in
  // at its place in number order, not when its number is already present.
  void Add(TAnsysPoint* APoint);
  // The point at that location, made, placed in location order and numbered when there is none.
  TAnsysPoint* Add(const TMVector& APoint);
  TIndexInfo IndexInfo(int ANumber) const;
  TIndexInfo IndexInfo(const TMVector& APoint) const;
  TAnsysPoint* FindIndex(int ANumber) const;
  // Location order, every point renumbered from 1.
  void Sort();
  void Delete(int Index);
  void Delete(TAnsysPoint* APoint);
  // Unlinks every point; they stay in the file.
  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  TAnsysPoint* GetPoint(int Index) const { return FList.at(static_cast<size_t>(Index)); }
  TAnsysPoint* First() const { return FList.empty() ? nullptr : FList.front(); }
  TAnsysPoint* Last() const { return FList.empty() ? nullptr : FList.back(); }

protected:
  virtual std::unique_ptr<TAnsysPoint> CreatePoint() = 0;

private:
  void Renumber(int AFrom);
  std::vector<TAnsysPoint*> FList;
  TAnsysFile* FAnsysFile;
};

class TAnsysKeyPoints : public TAnsysPoints {
public:
  using TAnsysPoints::TAnsysPoints;

protected:
  std::unique_ptr<TAnsysPoint> CreatePoint() override;
};

class TAnsysNodes : public TAnsysPoints {
public:
  using TAnsysPoints::TAnsysPoints;

protected:
  std::unique_ptr<TAnsysPoint> CreatePoint() override;
};

// -1 when A comes before B in location order (Z, then Y, then X, each within 1e-4), 0 at the same
// location, 1 after.
int CompareAnsysLocation(const TMVector& A, const TMVector& B);

class TAnsysFile {
public:
  TAnsysFile();
  ~TAnsysFile();
  TAnsysFile(const TAnsysFile&) = delete;
  TAnsysFile& operator=(const TAnsysFile&) = delete;

  void Clear();
  TAnsysEntity* Add(std::unique_ptr<TAnsysEntity> AEntity);
  int Count() const { return static_cast<int>(FList.size()); }
  TAnsysEntity* GetEntity(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  int IndexOf(const TAnsysEntity* AEntity) const;
  TAnsysKeyPoints& KeyPoints() { return FKeyPoints; }
  TAnsysNodes& NodePoints() { return FNodePoints; }

  // Raises the conversion error of a bad number and an input/output error for the file. A last
  // line without its line end that begins a command this reader takes but does not hold it whole
  // (too few fields) is a file cut short: an error naming that line.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromStream(std::istream& F);
  void SaveToFile(const std::string& AFileName);
  void SaveToStream(std::ostream& F);

  // One script line; whether it had the shape of a command this reader takes.
  bool Add(const std::string& ALine);

  TAnsysKeyPoint* AddKeyPoint(const TMVector& APoint);
  TAnsysNode* AddNode(const TMVector& APoint);
  TAnsysLine* AddLine(const TMVector& P1, const TMVector& P2);
  TAnsysArc* AddArc(const TMVector& ACentre, const TMVector& AStart, const TMVector& AEnd, double ARadius);
  TAnsysElement* AddElement(const std::vector<TMVector>& APoints);

private:
  void ParseKeyPoint(const std::vector<std::string>& AFields);
  void ParseNode(const std::vector<std::string>& AFields);
  void ParseLine(const std::vector<std::string>& AFields);
  void ParseArc(const std::vector<std::string>& AFields);
  void ParseElement(const std::vector<std::string>& AFields);
  void ParseArea(const std::vector<std::string>& AFields);

  std::vector<std::unique_ptr<TAnsysEntity>> FList;
  TAnsysKeyPoints FKeyPoints{this};
  TAnsysNodes FNodePoints{this};
  std::string FMarineComment;
};

} // namespace hulvane
