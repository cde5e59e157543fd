#pragma once
// The reader of ACIS SAT text files (boundary-representation save files). The file is cut into
// records ("... #"), each record's pointers ("$n", the n-th record of the file) are resolved, the
// B-spline geometry held in sub-records ("{ ... }") is read, and the topology of every body is
// walked down to the surfaces of its faces and the curves of its wires. Only what the program can
// use is interpreted: B-spline curves and surfaces, straight lines, points and the topology that
// leads to them; every other record or sub-record is kept as a generic one whose fields are not
// read.
//
// Sub-records are numbered 0, 1, 2 ... in the order their opening braces are met while the records
// are parsed in file order (an enclosing sub-record before the ones nested in it); "ref n" inside
// braces names sub-record n.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TMesh;
class TPolyline;
class TACISFile;
class TACISElement;
class TACISSubType;

// A record or sub-record that cannot be read; the message names the record and its line.
class EACISFormatError : public Exception {
public:
  using Exception::Exception;
};

// The text of one record or sub-record with a read cursor (1-based, as the words are counted
// from the first character). A numeric field that is not a number clears Valid, and the numeric
// and string reads that follow then return false without reading.
class TACISDefinition {
public:
  TACISDefinition(TACISElement* AElement, std::string AText);

  TACISElement* Element() const { return FElement; }
  const std::string& Text() const { return FDefinition; }
  bool Valid() const { return FValid; }
  int Position() const { return FPosition; }

  // The next blank-separated word (blanks are the space character); empty at the end.
  std::string Read();
  void Skip(int ACount = 1);
  bool ReadFloat(double& AValue);
  bool ReadInteger(int& AValue);
  bool ReadString(std::string& AValue);
  // The record a pointer word names, when it is of the class asked for.
  template <typename T>
  T* ReadElement();
  // Cursor onto the next "{"; false when there is none.
  bool SeekSubType();
  // The sub-record at the cursor (a new one, or the one "ref n" names); none when the cursor is
  // not on a "{" word, and the cursor then passes the brace.
  TACISSubType* ReadSubType();
  bool HasSubType() const;
  bool Contains(const std::string& S) const;
  bool Seek(const std::string& S);
  bool SubTypeAvailable();
  std::string ReadSubTypeName();
  void Reset() { FPosition = 1; }

private:
  friend class TACISSubType;
  bool FValid = true;
  TACISElement* FElement;
  std::string FDefinition;
  int FPosition = 1;
  int FLength;
};

// One record. Its number is its place in the file, the number "$n" pointers use.
class TACISElement {
public:
  TACISElement(TACISFile& AFile, std::string ADefinition, int AIndex, int ALine);
  virtual ~TACISElement();
  TACISElement(const TACISElement&) = delete;
  TACISElement& operator=(const TACISElement&) = delete;

  // Reads the record's fields; the base registers the record's sub-records.
  virtual void Parse();

  int MajorVersion() const;
  int Index() const { return FIndex; }
  // The line of the file where the record starts.
  int Line() const { return FLine; }
  std::string TypeWord() const;
  TACISFile& File() const { return *FACISFile; }
  TACISDefinition& Definition() const { return *FDefinition; }
  // The record a pointer word names: none for a negative number, and for a record that ran out
  // of words (an empty word or its closing "#"). Raises EACISFormatError for a word that is no
  // number or names no record.
  TACISElement* ElementFromPointer(const std::string& AWord) const;

  bool FValid = true;

protected:
  // The words of the version-dependent header: two more from major version 7, one more from 11.
  void SkipVersionWords(bool AFrom11);

  TACISFile* FACISFile;
  std::unique_ptr<TACISDefinition> FDefinition;
  int FIndex;
  int FLine;
};

class TACISCurve : public TACISElement {
public:
  using TACISElement::TACISElement;
};

class TACISSurface : public TACISElement {
public:
  using TACISElement::TACISElement;
};

class TACISPoint : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TMVector FPoint{};
};

class TACISStraight : public TACISCurve {
public:
  using TACISCurve::TACISCurve;
  void Parse() override;
  TMVectorLine FLine{};
};

class TACISIntCurve : public TACISCurve {
public:
  using TACISCurve::TACISCurve;
  void Parse() override;
  TACISSubType* FCurve = nullptr;
};

class TACISVertex : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISPoint* FPoint = nullptr;
};

class TACISCoEdge;

class TACISEdge : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISVertex* FVertex1 = nullptr;
  TACISVertex* FVertex2 = nullptr;
  double FMinT = 0;
  double FMaxT = 0;
  TACISCoEdge* FCoEdge = nullptr;
  TACISCurve* FCurve = nullptr;
};

class TACISCoEdge : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISCoEdge* FNextCoEdge = nullptr;
  TACISCoEdge* FLastCoEdge = nullptr;
  TACISCoEdge* FAdjacentCoEdge = nullptr;
  TACISEdge* FEdge = nullptr;
  TACISCurve* FCurve = nullptr;
};

class TACISFace;

class TACISLoop : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISLoop* FNextLoop = nullptr;
  TACISCoEdge* FFirstCoEdge = nullptr;
  TACISFace* FFace = nullptr;
};

class TACISShell;

class TACISFace : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISFace* FNextFace = nullptr;
  TACISLoop* FFirstLoop = nullptr;
  TACISShell* FShell = nullptr;
  TACISSurface* FSurface = nullptr;
};

class TACISWire : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISWire* FNextWire = nullptr;
  TACISCoEdge* FFirstCoEdge = nullptr;
};

class TACISBody;
class TACISLump;

class TACISShell : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISShell* FNextShell = nullptr;
  TACISFace* FFirstFace = nullptr;
  TACISWire* FFirstWire = nullptr;
  TACISBody* FBody = nullptr;
  TACISLump* FLump = nullptr;
};

class TACISLump : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  TACISLump* FNextLump = nullptr;
  TACISShell* FFirstShell = nullptr;
  TACISBody* FBody = nullptr;
};

class TACISPlane : public TACISSurface {
public:
  using TACISSurface::TACISSurface;
  void Parse() override;
  TMPlane FPlane{};
};

class TACISSplineSurface : public TACISSurface {
public:
  using TACISSurface::TACISSurface;
  void Parse() override;
  TACISSubType* FSurface = nullptr;
};

// A placement: points go to Scale (P A) + Translation, P a row vector and A the rows of Matrix.
class TACISTransform : public TACISElement {
public:
  using TACISElement::TACISElement;
  void Parse() override;
  // The same as a matrix for TransformPoint (column vectors).
  TMMatrix Matrix() const;
  double FRows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TMVector FTranslation{0, 0, 0};
  double FScale = 1;
};

class TACISBody : public TACISElement {
public:
  using TACISElement::TACISElement;
  ~TACISBody() override;
  void Parse() override;
  // Where the body's geometry goes; none when the body has no placement.
  TACISTransform* FTransform = nullptr;

  // Walks the body's topology into Surfaces and Curves: the B-spline surfaces of its faces, then
  // the curves of its wires (B-spline curves of intcurves, two-point polylines of straight edges).
  // A chain that runs into a record already walked ends there with a console line saying the
  // topology appears corrupted.
  void Collect();
  const std::vector<TMesh*>& Surfaces() const { return FSurfaces; }
  const std::vector<TPolyline*>& Curves() const { return FCurves; }

  TACISShell* FShell = nullptr;
  TACISLump* FLump = nullptr;
  TACISWire* FWire = nullptr;

private:
  void CollectWires(TACISWire* AFirst);
  void CollectCoEdges(TACISCoEdge* AFirst);

  std::vector<TMesh*> FSurfaces;
  std::vector<TPolyline*> FCurves;
  // The straight edges' pieces, one for every edge met (an edge's own polyline, so that two edges
  // on one straight record keep their own ends).
  std::vector<std::unique_ptr<TPolyline>> FStraightPieces;
};

// One sub-record: the text between a "{" and its matching "}".
class TACISSubType {
public:
  virtual ~TACISSubType();
  // Cuts the braced text at the parent's cursor into a temporary definition and parses it.
  void LoadFromDefinition(TACISDefinition& AParent);
  // The base registers the sub-records nested in it.
  virtual void Parse(TACISDefinition& ADefinition);

  TACISElement* FElement = nullptr;
  int Number = -1;
};

// "exactcur", "parcur" and "surfintcur": a TBSpline, or a plain polyline through the control
// points when the knots do not fit (TooLarge).
class TACISBSplineCurve : public TACISSubType {
public:
  ~TACISBSplineCurve() override;
  void Parse(TACISDefinition& ADefinition) override;
  std::unique_ptr<TPolyline> FCurve;
  bool FTooLarge = false;
};

// "exactsur": a TBSplineSurface, or a plain mesh of the control net when the knots do not fit.
class TACISBSplineSurface : public TACISSubType {
public:
  ~TACISBSplineSurface() override;
  void Parse(TACISDefinition& ADefinition) override;
  std::unique_ptr<TMesh> FSurface;
  bool FTooLarge = false;
};

class TACISFile {
public:
  TACISFile();
  ~TACISFile();
  TACISFile(const TACISFile&) = delete;
  TACISFile& operator=(const TACISFile&) = delete;

  void Clear();
  // Raises EInOutError for a file that cannot be read, EACISFormatError for one that is no SAT
  // file or holds a record that cannot be read (the message names the record and its line).
  void LoadFromFile(const std::string& AFileName);
  void LoadFromLines(const std::vector<std::string>& ALines);

  std::unique_ptr<TACISElement> CreateElement(const std::string& AType, std::string ADefinition, int ALine);
  TACISSubType* CreateSubType(const std::string& AName);
  TACISSubType* SubTypeByNumber(int N) const;
  void ParseElements();

  int ElementCount() const { return static_cast<int>(FElements.size()); }
  TACISElement* GetElement(int Index) const { return FElements[static_cast<size_t>(Index)].get(); }
  int SubTypeCount() const { return static_cast<int>(FSubTypes.size()); }
  TACISSubType* GetSubType(int Index) const { return FSubTypes[static_cast<size_t>(Index)].get(); }
  int BodyCount() const { return static_cast<int>(FBodies.size()); }
  TACISBody* GetBody(int Index) const { return FBodies[static_cast<size_t>(Index)]; }

  int FMajorVersion = 0;
  int FMinorVersion = 0;
  int FRelease = 0;
  // The records of versions 11 and later as some current writers lay them out: without the
  // word that other writers put after the history number of topology records. Tried when the
  // file does not read the other way.
  bool FCompactLayout = false;

private:
  void LoadRecords(const std::vector<std::string>& ALines);

  friend class TACISSubType;
  friend class TACISBody;
  std::vector<std::unique_ptr<TACISSubType>> FSubTypes;
  std::vector<std::unique_ptr<TACISElement>> FElements;
  std::vector<TACISBody*> FBodies;
  // How deep the sub-record being read lies in others, and the topology records already walked
  // by Collect (each is walked once in the whole file).
  int FSubTypeDepth = 0;
  std::vector<bool> FWalked;
};

template <typename T>
T* TACISDefinition::ReadElement() {
  return dynamic_cast<T*>(FElement->ElementFromPointer(Read()));
}

} // namespace hulvane
