#pragma once
// An IGES file in memory in its fixed-column ASCII form: 80-column records in the sections Start
// "S", Global "G", Directory Entry "D", Parameter Data "P" and Terminate "T". Each entity keeps
// its directory entry as fields and its parameter data as text lines; the entity kinds decode
// their geometry from those lines. Every count and pointer read from a file is checked against
// the file before it is used: a file that breaks them raises an "IGES Format Error" naming the
// section and the line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/ObjectBase.h"
#include "foundation/ZtMaths.h"

namespace hulvane {

class TArc;
class TBSpline;
class TBSplineSurface;
class TCircle;
class TMesh;
class TObject;
class TPolyline;
class TRPoint;
class TIGESFile;

enum TIGESUnits : uint8_t {
  iuInches, iuMillimetres, iuCustom, iuFeet, iuMiles, iuMetres, iuKilometres, iuMils, iuMicrons,
  iuCentimetre, iuMicroInches
};
enum TIGESDraughtingStandard : uint8_t { dsNone, dsISO, dsAFNOR, dsANSI, dsBSI, dsCSA, dsDIN, dsJIS };

// A date and time of the global section; all zero for none.
struct TIGESDateTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
  bool IsZero() const { return Year == 0; }
  bool operator==(const TIGESDateTime&) const = default;
};

std::string IGESUnitsName(TIGESUnits AUnits);
std::string IGESVersionName(int AFlag);
// The first "D" becomes "E"; "." or "," mark the fraction; text that is no number gives 0.
double IGESStrToFloat(std::string_view AText);
// The count, "H" and the text ("3HABC"); an empty text gives an empty field.
std::string MakeHollerith(std::string_view AText);
// The Hollerith token at the start of the text (count, "H", that many characters). Raises
// "IGES Format Error: Badly formatted Hollerith String (<text>)" when the "H" is not within the
// first five characters, the count is no number or the text is shorter than the count.
std::string ExtractHollerith(std::string_view AText);
// The characters after the "H" of a token.
std::string HollerithValue(std::string_view AToken);
// "yymmdd.hhnnss".
std::string IGESDateTimeString(const TIGESDateTime& ADate);
// Of the whole token ("13H990501.123000"); an unreadable or invalid one gives zero.
TIGESDateTime ParseIGESDateTime(std::string_view AToken);
// The time new global sections take as their creation time (now, unless a test sets a clock).
void SetIGESClock(TIGESDateTime (*AClock)());
TIGESDateTime IGESNow();

class EIGESFormatError : public Exception {
public:
  using Exception::Exception;
};

struct TIGESEntityStatus {
  enum TSubordinate : uint8_t { esIndependant, esPhysicallyDependent, esLogicallyDependant, esPhysicallyAndLogicallyDependant };
  enum TUse : uint8_t { euGeometry, euAnnotation, euDefinition, euOther, euLogicalPositional, eu2DParametric };
  enum THeirarchy : uint8_t { ehGlobalTopDown, ehGlobalDefer, ehHeirachyProperty };
  bool Blanked = false;
  TSubordinate SubOrdinateEntity = esIndependant;
  TUse Use = euGeometry;
  THeirarchy Heirarchy = ehGlobalTopDown;
  bool operator==(const TIGESEntityStatus&) const = default;
};
// Eight digits, two a flag; blank when subordinate switch, use and hierarchy are all zero.
std::string StatusToString(const TIGESEntityStatus& AStatus);
TIGESEntityStatus StatusFromString(std::string_view AText);

class TIGESGlobalSection {
public:
  TIGESGlobalSection() { SetDefaults(); }
  void SetDefaults();
  // The section's lines, at most 72 characters each.
  std::vector<std::string> SectionData() const;
  // Parses the lines (columns 1 to 72); raises the global section's format errors.
  void SetSectionData(const std::vector<std::string>& ALines);

  char ParameterSeparator;
  char RecordSeparator;
  std::string SendingSystem, FileName, SystemID, PreprocessorVersion;
  int NumberOfIntegerBinaryDigits, SingleMaxPowerOfTen, SingleNumSignificantDigits, DoubleMaxPowerOfTen,
      DoubleNumSignificantDigits;
  std::string ReceivingSystemProductID;
  double ModelSpaceScale;
  TIGESUnits UnitsFlag;
  std::string UnitsString;
  int LineWeightGraduations;
  double MaximumLineWeight;
  TIGESDateTime CreateDateTime;
  double UserResolution, MaximumCoordinateValue;
  std::string Author, Organisation;
  int IGESFileVersion;
  TIGESDraughtingStandard IGESDraughtingStandard;
};

struct TIGESTerminateSection {
  int Start = 0, Global = 0, Directory = 0, Parameters = 0;
  // "S%7dG%7dD%7dP%7d", 40 blanks, "T      1".
  std::string SectionData() const;
  // Raises "IGES Format Error (Terminate Section): ..." for a missing letter or number.
  void SetSectionData(std::string_view ALine);
};

class TIGESEntity {
public:
  explicit TIGESEntity(TIGESFile* AFile = nullptr) : FIGESFile(AFile) {}
  virtual ~TIGESEntity() = default;
  TIGESEntity(const TIGESEntity&) = delete;
  TIGESEntity& operator=(const TIGESEntity&) = delete;

  // Reads the 160 characters of a directory entry; raises an "IGES Format Error" naming the
  // field for a block that is no right-aligned integer.
  void ReadDirectory(std::string_view AEntry);
  // The two directory lines, 80 characters each, with the placeholder sequence number 1.
  std::vector<std::string> Directory();
  // The label trimmed, then the subscript when it is not zero.
  std::string Name() const;

  // Every parameter value (the first is the entity type); Hollerith strings and empty fields 0.
  // Raises a parameter error naming a field that is neither.
  std::vector<double> GetParameters() const;
  void ClearParameters() { Data.clear(); }
  void AddIntegerParameter(int AValue);
  void AddFloatParameter(double AValue);
  void EndParameters();

  TIGESFile* IGESFile() const { return FIGESFile; }
  void SetIGESFile(TIGESFile* AFile) { FIGESFile = AFile; }
  // Decodes the geometry once (what every read of a geometry property does); the plain entity
  // has none. Raises the kind's format errors.
  virtual void Decode() {}

  // The file lines (from 1) the entity was read from; 0 for an entity made in memory.
  int DirectoryFileLine = 0;
  int ParameterFileLine = 0;

  std::vector<std::string> Data; // parameter lines, at most 64 characters each
  int EntityType = 0, ParameterLine = 0, Structure = 0, LineFontPattern = 0, Level = 0, View = 0,
      TransformationMatrix = 0, LabelDisplayAssociativity = 0;
  TIGESEntityStatus Status;
  int LineWeightNumber = 0, ColorNumber = 0, ParameterLineCount = 0, FormNumber = 0;
  std::string EntityLabel;
  int EntitySubscript = 0;

protected:
  char ParameterSeparator() const;
  char RecordSeparator() const;
  void AddParameterText(const std::string& AText);
  // ", Line n" of the first parameter line, or nothing for an entity made in memory.
  std::string ParameterLineSuffix() const;
  // "IGES Format Error (Parameter Section): " + the text + the line suffix.
  [[noreturn]] void ParameterError(const std::string& AText) const;
  // The value at AIndex rounded to a whole count; one below 0 or above AMax raises a parameter
  // error naming AWhat.
  int CountParameter(const std::vector<double>& AValues, size_t AIndex, const char* AWhat, long long AMax) const;
  // The matrix of the transformation entity the directory names, when it names one.
  bool Transformation(TMMatrix& AMatrix) const;

private:
  TIGESFile* FIGESFile;
};


// Every value at APosition of a parameter list; a missing one reads as 0.
double IGESParameter(const std::vector<double>& AValues, size_t APosition);

// An entity whose geometry is a polyline.
class TIGESPolylineEntity : public TIGESEntity {
public:
  explicit TIGESPolylineEntity(TIGESFile* AFile = nullptr);
  ~TIGESPolylineEntity() override;
  // Decodes, then the polyline.
  const TPolyline& Polyline();
  // Copies the polyline, then encodes it.
  void SetPolyline(const TPolyline& APolyline);
  void Decode() override { UpdatePolyline(); }

protected:
  virtual void UpdatePolyline() = 0;
  virtual void UpdateParameters() = 0;
  std::unique_ptr<TPolyline> FPolyline;
};

// 100 circular arc: counter-clockwise about +Z from start to end at the height ZT.
class TIGESEntity100 : public TIGESPolylineEntity {
public:
  explicit TIGESEntity100(TIGESFile* AFile = nullptr);
  ~TIGESEntity100() override;
  const TArc& Arc();
  const TCircle& Circle();
  TMVector CentrePoint();
  TMVector StartPoint();
  TMVector EndPoint();
  void SetCentrePoint(const TMVector& APoint);
  void SetStartPoint(const TMVector& APoint);
  void SetEndPoint(const TMVector& APoint);
  // Start and end points coincide: a full circle.
  bool IsCircle();

protected:
  void UpdatePolyline() override;
  void UpdateParameters() override;

private:
  TMVector FCentrePoint, FStartPoint, FEndPoint;
  std::unique_ptr<TArc> FArc;
  std::unique_ptr<TCircle> FCircle;
};

// 102 composite curve: its member curves joined into one polyline. Never written.
class TIGESEntity102 : public TIGESPolylineEntity {
public:
  explicit TIGESEntity102(TIGESFile* AFile = nullptr);

protected:
  void UpdatePolyline() override;
  void UpdateParameters() override {}
};

// 106 copious data: a list of points (written as form 12, X, Y, Z triples).
class TIGESEntity106 : public TIGESPolylineEntity {
public:
  explicit TIGESEntity106(TIGESFile* AFile = nullptr);

protected:
  void UpdatePolyline() override;
  void UpdateParameters() override;
};

// 108 plane Normal . X = Offset; never transformed.
class TIGESEntity108 : public TIGESEntity {
public:
  explicit TIGESEntity108(TIGESFile* AFile = nullptr);
  TMPlane Plane();
  void SetPlane(const TMPlane& APlane);
  void Decode() override { (void)Plane(); }
};

// 110 line from Point1 to Point2.
class TIGESEntity110 : public TIGESEntity {
public:
  explicit TIGESEntity110(TIGESFile* AFile = nullptr);
  TMVector Point1();
  TMVector Point2();
  void SetPoint1(const TMVector& APoint);
  void SetPoint2(const TMVector& APoint);
  void Decode() override { (void)Point1(); }

private:
  void Update();
  void Encode();
  TMVector FPoint1, FPoint2;
};

// 124 transformation matrix: rotation and translation rows.
class TIGESEntity124 : public TIGESEntity {
public:
  explicit TIGESEntity124(TIGESFile* AFile = nullptr);
  TMMatrix Matrix();
  void SetMatrix(const TMMatrix& AMatrix);
  void Decode() override { (void)Matrix(); }
};

// 126 rational B-spline curve. The kernel's curve is polynomial: the weights are kept in the
// control points' R and written back from there.
class TIGESEntity126 : public TIGESEntity {
public:
  explicit TIGESEntity126(TIGESFile* AFile = nullptr);
  ~TIGESEntity126() override;
  // Decodes; raises "TIGESEntity126.UpdateCurve - Unable to support a BSpline with %d points".
  const TBSpline& BSpline();
  void SetBSpline(const TBSpline& ABSpline);
  bool CanMakeBSpline();
  // The control points (transformed); the caller owns it.
  std::unique_ptr<TPolyline> AsPolyline();
  void Decode() override;

private:
  struct TLayout;
  TLayout Layout() const;
  void UpdateCurve();
  void UpdateParameters();
  std::unique_ptr<TBSpline> FBSpline;
};

// 128 rational B-spline surface; the weights kept in the control points' R.
class TIGESEntity128 : public TIGESEntity {
public:
  explicit TIGESEntity128(TIGESFile* AFile = nullptr);
  ~TIGESEntity128() override;
  // Decodes; raises "TIGESEntity128.UpdateCurve - Unable to support a BSpline Surface with
  // [%d,%d] points".
  const TBSplineSurface& BSurface();
  void SetBSurface(const TBSplineSurface& ASurface);
  // False for too many knots and for a net of degree 1 both ways (kept as a mesh).
  bool CanMakeBSpline();
  // The control net (not transformed); the caller owns it.
  std::unique_ptr<TMesh> AsMesh();
  void Decode() override;

private:
  struct TLayout;
  TLayout Layout() const;
  static void ReadNet(const TLayout& ALayout, TMesh& AMesh);
  void UpdateCurve();
  void UpdateParameters();
  std::unique_ptr<TBSplineSurface> FBSurface;
};

// An entity of the class for that type (a plain entity for the types without one).
std::unique_ptr<TIGESEntity> MakeIGESEntity(int AEntityType, TIGESFile* AFile = nullptr);

// The global section's author, organisation and units, edited by a form where the program has
// windows; headless there is none and the section stays as it is.
using TIGESPropertiesHook = std::function<void(TIGESGlobalSection& AGlobal)>;
void SetIGESPropertiesHook(TIGESPropertiesHook AHook);

class TIGESFile {
public:
  TIGESFile() = default;
  TIGESFile(const TIGESFile&) = delete;
  TIGESFile& operator=(const TIGESFile&) = delete;

  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  // Raises the list index error outside 0 to Count - 1.
  TIGESEntity* GetEntity(int Index) const;
  // The entity whose first directory line has that sequence number; nullptr for an even, zero,
  // negative or too large pointer.
  TIGESEntity* GetEntityByPointer(int APointer) const;
  int CountEntities(int AEntityType) const;
  // Appends an entity of its own (the file becomes its owner).
  TIGESEntity* Add(std::unique_ptr<TIGESEntity> AEntity);
  // A new entity of type 100, 102, 106, 108, 110, 124, 126 or 128, appended; nullptr for any
  // other type.
  TIGESEntity* NewEntity(int AEntityID);
  // Appends the entities that represent a kernel object (curves, planes, circles, arcs, meshes,
  // surfaces and their lists); nothing for any other object.
  void AddEntity(TObject& AEntity);
  // Lets the user change author, organisation and units (through the hook; headless nothing).
  void Properties();

  // Raises "IGES file is empty", "Terminate section of IGES file not found", the terminate and
  // global sections' errors, and "IGES Format Error (<section> Section): ..." with the line for
  // counts and pointers outside the file.
  void LoadFromFile(const std::string& AFileName);
  void LoadFromLines(const std::vector<std::string>& ALines);
  void SaveToFile(const std::string& AFileName);
  // The file's lines as SaveToFile writes them (ending CR LF are added by SaveToFile).
  std::vector<std::string> SaveToLines();

  std::vector<std::string> StartSection;
  TIGESGlobalSection GlobalSection;
  TIGESTerminateSection TerminateSection;

private:
  std::vector<std::unique_ptr<TIGESEntity>> FList;
};

} // namespace hulvane
