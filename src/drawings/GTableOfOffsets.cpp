/*
 * Keeps a table of offsets in the document, bound to a B-spline surface or a list of them, and
 * edits it through a session. The command finds or adds the entity, then the installed hook shows
 * it or a session loads and stores it directly. The session works on its own copy of the table and
 * a representation that reads that copy's stations; Store writes the copy back. Station edits end
 * in StationsEdited, which marks the offsets as out of date, and Generate recalculates them on
 * request. A second flag marks the report, which also goes out of date when only the presentation
 * changes.
 */
#include "drawings/GTableOfOffsets.h"
#include "drawings/ClassCommand.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <sstream>

#include "entities/curves/GeoFrames.h"
#include "foundation/Formatting.h"
#include "foundation/ZtWinTools.h"
#include "hydrostatics/representation/SurfaceRepresentation.h"
#include "kernel/BSplineSurface.h"
#include "kernel/SurfaceList.h"
#include "model/GeometryClasses.h"
#include "model/GeometryFile.h"
#include "model/GeometryList.h"
#include "script/Parser.h"

namespace hulvane {

namespace {

// The surface entity kinds a table can be made for, found by name so that the drawings do not
// depend on the surface entities.
constexpr const char* TableSurfaceClassNames[] = {"TGeoSurface", "TGeoDraggableSurface"};

// Walks up the parent classes, so entities derived from the two listed kinds are accepted too.
bool IsTableSurfaceEntity(const TGeometry& AGeometry) {
  for (const TClassDescriptor* C = &AGeometry.ClassType(); C != nullptr; C = C->Parent)
    for (const char* Name : TableSurfaceClassNames)
      if (std::string_view(C->Name) == Name) return true;
  return false;
}

const char* const TableNotASurface = "A table of offsets needs a B-spline surface or a list of B-spline surfaces";

class TGeoTableOfOffsetsClass : public TGeometryClassOf<TGeoTableOfOffsets> {
public:
  std::string DataClassName() const override { return "TTableOfOffsets"; }
  std::string EntityName() const override { return "Table Of Offsets"; }
  int IconIndex() const override { return -1; }

  void CreateEntity(TGeometryList& AGeometryList) const override { CreateTableOfOffsets(AGeometryList); }

  // The window's action is only enabled when the command can work; a script that asks for it
  // anyway is told why nothing happened.
  void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const override {
    // The contour test is added because CreateTableOfOffsets returns silently without it, and the
    // script would then be told that the command had worked. CanGenerateTableOfOffsets comes first
    // since it makes sure that SelectObject gives an entity.
    EvaluateDrawingCommand(
        ACommand, "cmdCreateTableOfOffsets",
        [&] { return CanGenerateTableOfOffsets(&GeoList) && GeoList.SelectObject()->Style().Contains(gsHasContours); },
        "A table of offsets needs one selected surface", [&] { CreateEntity(GeoList); });
  }
};

TTableOfOffsetsFormHook& TableFormHook() {
  static TTableOfOffsetsFormHook Hook;
  return Hook;
}

// The grid families of each page in the order a first use makes them.
constexpr TContourIntersectionPlane TablePageFamilies[TableOfOffsetsGridPages][2] = {
    {ciSections, ciWaterlines}, {ciSections, ciButtocks}, {ciWaterlines, ciButtocks}};

} // namespace

const TGeometryClassDescriptor& GeoTableOfOffsetsClass() {
  static const TGeoTableOfOffsetsClass Class;
  return Class;
}

const TGeometryClassDescriptor& TGeoTableOfOffsets::GeometryClass() const { return GeoTableOfOffsetsClass(); }

void RegisterTableOfOffsetsClasses() { RegisterGeometryClass(GeoTableOfOffsetsClass()); }

// ---------------------------------------------------------------------------------------------
// The entity

TGeoTableOfOffsets::TGeoTableOfOffsets() : FTableOfOffsets(std::make_unique<TTableOfOffsets>()) {
  SetName("TableOfOffsets1");
  FStyle.Include(gsCopy);
}

TGeoTableOfOffsets::~TGeoTableOfOffsets() = default;

void TGeoTableOfOffsets::Assign(const TGeometry& AGeometry) {
  TGeometry::Assign(AGeometry);
  if (const auto* Other = dynamic_cast<const TGeoTableOfOffsets*>(&AGeometry)) {
    // Binds to the entity itself when the source has found it, else hands on the name so that it
    // can still be resolved later.
    if (TGeometry* Bound = Other->FAssociatedGeometry->BoundGeometry())
      FAssociatedGeometry->SetGeometry(Bound);
    else
      FAssociatedGeometry->SetName(Other->AssociatedName());
    FTableOfOffsets->Assign(*Other->FTableOfOffsets);
  }
}

// The geometry line must stay first, because Load takes it by position and not by key. The table's
// own text follows and must hold no empty line, as that ends the block.
void TGeoTableOfOffsets::Save(std::ostream& F) {
  WriteGeoLine(F, "[" + GeometryClass().DataClassName() + "]");
  WriteGeoLine(F, "Geometry=" + AssociatedName());
  std::ostringstream Table;
  FTableOfOffsets->WriteTofile(Table);
  std::istringstream TableLines(Table.str());
  for (std::string Line; std::getline(TableLines, Line);) WriteGeoLine(F, Line);
  WriteGeoLine(F, "");
}

void TGeoTableOfOffsets::Load(std::istream& F) {
  std::string Line;
  // An empty or cut-off block, with a header or the end of the stream right after its tag, leaves
  // the entity unchanged.
  if (F.peek() == '[' || !ReadGeoLine(F, Line)) return;
  // The key is not checked: "Geometry=Hull" and a bare "Hull" both give the name "Hull".
  const size_t Equals = Line.find('=');
  FAssociatedGeometry->SetName(Trim(Equals == std::string::npos ? Line : Line.substr(Equals + 1)));
  // The table's text up to the block's end; a block cut short must not swallow the next header.
  std::string Text;
  while (F.peek() != '[' && ReadGeoLine(F, Line) && !Line.empty()) Text += Line + "\n";
  // The table reads from a copy of the block's own lines, so it cannot run on into the next block.
  std::istringstream TableText(Text);
  FTableOfOffsets->ReadFromFile(TableText);
}

// ---------------------------------------------------------------------------------------------
// The command

bool CanGenerateTableOfOffsets(const TGeometryList* AList) {
  // Judges by the entity's class alone; whether its data really is a B-spline surface is tested in
  // CreateTableOfOffsets.
  if (AList == nullptr || AList->NumSelected() != 1) return false;
  const TGeometry* Selected = AList->SelectObject();
  return Selected != nullptr && IsTableSurfaceEntity(*Selected);
}

// Null data gives false, since a dynamic_cast of a null pointer yields null. Callers need no test
// of their own.
bool IsTableOfOffsetsSurface(const TObject* AData) {
  return dynamic_cast<const TBSplineSurface*>(AData) != nullptr ||
         dynamic_cast<const TBSplineSurfaces*>(AData) != nullptr;
}

void CreateTableOfOffsets(TGeometryList& AList) {
  if (AList.NumSelected() != 1) return;
  TGeometry* Entity = AList.SelectObject();
  if (Entity == nullptr || !Entity->Style().Contains(gsHasContours)) return;
  // A wrong selection returns quietly above, but an entity with contours and unsuitable data
  // raises. From a script this becomes the command's error message.
  if (!IsTableOfOffsetsSurface(Entity->GetData())) throw Exception(TableNotASurface);
  auto* Table =
      static_cast<TGeoTableOfOffsets*>(TGeoDataAssociation::Search(&AList, TGeoTableOfOffsets::ClassInfo, Entity));
  if (Table == nullptr)
    Table = static_cast<TGeoTableOfOffsets*>(
        TGeoDataAssociation::AddToList(AList, TGeoDataAssociation::Create<TGeoTableOfOffsets>(Entity)));
  if (Table != nullptr) ShowTableOfOffsetsForm(*Table);
}

void SetTableOfOffsetsFormHook(TTableOfOffsetsFormHook AHook) { TableFormHook() = std::move(AHook); }

void ShowTableOfOffsetsForm(TGeoTableOfOffsets& AEntity) {
  if (TableFormHook()) {
    TableFormHook()(AEntity);
    return;
  }
  // Without a window, a first run stores the default pages and stations without calculating
  // offsets, because LoadEntity generates only for a table that already has grids.
  TTableOfOffsetsSession Session;
  Session.LoadEntity(AEntity);
  Session.Store();
}

// ---------------------------------------------------------------------------------------------
// The session

TTableOfOffsetsSession::TTableOfOffsetsSession() : FTable(std::make_unique<TTableOfOffsets>()) {}

TTableOfOffsetsSession::~TTableOfOffsetsSession() {
  // The representation reads the table's stations: it goes first.
  FRepresentation.reset();
}

// The representation is chosen before the other members change, so unsuitable data raises while
// the session still holds its previous entity and table.
void TTableOfOffsetsSession::LoadEntity(TGeoTableOfOffsets& AEntity, IProgress* AProgress) {
  TGeometry* Bound = AEntity.Geometry();
  TObject* Data = Bound != nullptr ? Bound->GetData() : nullptr;
  if (auto* Surface = dynamic_cast<TBSplineSurface*>(Data))
    FRepresentation = std::make_unique<TSurfaceRepresentation>(Surface);
  else if (auto* Surfaces = dynamic_cast<TBSplineSurfaces*>(Data))
    FRepresentation = std::make_unique<TSurfacesRepresentation>(Surfaces);
  else
    throw Exception(TableNotASurface);
  FEntity = &AEntity;
  FSurface = Data;
  // The order matters: the old representation, which read the old table's stations, has already
  // been replaced, so the old table can go. The new representation must then be pointed at the new
  // table's contours.
  FTable = std::make_unique<TTableOfOffsets>();
  FRepresentation->SetContours(&FTable->Contours());
  // Generate does nothing unless the offsets are marked, so the flag has to be set before the call
  // at the end.
  FOffsetsInvalidated = FReportInvalidated = true;

  const TMaxMin Box = Extents();
  // A table without grids counts as never set up and gets the default pages, stations and report
  // style. Its offsets stay marked as out of date until Generate is called.
  if (AEntity.TableOfOffsets().Grids().Count() == 0) {
    // The order of adding fixes the page numbers that PageGrid uses: page 0 pairs sections with
    // waterlines, page 1 sections with buttocks, page 2 waterlines with buttocks.
    for (const auto& Families : TablePageFamilies) FTable->Add(Families[0], Families[1]);
    FTable->Contours().GenerateContours(41, 11, 11, Box, {ciSections, ciButtocks, ciWaterlines});
    FTable->Contours().ValidateExtents(Box, true);
    TTooReportStyle& Style = FTable->ReportStyle();
    // Changes a copy of the font and sets it back, so only the name differs from the style's own
    // font.
    TFontSpec Font = Style.Font();
    Font.Name = "Segoe UI";
    Style.SetFont(Font);
    Style.SetSeparateStyleSheet(true);
    Style.SetMaxColumnCount(16);
  } else {
    FTable->Assign(AEntity.TableOfOffsets());
    FTable->Contours().ValidateExtents(Box, false);
    Generate(AProgress);
  }
}

void TTableOfOffsetsSession::Store() {
  if (FEntity == nullptr) return;
  FEntity->TableOfOffsets().Assign(*FTable);
  FEntity->GeometryChange(true);
}

TMaxMin TTableOfOffsetsSession::Extents() const {
  // Before an entity is loaded this is a default-made box, so callers have to allow for one
  // without real extents.
  return FRepresentation != nullptr ? FRepresentation->Size() : TMaxMin();
}

void TTableOfOffsetsSession::FamilyExtent(TContourIntersectionPlane APlane, double& AMin, double& AMax) const {
  const TMaxMin Box = Extents();
  // Sections are measured along X and waterlines along Z; the default case serves the buttocks
  // along Y.
  switch (APlane) {
    case ciSections: AMin = Box.MinX; AMax = Box.MaxX; break;
    case ciWaterlines: AMin = Box.MinZ; AMax = Box.MaxZ; break;
    default: AMin = Box.MinY; AMax = Box.MaxY; break;
  }
}

void TTableOfOffsetsSession::Generate(IProgress* AProgress) {
  // Repeated calls cost nothing while the offsets are current. The flag is cleared after the
  // calculation, so one that throws leaves it set and the next call tries again.
  if (!FOffsetsInvalidated || FSurface == nullptr) return;
  FTable->Generate(FSurface, AProgress);
  FOffsetsInvalidated = false;
  FReportInvalidated = true;
}

// Gives null for a page that does not exist, which PageCaption turns into an empty text and
// FlipPage into no action.
TTooOffsetGrid* TTableOfOffsetsSession::PageGrid(int APage) const {
  return APage >= 0 && APage < FTable->Grids().Count() ? FTable->Grids().GetGrid(APage) : nullptr;
}

std::string TTableOfOffsetsSession::PageCaption(int APage) const {
  const TTooOffsetGrid* Grid = PageGrid(APage);
  return Grid != nullptr ? Grid->Caption() : std::string();
}

// The common end of every change to the stations in this session. It does not recalculate; the
// report is marked later, when Generate has made new offsets.
void TTableOfOffsetsSession::StationsEdited() {
  FTable->Contours().ValidateExtents(Extents(), false);
  FOffsetsInvalidated = true;
  if (FRepresentation != nullptr) FRepresentation->ResetContours();
}

void TTableOfOffsetsSession::AddStations(TContourIntersectionPlane APlane, double AStart, double AEnd,
                                         double AStep) {
  FTable->Intersections(APlane).Add(AStart, AEnd, AStep);
  StationsEdited();
}

void TTableOfOffsetsSession::DeleteStations(TContourIntersectionPlane APlane, std::vector<int> AIndices) {
  // Sorting and removing repeats allows deletion from the back, where the remaining indices stay
  // valid. For {3, 1, 3} station 3 goes first and then station 1; a repeated 3 would otherwise
  // remove the station that had moved into its place. Indices outside the list are ignored.
  std::sort(AIndices.begin(), AIndices.end());
  AIndices.erase(std::unique(AIndices.begin(), AIndices.end()), AIndices.end());
  TContourIntersections& Stations = FTable->Intersections(APlane);
  for (auto I = AIndices.rbegin(); I != AIndices.rend(); ++I)
    if (*I >= 0 && *I < Stations.Count()) Stations.Delete(*I);
  StationsEdited();
}

void TTableOfOffsetsSession::DeleteAllStations(TContourIntersectionPlane APlane) {
  FTable->Intersections(APlane).Clear();
  StationsEdited();
}

bool TTableOfOffsetsSession::CanCopyFromContours(TContourIntersectionPlane APlane) const {
  const TContours* Document =
      FEntity != nullptr && FEntity->Owner() != nullptr ? FEntity->Owner()->FindContours() : nullptr;
  return Document != nullptr && Document->GetIntersections(APlane).Count() > 0;
}

void TTableOfOffsetsSession::CopyFromContours(TContourIntersectionPlane APlane) {
  // Also leaves when the document's family is empty, so copying cannot wipe the table's stations
  // in exchange for nothing.
  if (!CanCopyFromContours(APlane)) return;
  const TContourIntersections& Source = FEntity->Owner()->FindContours()->GetIntersections(APlane);
  TContourIntersections& Target = FTable->Intersections(APlane);
  Target.Clear();
  for (int I = 0; I < Source.Count(); ++I) Target.Add(Source.GetValue(I));
  StationsEdited();
}

std::vector<double> FramePositions(const TFrames& AFrames, double AMinX, double AMaxX) {
  std::vector<double> Result;
  // Written as a negation so that a limit that is not a number is refused along with a reversed
  // range.
  if (AFrames.Empty() || !(AMinX <= AMaxX)) return Result;
  // Frame numbers may fall as X grows, so the two ends are put in order before rounding.
  double First = AFrames.Fr(AMinX), Last = AFrames.Fr(AMaxX);
  if (First > Last) std::swap(First, Last);
  // Rounding inwards keeps whole frames inside the extent: from 2.3 to 7.8 gives frames 3 to 7,
  // while 2.3 to 2.8 has none.
  const double From = std::ceil(First), To = std::floor(Last);
  // The scheme holds frames only between its first and last frame numbers.
  if (!(From >= FirstFrameOfScheme && To <= EndFrameOfScheme)) return Result;
  for (double Frame = From; Frame <= To; Frame += 1) Result.push_back(AFrames.X(Frame));
  // Puts the positions in rising X even where the numbering runs the other way.
  std::sort(Result.begin(), Result.end());
  return Result;
}

namespace {

// The document's frame scheme, when it has zones; no scheme is made for asking.
const TFrames* DocumentFrameScheme(const TGeometryList* AList) {
  if (AList == nullptr) return nullptr;
  // The first frames entity in the list decides. If its scheme is empty the answer is null, and
  // later ones are not looked at.
  for (int I = 0; I < AList->Count(); ++I)
    if (const auto* Frames = dynamic_cast<const TGeoFrames*>(AList->GetObject(I)))
      return Frames->Frames().Empty() ? nullptr : &Frames->Frames();
  return nullptr;
}

} // namespace

bool TTableOfOffsetsSession::CanCopyFromFrames() const {
  return FEntity != nullptr && DocumentFrameScheme(FEntity->Owner()) != nullptr;
}

void TTableOfOffsetsSession::CopyFromFrames() {
  const TFrames* Frames = FEntity != nullptr ? DocumentFrameScheme(FEntity->Owner()) : nullptr;
  // Without a scheme the sections stay as they are. With one they are replaced by the frames
  // inside the surface's length, which may be none.
  if (Frames == nullptr) return;
  double Min = 0, Max = 0;
  FamilyExtent(ciSections, Min, Max);
  TContourIntersections& Sections = FTable->Intersections(ciSections);
  Sections.Clear();
  for (double X : FramePositions(*Frames, Min, Max)) Sections.Add(X);
  StationsEdited();
}

void TTableOfOffsetsSession::FlipPage(int APage) {
  if (TTooOffsetGrid* Grid = PageGrid(APage)) {
    Grid->FlipDirection();
    // The direction affects only how the page is presented, so the offsets stay valid and the
    // report alone is marked.
    FReportInvalidated = true;
  }
}

void TTableOfOffsetsSession::ToggleReverseRows() {
  FTable->SetReverseButtockWaterlineRows(!FTable->ReverseButtockWaterlineRows());
  FReportInvalidated = true;
}

} // namespace hulvane
