#pragma once
// The document entity of the design's frame scheme: it shows the scheme as a row of frame ticks
// along the X axis with the number of every tenth frame beside it, keeps the scheme in the
// ".geo" file ("[TFrames]" and the definition line) and answers the "Frames" command and the
// FRAMES macro line. A document has at most one; its creator operation previews a scheme before
// adding it.
#include <memory>
#include <string>

#include "entities/curves/Frames.h"
#include "model/Geometry.h"
#include "model/document/GeometryInterface.h"
#include "model/operations/GeoOperation.h"

namespace hulvane {

class TGeometryList;

// The ticks' numbers: every tenth frame written under its tick in window coordinates, placed
// with the camera's projection of the view; nothing on a surface that is no 3D view.
void DrawFrameNumbers(const TFrames& AFrames, IGraphics& View);

// The text of a scheme as the panels show it: the user's decimal separator, without "REV".
std::string FramesDefinitionText(const TFrames& AFrames);

class TGeoFrames : public TGeometry, public IFrameSchemeOwner {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoFrames", &TGeometry::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }
  const TGeometryClassDescriptor& GeometryClass() const override;

  // The scheme "0 1", the extent -10 to 100 and the name "Frames".
  TGeoFrames();

  TFrames& Frames() const { return *FFrames; }
  IFrameScheme* FrameScheme() override { return FFrames.get(); }

  // The scheme's text without "REV" (the user's decimal separator).
  std::string Definition();
  // A text of origin, spacing and pairs of start frame and spacing; the reverse flag is kept.
  // A wrong number of words shows "Error in frame Definition, Wrong number of Parameters" and
  // changes nothing.
  void SetDefinition(const std::string& Value);
  bool Reversed();
  void SetReversed(bool Value);

  // The X extent of the ticks from the document: its own when longer than 10, else -10 .. 100.
  void UpdateExtent();

  TObject* GetData() const override { return FFrames.get(); }
  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void PopulateObjectMenu(TGMenuItem& AObjectMenu) override;
  void HandleMessage(TGeoMessage& AMessage) override;
  bool RequiresPurge() override;
  void Assign(const TGeometry& AGeometry) override;
  double SelectByPoint(const TPoint& ScreenPoint, IGraphics& View) override;
  bool SelectByRegion(const TRect& Region, IGraphics& View) override;
  void DoSnapInfo(TGeometrySnapInfo& ASnapInfo) override;
  using TGeometry::Draw;
  void Draw(IGraphics& View) override;
  void UnDraw(IGraphics& View) override;
  void PreviewDraw(IGraphics& View) override;
  // "[TFrames]", the definition, "Color=" when coloured, an empty line; nothing without zones.
  void Save(std::ostream& F) override;
  // The definition line and the keys up to the empty line ("Color=").
  void Load(std::istream& F) override;

  // The document's frames entity: its first TGeoFrames, made and added when there is none.
  static TGeoFrames* DocumentFrames(TGeometryList& AList);
  // Selects the document's frames entity, or starts the creator when there is none.
  static void CreateEntity(TGeometryList& AList);

protected:
  void DoTransform(const TMMatrix& AMatrix) override;

private:
  void ShowFramesClick(TObject* Sender);
  void SetScheme(const std::string& ADefinition);

  std::unique_ptr<TFrames> FFrames;
  bool FReversed = false;
};

// Previews a scheme on the document and adds it as a new frames entity.
class TGeoFramesCreator : public TGeoOperation {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeoFramesCreator", &TGeoOperation::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  explicit TGeoFramesCreator(TGeometryList* AList);

  TFrames& Frames() const { return *FFrames; }
  std::string Definition();
  void SetDefinition(const std::string& Value);
  bool Reversed() const { return FReversed; }
  void SetReversed(bool Value);
  // Adds the previewed scheme as a new entity, ends the operation and selects the entity.
  TGeoFrames* CreateFrames();
  // The frames of the typed definition.
  bool CompleteWithoutView() override { return CreateFrames() != nullptr; }
  // Ends the operation without creating anything.
  void Cancel();

  IGeometryEditFrame* CreateEditFrame(void* AOwner) override;
  void UndrawOperation(IGraphics& View) override;
  void DrawOperation(IGraphics& View) override;

private:
  void Preview(const std::string& ADefinition);

  std::unique_ptr<TFrames> FFrames;
  bool FReversed = false;
};

const TGeometryClassDescriptor& GeoFramesClass();
void RegisterGeoFramesClass();

} // namespace hulvane
