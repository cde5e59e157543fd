// The object menus of the surface entities as a user meets them: every enabled item acts (adds,
// changes or shows something, or starts a tool) or says why it cannot; the edge tools reach the
// B-spline surfaces of the surfaces built on curves; the blended surface's own menu.
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "entities/curves/GeoAnnotations.h"
#include "entities/curves/GeoBSpline.h"
#include "entities/curves/GeoCircle.h"
#include "entities/curves/GeoCSpline.h"
#include "entities/curves/GeoFrames.h"
#include "entities/curves/GeoOutlineDimensions.h"
#include "entities/curves/GeoPList.h"
#include "entities/curves/GeoPointList.h"
#include "entities/curves/GeoCustomPLine.h"
#include "entities/curves/GeoBox.h"
#include "entities/curves/GeoPGonlist.h"
#include "entities/curves/GeoPlane.h"
#include "entities/curves/GeoPline.h"
#include "entities/surfaces/GeoBSurf.h"
#include "entities/surfaces/GeoBSurfList.h"
#include "entities/surfaces/GeoGregorySurface.h"
#include "entities/surfaces/GeoMesh.h"
#include "entities/surfaces/GeoBlendedSurface.h"
#include "entities/surfaces/GeoCompositeSurface.h"
#include "entities/surfaces/GeoSurfaceGroup.h"
#include "entities/surfaces/GeoDevelopableSurface.h"
#include "entities/surfaces/GeoExtendEdge.h"
#include "entities/surfaces/GeoExtractEdge.h"
#include "entities/surfaces/GeoExtrudedSurface.h"
#include "entities/surfaces/GeoLoftedSurface.h"
#include "entities/surfaces/GeoRevolutionSurface.h"
#include "entities/surfaces/GeoRuledSurface.h"
#include "entities/surfaces/SurfaceFixtures.h"
#include "foundation/TestSupport.h"
#include "kernel/BSplineSurface.h"
#include "kernel/CircleArc.h"
#include "kernel/GregorySurface.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "model/GeometryMessages.h"
#include "model/operations/OperationFixtures.h"

namespace hulvane {
namespace {

using testing::OperationDocument;

using testing::AddNamedBSpline;
using testing::AddNamedPolyline;

// A curve across X at height Z, bulging in Y.
std::vector<TMVector> MenuAcross(double Y, double Z) {
  // The two inner points are raised by different amounts, so the curve is not symmetric.
  // MenuAcross(0.5, 2) gives (0, 0.5, 2), (1, 0.8, 2), (2, 0.9, 2) and (3, 0.5, 2).
  return {{0, Y, Z}, {1, Y + 0.3, Z}, {2, Y + 0.4, Z}, {3, Y, Z}};
}

// A document in a view with the entity under test added last; it returns that entity.
using TMenuDocument = std::function<TGeometry*(TGeometryInterface&)>;

// The surface finds its curves by name, so the names set here must match those the curves were
// added under. The other builders on curves follow the same rule.
TGeometry* MenuRuled(TGeometryInterface& Doc) {
  AddNamedBSpline(Doc, "C1", MenuAcross(0, 0));
  AddNamedBSpline(Doc, "C2", MenuAcross(0, 2));
  auto E = std::make_unique<TGeoRuledSurface>();
  E->Curve1().SetName("C1");
  E->Curve2().SetName("C2");
  return Doc.Add(std::move(E));
}

// The path starts at (0, 0, 0), which is also the first point of the shape.
TGeometry* MenuExtruded(TGeometryInterface& Doc) {
  AddNamedBSpline(Doc, "Shape", MenuAcross(0, 0));
  AddNamedBSpline(Doc, "Path", {{0, 0, 0}, {0, 0.5, 1}, {0, 0.5, 2}});
  auto E = std::make_unique<TGeoExtrudedSurface>();
  E->Curve1().SetName("Shape");
  E->Curve2().SetName("Path");
  return Doc.Add(std::move(E));
}

// The profile lies in the plane Y = 0 with X between 1 and 2. As a B-spline curve it gives the
// revolution surface a B-spline form, on which the edge tools are tested.
TGeometry* MenuRevolvedSpline(TGeometryInterface& Doc) {
  AddNamedBSpline(Doc, "Profile", {{1, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1, 0, 3}});
  auto E = std::make_unique<TGeoRevolutionSurface>();
  E->Curve().SetName("Profile");
  return Doc.Add(std::move(E));
}

// Same points and same name as the spline profile, but a polyline. The revolution then has a mesh
// form, and the test of the disabled edge tools depends on that difference.
TGeometry* MenuRevolvedPolyline(TGeometryInterface& Doc) {
  AddNamedPolyline(Doc, "Profile", {{1, 0, 0}, {2, 0, 1}, {2, 0, 2}, {1, 0, 3}});
  auto E = std::make_unique<TGeoRevolutionSurface>();
  E->Curve().SetName("Profile");
  return Doc.Add(std::move(E));
}

// Three sections, L0 to L2, at Z = 0, 1 and 2, each moved 0.2 further in Y. The names are entered
// in the same order as the sections rise.
TGeometry* MenuLofted(TGeometryInterface& Doc) {
  for (int I = 0; I < 3; ++I) AddNamedBSpline(Doc, "L" + std::to_string(I), MenuAcross(0.2 * I, I));
  auto E = std::make_unique<TGeoLoftedSurface>();
  for (int I = 0; I < 3; ++I) E->Curves().Add("L" + std::to_string(I));
  return Doc.Add(std::move(E));
}

// The four curves run head to tail round the outline: South ends at (3, 0, 0) where East starts,
// and West ends at (0, 0, 0) where South starts. A corner therefore appears in two curves and must
// be changed in both.
TGeometry* MenuBlended(TGeometryInterface& Doc) {
  AddNamedBSpline(Doc, "South", {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 0}});
  AddNamedBSpline(Doc, "East", {{3, 0, 0}, {3, 1, 0.5}, {3, 2, 0.5}, {3, 3, 0}});
  AddNamedBSpline(Doc, "North", {{3, 3, 0}, {2, 3, 1}, {1, 3, 1}, {0, 3, 0}});
  AddNamedBSpline(Doc, "West", {{0, 3, 0}, {0, 2, 0.5}, {0, 1, 0.5}, {0, 0, 0}});
  auto E = std::make_unique<TGeoBlendedSurface>();
  for (const char* N : {"South", "East", "North", "West"}) E->Curves().Add(N);
  return Doc.Add(std::move(E));
}

// The second curve is moved by 0.5 in Y as well as by 2 in Z, unlike the pair of the ruled
// surface.
TGeometry* MenuDevelopable(TGeometryInterface& Doc) {
  AddNamedBSpline(Doc, "C1", MenuAcross(0, 0));
  AddNamedBSpline(Doc, "C2", MenuAcross(0.5, 2));
  auto E = std::make_unique<TGeoDevelopableSurface>();
  E->Curve1().SetName("C1");
  E->Curve2().SetName("C2");
  return Doc.Add(std::move(E));
}

// A cubic patch over (0..3) x (0..3), bulging in Z.
std::unique_ptr<TBSplineSurface> MenuPatch(double X0 = 0) {
  // Order 4 needs at least four control points in each direction, so this is the smallest net that
  // can carry a cubic patch.
  auto S = std::make_unique<TBSplineSurface>(4, 4);
  S->SetOrderU(4);
  S->SetOrderV(4);
  // Only the four inner points are raised, to Z = 0.5; the border of the net stays at Z = 0. X0
  // moves the patch along X, so patches made with 0 and 3 meet along X = 3.
  for (int I = 0; I < 4; ++I)
    for (int J = 0; J < 4; ++J)
      S->GetPoint(I, J)->Assign(TMVector{X0 + I, double(J), (I == 1 || I == 2) && (J == 1 || J == 2) ? 0.5 : 0});
  S->CalcKnots();
  return S;
}

// No name is given here. The caller names the returned entity: "A" within a set, or "Subject" when
// the surface itself is under test.
TGeometry* MenuBSurf(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoBSurf>();
  E->Surface().Assign(*MenuPatch());
  E->GeometryChange(false);
  return Doc.Add(std::move(E));
}

// The mesh takes its points from the net of the same 4 by 4 patch, so mesh and B-spline surface
// are tested on one shape.
TGeometry* MenuMesh(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoMesh>(4, 4);
  E->Mesh().Assign(*MenuPatch());
  E->GeometryChange(false);
  return Doc.Add(std::move(E));
}

// The patches cover X from 0 to 3 and from 3 to 6 and share the edge at X = 3, so the list holds
// two neighbours rather than two separate pieces.
TGeometry* MenuBSurfList(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoBSurfList>();
  E->SurfList().Add(MenuPatch());
  E->SurfList().Add(MenuPatch(3));
  E->GeometryChange(false);
  return Doc.Add(std::move(E));
}

// The third corner lies at Z = 1 and the others at 0, so the four corners are not in one plane.
TGeometry* MenuGregory(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoGregorySurface>();
  E->Surface().Assign(*GregorySurfaceFromCorners({0, 0, 0}, {3, 0, 0}, {3, 3, 1}, {0, 3, 0}));
  E->GeometryChange(false);
  return Doc.Add(std::move(E));
}

TGeometry* MenuPolyline(TGeometryInterface& Doc) {
  return AddNamedPolyline(Doc, "Line", {{0, 0, 0}, {1, 0.5, 0}, {2, 0.6, 0}, {3, 0.5, 0}, {4, 0, 0}});
}

// Differs from the polyline above by the middle point at Z = 0.2, which takes the curve out of the
// plane Z = 0.
TGeometry* MenuBSpline(TGeometryInterface& Doc) {
  return AddNamedBSpline(Doc, "Spline", {{0, 0, 0}, {1, 0.5, 0}, {2, 0.6, 0.2}, {3, 0.5, 0}, {4, 0, 0}});
}

TGeometry* MenuCircle(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoCircle>();
  // Centre, axes and radius are filled in together because they must agree: U and V are
  // perpendicular unit vectors and their cross product is the normal.
  TMCircle C;
  C.Centre = {1, 1, 0};
  C.U = {1, 0, 0};
  C.V = {0, 1, 0};
  C.Normal = {0, 0, 1};
  C.Radius = 2;
  E->Circle().SetCircle(C);
  return Doc.Add(std::move(E));
}

TGeometry* MenuPlane(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoPlane>();
  TMPlane P;
  P.Normal = {1, 0, 0};
  P.Offset = 1;
  E->SetMPlane(P);
  return Doc.Add(std::move(E));
}

TGeometry* MenuBox(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoBox>();
  E->SetLength(4);
  E->SetWidth(2);
  E->SetHeight(1);
  return Doc.Add(std::move(E));
}

// A triangle and a quad that do not touch, from X = 0 to 1 and from 5 to 6, so the list has
// polygons with different numbers of corners and more than one connected part.
TGeometry* MenuPolygons(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoPGonlist>();
  E->PolygonList().Add(MakeTriangle(TMVector{0, 0, 0}, TMVector{1, 0, 0}, TMVector{0, 1, 0}));
  E->PolygonList().Add(MakeQuad(TMVector{5, 0, 0}, TMVector{6, 0, 0}, TMVector{6, 1, 0}, TMVector{5, 1, 0}));
  return Doc.Add(std::move(E));
}

TGeometry* MenuPointList(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoPointList>();
  // The remainder makes Y run 0, 0.2, 0.4 and then repeat, while X grows to 2.5 and Z to 0.5. The
  // points therefore do not lie on one line.
  for (int I = 0; I < 6; ++I) E->PointList().Add(I * 0.5, 0.2 * (I % 3), 0.1 * I);
  return Doc.Add(std::move(E));
}

// Transverse sections at X = 0, 2, 4: a hull of sections, or a closed compartment outline.
std::unique_ptr<TGeoPList> MenuSections(bool AClosed) {
  auto E = std::make_unique<TGeoPList>();
  for (int I = 0; I < 3; ++I) {
    // The X of the listed points is not used: the section's own place, 0, 2 or 4, is put in its
    // stead.
    auto Line = std::make_unique<TPolyline>();
    for (const TMVector& P : {TMVector{0, 0, 0}, TMVector{0, 1.5, 0.2}, TMVector{0, 2, 1.5}, TMVector{0, 2, 3}})
      Line->Add(I * 2.0, P.Y, P.Z);
    // The open section ends at Y = 2, Z = 3. The added point at Y = 0 on the same height gives the
    // outline a flat top, and closing it brings the line back down to its first point.
    if (AClosed) {
      Line->Add(I * 2.0, 0, 3);
      Line->SetClosed(true);
    }
    E->PolyList().Add(std::move(Line));
  }
  return E;
}

TGeometry* MenuPolylineList(TGeometryInterface& Doc) { return Doc.Add(MenuSections(false)); }

// The closed form of the sections, with the compartment switch on and a permeability set, so the
// menu is met in its compartment state and not as a plain polyline list.
TGeometry* MenuCompartment(TGeometryInterface& Doc) {
  auto E = MenuSections(true);
  E->SetDrawCompartment(true);
  E->SetPermeability(0.95);
  return Doc.Add(std::move(E));
}

// The two points differ by 3 in X and 4 in Y, so the measured distance is 5.
TGeometry* MenuLinearDimension(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoLinearDimension>();
  E->P1()->XYZ(0, 0, 0);
  E->P2()->XYZ(3, 4, 0);
  return Doc.Add(std::move(E));
}

// The arms run along X and along the diagonal of X and Y, 45 degrees apart, and have different
// lengths: 2 and about 1.41.
TGeometry* MenuAngularDimension(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoAngularDimension>();
  E->Origin()->XYZ(0, 0, 0);
  E->End1()->XYZ(2, 0, 0);
  E->End2()->XYZ(1, 1, 0);
  return Doc.Add(std::move(E));
}

TGeometry* MenuLeader(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoLeader>();
  E->EndPoint()->XYZ(4, 2, 0);
  E->SetText({"Chine", "frame 12"});
  return Doc.Add(std::move(E));
}

// The open sections are added first, so the document holds two entities. The frame spacing is the
// one returned and the one tested.
TGeometry* MenuFrames(TGeometryInterface& Doc) {
  MenuPolylineList(Doc);
  auto E = std::make_unique<TGeoFrames>();
  E->SetDefinition("0 0.5");
  return Doc.Add(std::move(E));
}

// The three points lie on a circle of radius 1 about the origin, so the arc is its half on the
// positive Y side. Points on one line would define no such circle.
TGeometry* MenuArc(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoArc>();
  E->Arc().SetStartPoint(TRPoint({1, 0, 0}));
  E->Arc().SetMidPoint(TRPoint({0, 1, 0}));
  E->Arc().SetEndPoint(TRPoint({-1, 0, 0}));
  return Doc.Add(std::move(E));
}

// One builder for both cubic splines, which take their points through the same Polyline() call. Y
// grows with the square of I: the last point is (4, 1.6, 0.2).
template <class TSpline>
TGeometry* MenuCubicSpline(TGeometryInterface& Doc) {
  auto E = std::make_unique<TSpline>();
  for (int I = 0; I < 5; ++I) E->Polyline().Add(I, I * I * 0.1, 0.05 * I);
  return Doc.Add(std::move(E));
}

// The extent runs from -5 to 110 in X, so the start of the outline is not at zero.
TGeometry* MenuOutlineDimensions(TGeometryInterface& Doc) {
  auto E = std::make_unique<TGeoOutlineDimensions>();
  TOutlineDimensions& H = E->OutlineDimensions();
  H.SetXMin(-5);
  H.SetXMax(110);
  H.SetBreadth(20);
  H.SetDepth(10);
  H.SetDraught(6);
  E->GeometryChange(true);
  return Doc.Add(std::move(E));
}

// A set over a B-spline surface "A" and a second member "B".
template <class TSet>
TGeometry* MenuSurfaceSet(TGeometryInterface& Doc, TGeometry* (*ASecond)(TGeometryInterface&)) {
  // The members are named after they are added, and the set then refers to these names. The second
  // member comes from any builder with this signature, which lets one template serve both sets.
  MenuBSurf(Doc)->SetName("A");
  ASecond(Doc)->SetName("B");
  auto E = std::make_unique<TSet>();
  E->Surfaces().Add("A");
  E->Surfaces().Add("B");
  return Doc.Add(std::move(E));
}

TGeometry* MenuSurfaceGroup(TGeometryInterface& Doc) { return MenuSurfaceSet<TGeoSurfaceGroup>(Doc, MenuGregory); }
// A box is no surface entity, and the surface group would skip it; the composite surface is the
// set that takes such a member.
TGeometry* MenuComposite(TGeometryInterface& Doc) { return MenuSurfaceSet<TGeoCompositeSurface>(Doc, MenuBox); }

// A fresh document with the entity selected alone, as the view leaves it when the user opens its
// object menu.
class MenuDocument : public OperationDocument {
public:
  // Builds the subject in one document, writes that to a file and reads it into Doc, so the menu
  // under test belongs to an entity restored from its file. The throw below ends the test when the
  // subject does not come back.
  explicit MenuDocument(const TMenuDocument& ABuild) {
    // Both registrations come before the file is read, since reading has to make entities from the
    // class names in the file.
    RegisterCurveEntityClasses();
    RegisterSurfaceEntityClasses();
    // A request for the attributes panel leaves the entities as they are, so it is counted here to
    // make it visible in the fingerprint. The handler captures this object and is removed in the
    // destructor.
    Doc.OnMessage = [this](TGeoMessage& M) {
      if (M.InheritsFrom(TGeoShowAttributesPanel::ClassInfo)) ++PanelsShown;
    };
    // The document is written to a file and read back, as the user opens it. Stations across the
    // shapes let contours be shown and extracted.
    // Named for the process: two checkouts' runs may read and remove it at the same time.
    const std::string File = ::testing::TempDir() + "surface_object_menus_" + std::to_string(getpid()) + ".geo";
    // Kept outside the block because the written document, and the subject in it, are gone when
    // the block ends. The class name is all that remains for the search below.
    std::string SubjectClass;
    {
      TGeometryInterface Written;
      Written.Contours()->AddContour(ccX, 1.5);
      Written.Contours()->AddContour(ccZ, 0.5);
      TGeometry* Subject = ABuild(Written);
      Subject->SetName("Subject");
      SubjectClass = Subject->ClassName();
      Written.SaveToFile(File);
    }
    Doc.LoadFromFile(File);
    std::remove(File.c_str());
    Entity = Doc.GetObjectByName("Subject");
    // The frame spacing keeps no name in its file: the document's one of its class.
    for (int I = 0; Entity == nullptr && I < Doc.Count(); ++I)
      if (Doc.GetObject(I)->ClassName() == SubjectClass) Entity = Doc.GetObject(I);
    if (Entity == nullptr) throw std::runtime_error("the entity under test was not read back");
    // Brings the entity's derived data up to date before a menu is asked for.
    Entity->Update(true);
    // The selection is cleared first so that the entity is the only pick, whatever the reading
    // left selected.
    Doc.SelectNone();
    Doc.Select(Entity);
  }
  // The tool in the view goes first, then the editors, and the message handler last, while the
  // document and the counter it uses still exist.
  ~MenuDocument() {
    if (View.EditorInterface() != nullptr) View.SetEditorInterface(nullptr);
    Doc.FreeEditors();
    Doc.OnMessage = nullptr;
  }
  // The menu item at the path of child indices.
  TGMenuItem* Item(const std::vector<int>& APath) {
    // A null item on the way ends the walk with null, so callers can assert on the result. An
    // empty path gives the object menu itself.
    TGMenuItem* Menu = Doc.ObjectMenu();
    for (int Index : APath) Menu = Menu == nullptr ? nullptr : Menu->Items(Index);
    return Menu;
  }
  // Everything a user could see change: the entities and their files, their drawing switches, a
  // tool in the view, a panel.
  std::string Fingerprint() {
    // Two fingerprints are compared as text, before and after a click. Selection is not part of
    // it, so an item that only changed the selection would count as having done nothing.
    std::ostringstream Out;
    Out << Doc.Count() << '|' << (View.EditorInterface() != nullptr) << '|' << PanelsShown << '\n';
    for (int I = 0; I < Doc.Count(); ++I) {
      TGeometry* G = Doc.GetObject(I);
      // The switches are written out directly, so a change is noticed whether or not the entity's
      // file text shows it.
      Out << G->ClassName() << ' ' << G->DrawParameters() << G->DrawOutline() << G->DrawContours() << G->Mirrored()
          << G->DrawSurfaceCurvature() << G->DrawCalculationSections() << G->Editing() << int(G->Visible());
      Out << G->DrawCurveCurvature();
      // Switches that belong to some classes only are added through casts. An entity kind with a
      // switch of its own needs a line here, or an item that only flips it looks idle to the test.
      if (auto* Curve = dynamic_cast<TGeoCustomPLine*>(G)) Out << Curve->DrawDirection();
      if (auto* Sections = dynamic_cast<TGeoPList*>(G)) Out << Sections->DrawDirection();
      if (auto* Spline = dynamic_cast<TGeoCBSpline*>(G)) Out << Spline->ShowPolygon();
      if (auto* Loft = dynamic_cast<TGeoLoftedSurface*>(G)) Out << Loft->DrawControlPolygon();
      if (auto* Polygons = dynamic_cast<TGeoPGonlist*>(G)) Out << Polygons->DrawNormals() << Polygons->DrawPolygons();
      if (auto* S = dynamic_cast<TGeoDraggableSurface*>(G)) Out << S->DrawNormal();
      if (auto* S = dynamic_cast<TGeoSurface*>(G)) Out << S->DrawNormal();
      Out << '\n';
      // The saved text follows for each entity and not just the subject, so a change made to a
      // neighbour or to a newly added entity shows too.
      G->Save(Out);
    }
    return Out.str();
  }

  // Borrowed from Doc, which owns it. It is set once the file has been read.
  TGeometry* Entity = nullptr;
  int PanelsShown = 0;
};

// The member order matters, as the table fills it by position. A row without a third value keeps
// the default of 4 clicks.
struct TMenuCase {
  const char* Name;
  TMenuDocument Build;
  // Annotations and the frame spacing offer little more than Edit or Show Attributes.
  int AtLeastClicked = 4;
};

// The four rows with a 2 are the annotations and the frame spacing. A new entity kind needs a
// builder above and a row here.
const TMenuCase MenuCases[] = {
    {"ruled", MenuRuled},           {"extruded", MenuExtruded}, {"revolved B-spline", MenuRevolvedSpline},
    {"revolved polyline", MenuRevolvedPolyline}, {"lofted", MenuLofted}, {"blended", MenuBlended},
    {"developable", MenuDevelopable}, {"B-spline surface", MenuBSurf}, {"mesh", MenuMesh},
    {"B-spline surface list", MenuBSurfList}, {"Gregory surface", MenuGregory},
    {"polyline", MenuPolyline}, {"B-spline curve", MenuBSpline}, {"circle", MenuCircle},
    {"plane", MenuPlane}, {"box", MenuBox}, {"polygon list", MenuPolygons},
    {"surface group", MenuSurfaceGroup}, {"composite surface", MenuComposite},
    {"point list", MenuPointList}, {"polyline list", MenuPolylineList}, {"compartment", MenuCompartment},
    {"linear dimension", MenuLinearDimension, 2}, {"angular dimension", MenuAngularDimension, 2},
    {"leader", MenuLeader, 2}, {"frame spacing", MenuFrames, 2}, {"arc", MenuArc},
    {"cubic spline", MenuCubicSpline<TGeoCSpline>}, {"cubic B-spline", MenuCubicSpline<TGeoCBSpline>},
    {"outline dimensions", MenuOutlineDimensions},
};

// Walks the menu depth first and records the index path of each item that has no children.
// Separators and the submenu headings themselves are left out. In the blended surface's menu,
// entry 9 is a submenu of five and gives the paths {9, 0} to {9, 4}, while the separators at 1 and
// 6 give none. APath is shared by the whole walk, so each push is matched by a pop.
void CollectItemPaths(TGMenuItem& AMenu, std::vector<int>& APath, std::vector<std::vector<int>>& APaths) {
  for (int I = 0; I < AMenu.Count(); ++I) {
    APath.push_back(I);
    TGMenuItem& Item = *AMenu.Items(I);
    if (Item.Count() > 0)
      CollectItemPaths(Item, APath, APaths);
    else if (Item.Caption != "-")
      APaths.push_back(APath);
    APath.pop_back();
  }
}

// Gives a path in words for the failure messages, such as "Show Surface Analysis > Zebra
// (Isophotes)". Unlike Item it does not look for null, so the path must exist in this menu. The
// test also reads the ending "..." from this text.
std::string MenuPathText(MenuDocument& D, const std::vector<int>& APath) {
  std::string Text;
  TGMenuItem* Menu = D.Doc.ObjectMenu();
  for (int Index : APath) {
    Menu = Menu->Items(Index);
    Text += (Text.empty() ? "" : " > ") + Menu->Caption;
  }
  return Text;
}

TEST(SurfaceObjectMenus, EveryEnabledItemActsOrSaysWhyNot) {
  // The polygon mesh of a polyline list asks for its spacing first: here the user accepts.
  const auto KeptPolyMesh = PolylineListDialogHooks().PolyMesh;
  // Answers with a length of 0.5, a knuckle of 30 and both caps on, and returns true as an
  // accepted dialog does.
  PolylineListDialogHooks().PolyMesh = [](double& ALength, double& AKnuckle, bool& ACapStart, bool& ACapEnd) {
    ALength = 0.5;
    AKnuckle = 30;
    ACapStart = ACapEnd = true;
    return true;
  };
  // The hook is shared by the whole program. Putting it back in a destructor also covers a failed
  // ASSERT, which leaves the test function at once.
  struct TRestore {
    std::function<bool(double&, double&, bool&, bool&)> Hook;
    ~TRestore() { PolylineListDialogHooks().PolyMesh = Hook; }
  } Restore{KeptPolyMesh};
  for (const TMenuCase& Case : MenuCases) {
    // Paths of indices are kept instead of item pointers, because each item is clicked in a
    // document of its own and the one that lists them ends with the block.
    std::vector<std::vector<int>> Paths;
    {
      MenuDocument D(Case.Build);
      TGMenuItem* Menu = D.Doc.ObjectMenu();
      ASSERT_NE(Menu, nullptr) << Case.Name;
      std::vector<int> Path;
      CollectItemPaths(*Menu, Path, Paths);
    }
    int Clicked = 0;
    for (const std::vector<int>& Path : Paths) {
      // A click may change, add or replace entities, so each item gets a freshly built document
      // and no click affects the next one.
      MenuDocument D(Case.Build);
      const std::string Caption = MenuPathText(D, Path);
      TGMenuItem* Item = D.Item(Path);
      ASSERT_NE(Item, nullptr);
      // Disabled items are allowed and are not counted. The minimum after the loop keeps a menu
      // with too few enabled items from passing unnoticed.
      if (!Item->Enabled) continue;
      // Choosing again the choice a submenu shows as current (the surface order) changes nothing.
      if (Path.size() > 1 && Item->Checked) continue;
      // Checked apart from the effect, so that an item with no handler is reported as such and not
      // merely as one that did nothing.
      EXPECT_TRUE(Item->OnClick) << Case.Name << ": \"" << Caption << "\" is enabled but has no action";
      const std::string Before = D.Fingerprint();
      // Collection starts after the first fingerprint, so only lines written from here on, by the
      // click, count as an answer to the user.
      TConsoleLines Console;
      Item->Click();
      // Counted before the exception for dialogs below, so a cancelled dialog still counts towards
      // the minimum.
      ++Clicked;
      // An item that opens a dialog ("...") may do nothing: here every dialog answers Cancel.
      if (D.Fingerprint() == Before && Console.Lines.empty() && Caption.ends_with("...")) continue;
      EXPECT_TRUE(D.Fingerprint() != Before || !Console.Lines.empty())
          << Case.Name << ": \"" << Caption << "\" did nothing and said nothing";
    }
    // Without this bound a menu whose items were all disabled would pass, as the loop would have
    // checked nothing.
    EXPECT_GE(Clicked, Case.AtLeastClicked) << Case.Name;
  }
}

// The edge tools start on the surface's B-spline form, a copy: the entity keeps its curves.
TEST(SurfaceObjectMenus, EdgeToolsWorkOnTheBSplineSurfaceOfEverySurfaceBuiltOnCurves) {
  // These four builders give a B-spline form. The revolved polyline is absent because its form is
  // a mesh, for which the tools are disabled.
  const TMenuCase Cases[] = {{"ruled", MenuRuled},
                             {"extruded", MenuExtruded},
                             {"revolved", MenuRevolvedSpline},
                             {"lofted", MenuLofted}};
  for (const TMenuCase& Case : Cases) {
    for (const char* Caption : {"Extract Edges...", "Extend Edges..."}) {
      MenuDocument D(Case.Build);
      // The entity's own surface, held to compare with what the tool receives. The cast also
      // confirms that the data is a B-spline surface.
      const auto* Surface = dynamic_cast<const TBSplineSurface*>(D.Entity->GetData());
      ASSERT_NE(Surface, nullptr) << Case.Name;
      TGMenuItem* Menu = D.Doc.ObjectMenu();
      TGMenuItem* Item = nullptr;
      // Found by caption and not by index, since the position of the item may differ between the
      // four menus.
      for (int I = 0; I < Menu->Count(); ++I)
        if (Menu->Items(I)->Caption == Caption) Item = Menu->Items(I);
      ASSERT_NE(Item, nullptr) << Case.Name << " " << Caption;
      ASSERT_TRUE(Item->Enabled) << Case.Name << " " << Caption;
      Item->Click();
      // Each caption starts a different tool class, and the view holds only the tool that was
      // started, so both casts are tried. If neither fits, the pointer stays null and the
      // assertion below names the case.
      TBSplineSurfaceList* Copies = nullptr;
      if (auto* Extract = dynamic_cast<TGeoExtractEdge*>(D.View.EditorInterface()))
        Copies = &Extract->Surfaces();
      else if (auto* Extend = dynamic_cast<TGeoExtendEdge*>(D.View.EditorInterface()))
        Copies = &Extend->Surfaces();
      ASSERT_NE(Copies, nullptr) << Case.Name << " " << Caption << ": no tool in the view";
      ASSERT_EQ(Copies->Count(), 1) << Case.Name;
      const TBSplineSurface& Copy = *Copies->GetSurface(0);
      // The address must differ while the points below must be equal: together these show a true
      // copy, so work in the tool cannot move the entity's own points.
      EXPECT_NE(&Copy, Surface);
      // The sizes are asserted before the loop, which reads both nets with the indices of the
      // copy.
      ASSERT_EQ(Copy.NumU(), Surface->NumU());
      ASSERT_EQ(Copy.NumV(), Surface->NumV());
      for (int I = 0; I < Copy.NumU(); ++I)
        for (int J = 0; J < Copy.NumV(); ++J) {
          EXPECT_DOUBLE_EQ(Copy.PointAt(I, J).X, Surface->PointAt(I, J).X);
          EXPECT_DOUBLE_EQ(Copy.PointAt(I, J).Y, Surface->PointAt(I, J).Y);
          EXPECT_DOUBLE_EQ(Copy.PointAt(I, J).Z, Surface->PointAt(I, J).Z);
        }
      EXPECT_TRUE(D.Doc.Contains(D.Entity)) << "the entity stays, linked to its curves";
    }
  }
}

TEST(SurfaceObjectMenus, EdgeToolsAreDisabledOnAMeshForm) {
  MenuDocument D(MenuRevolvedPolyline);
  TGMenuItem* Menu = D.Doc.ObjectMenu();
  // The items must be present but disabled. Counting them makes the test fail if they are missing,
  // where the loop alone would pass.
  int Found = 0;
  for (int I = 0; I < Menu->Count(); ++I)
    if (Menu->Items(I)->Caption == "Extract Edges..." || Menu->Items(I)->Caption == "Extend Edges...") {
      EXPECT_FALSE(Menu->Items(I)->Enabled) << Menu->Items(I)->Caption;
      ++Found;
    }
  EXPECT_EQ(Found, 2);
}

TEST(SurfaceObjectMenus, BlendedSurfaceMenuIsItsOwn) {
  MenuDocument D(MenuBlended);
  TGMenuItem* Menu = D.Doc.ObjectMenu();
  std::vector<std::string> Captions;
  TGMenuItem* Analysis = nullptr;
  for (int I = 0; I < Menu->Count(); ++I) {
    Captions.push_back(Menu->Items(I)->Caption);
    if (Menu->Items(I)->Caption == "Show Surface Analysis") Analysis = Menu->Items(I);
  }
  const std::vector<std::string> Expected = {"Show Attributes...",         "-",
                                             "Generate Polygon Mesh",      "Convert to BSpline Surface",
                                             "Convert to Mesh",            "Extract Contours",
                                             "-",                          "Show Parameters",
                                             "Show Contours",              "Show Surface Analysis",
                                             "Show Mirrored"};
  // The whole list is compared, so an added, missing or moved item fails here, separators
  // included.
  EXPECT_EQ(Captions, Expected);
  ASSERT_NE(Analysis, nullptr);
  // Asserted because the entry at index 3 is used next. The checks and the click below rely on
  // this order of the five choices.
  ASSERT_EQ(Analysis->Count(), 5);
  EXPECT_EQ(Analysis->Items(3)->Caption, "Zebra (Isophotes)");
  // Zebra is reached and ticked.
  Analysis->Items(3)->Click();
  EXPECT_TRUE(D.Entity->DrawSurfaceCurvature());
  // The menu is asked for again and the submenu looked up anew, so the ticks are read from the
  // menu as it stands after the click and not through the earlier pointers.
  Menu = D.Doc.ObjectMenu();
  for (int I = 0; I < Menu->Count(); ++I)
    if (Menu->Items(I)->Caption == "Show Surface Analysis") Analysis = Menu->Items(I);
  // The submenu heading is ticked along with the chosen entry, while the first entry is not, so
  // the tick tells which analysis is shown.
  EXPECT_TRUE(Analysis->Checked);
  EXPECT_TRUE(Analysis->Items(3)->Checked);
  EXPECT_FALSE(Analysis->Items(0)->Checked);
}

} // namespace
} // namespace hulvane
