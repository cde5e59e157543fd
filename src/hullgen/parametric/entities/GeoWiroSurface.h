#pragma once
// The document entity of a surface through constraint-driven curves: a generated surface entity
// (drawn, contoured, analysed and exported like any other) that also draws its construction rows
// and blends, keeps its definition curves by name, and is the node manager through which the
// surface finds them among the document's curve entities.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "entities/surfaces/GeoSurface.h"
#include "hullgen/parametric/WiroSurface.h"
#include "model/GeometryClasses.h"

namespace hulvane {

class TGeoWiroCurve;

class TGeoWiroSurface : public TGeoSurface, public INodeManager {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoWiroSurface", &TGeoSurface::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  static constexpr int Icon = 73;

  TGeoWiroSurface();
  ~TGeoWiroSurface() override;

  TWiroSurface& Surface() const { return *FSurface; }
  bool DrawBlends() const { return FDrawBlends; }
  bool DrawCurves() const { return FDrawCurves; }
  void SetDrawBlends(bool Value);
  void SetDrawCurves(bool Value);

  std::string GetName() const override;
  void SetName(const std::string& Value) override;

  // --- INodeManager
  TNode* FindNode(const std::string& Name) override;
  std::unique_ptr<TNodes> AllNodes() override;
  // The document's curve of that name; nullptr when there is none.
  TWiroCurve* FindCurve(const std::string& Name);

  // The curve of that name joins the definition curves when it can (it is found, is not one
  // already and does not depend on this surface); false otherwise.
  bool AddCurve(const std::string& CurveName);
  // False when no definition curve has that name.
  bool DeleteCurve(const std::string& CurveName);
  // The names of the document's curve entities that could join (for the frame's popup).
  std::vector<std::string> AddableCurveNames();

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  // The node brought up to date, then its generated surface.
  TObject* PolySurface() const override;
  TObject* GetData() const override;
  int GetChildCount() const override;
  TGeometry* GetChildren(int Index) const override;
  using TGeoSurface::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void Assign(const TGeometry& AGeometry) override;
  void Save(std::ostream& F) override;
  // The node's lines, then key lines up to the first line without a key.
  void Load(std::istream& F) override;
  void Query(TGeometryQuery& AGeometryQuery) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void UpdateObjectMenu(TGMenuItem& AObjectMenu) override;
  void Evaluate(TCommand& ACommand) override;
  // A surface whose generation fails, or that has no surface (fewer than two definition curves
  // found), raises "<name> was not generated" rather than measure a net it does not hold.
  void RequireMeasurable() override;

  // A new surface through every selected curve entity, in list order, added to the list, drawn
  // and selected; nullptr unless at least two curves are selected.
  static TGeoWiroSurface* CreateEntityFromSelection(TGeometryList& GeoList);
  // The entity (a surface or a hull) through the curves in the given order, its parameters drawn,
  // added to the list and drawn; selected alone when ASelect. nullptr with fewer than two curves.
  static TGeoWiroSurface* AddThroughCurves(TGeometryList& GeoList, std::unique_ptr<TGeoWiroSurface> AEntity,
                                           const std::vector<TGeoWiroCurve*>& Curves, bool ASelect);
  // The selected curve entities in list order; AOthers tells whether an entity of another class
  // is selected too.
  static std::vector<TGeoWiroCurve*> SelectedCurves(TGeometryList& GeoList, bool& AOthers);

protected:
  // An entity holding a node derived from the surface (the hull), under its first name.
  TGeoWiroSurface(std::unique_ptr<TWiroSurface> ASurface, const std::string& AName);
  void DoUpdate() override;
  // What a derived entity draws beside the rows and blends (drawn again to undraw).
  virtual void DrawConstruction(IGraphics&) {}
  // A derived entity's own flag lines after "DrawCurves=", and its reading of such a key (upper
  // case); false for a key that is not its own.
  virtual void SaveOwnFlags(std::ostream&) {}
  virtual bool LoadOwnFlag(const std::string&, bool) { return false; }
  // A derived entity's own items after "Show Blends".
  virtual void PopulateOwnMenuItems() {}
  // The object menu's caption of the item that shows the rows.
  virtual const char* CurvesMenuCaption() const { return "Show Construction Curves"; }

  // The node brought up to date where a failure may not pass on (the update before drawing, the
  // drawing itself): false when its generation fails, which is written to the console once until
  // the node changes again.
  bool GenerateQuietly() const;

private:
  void ReplaceByCopy(bool AsMesh);
  std::unique_ptr<TWiroSurface> FSurface;
  // The last generation on a road that may not fail failed; cleared when the node changes.
  mutable bool FGenerationFailed = false;
  bool FDrawBlends = false;
  bool FDrawCurves = false;
  TGMenuItem* FCurvesMenu = nullptr;
  TGMenuItem* FBlendsMenu = nullptr;
  TGMenuItem* FParametersMenu = nullptr;
  TGMenuItem* FContourMenu = nullptr;
  TGMenuItem* FOutlineMenu = nullptr;
  TGMenuItem* FMirrorMenu = nullptr;
  TGMenuItem* FExtContours = nullptr;
  TGMenuItem* FCurvatureMenu = nullptr;
  TGMenuItem* FCalSectionsMenu = nullptr;
};

const TGeometryClassDescriptor& GeoWiroSurfaceClass();

} // namespace hulvane
