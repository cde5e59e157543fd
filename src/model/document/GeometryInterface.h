#pragma once
// The document: the entity list of one document window with an undo manager, a file name, a
// changed flag, the view (none in batch), the macro variables and keywords, and the command entry.
// Inserting, removing and changing entities leave undo records and every outermost update is one
// undo group, so that a load, an import, a command line, a script run and a macro run are each
// one step (a load makes none).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ScreenGeometry.h"
#include "model/GeometryList.h"
#include "model/GeometryMenu.h"
#include "view3d/contracts/EditorInterface.h"
#include "view3d/contracts/ScreenTypes.h"
#include "model/document/UndoManager.h"

namespace hulvane {

class TCommand;
class TMacroFile;
class TOpenGLView;
class TScriptParser;
class TVariable;
class TVariables;
class TGeometryInterface;

// The frame scheme of a document as the expressions read it; the frames entity implements it.
class IFrameScheme {
public:
  virtual ~IFrameScheme() = default;
  // Spacings are defined: frame numbers mean positions.
  virtual bool SpacingDefined() const = 0;
  // The position of a frame number.
  virtual double X(double AFrame) const = 0;
};

// An entity that carries a frame scheme.
class IFrameSchemeOwner {
public:
  virtual ~IFrameSchemeOwner() = default;
  virtual IFrameScheme* FrameScheme() = 0;
};

using TGeometryMacroFunction = std::function<void(TMacroFile& AMacro, TGeometryList& AGeometry)>;

class TGeometryMacroCommand {
public:
  TGeometryMacroCommand(std::string AName, TGeometryMacroFunction AReference)
      : FName(std::move(AName)), FReference(std::move(AReference)) {}
  const std::string& Name() const { return FName; }
  const TGeometryMacroFunction& Reference() const { return FReference; }

private:
  std::string FName; // in capitals
  TGeometryMacroFunction FReference;
};

// The keywords of the legacy macro language, in registration order.
class TGeometryMacroCommands {
public:
  // Raises when the keyword (any letter case) is registered already.
  void Add(const std::string& ACommand, TGeometryMacroFunction AFunction);
  bool Contains(const std::string& ACommand) const { return GetCommandByName(ACommand) != nullptr; }
  TGeometryMacroCommand* GetCommandByName(const std::string& AName) const;
  TGeometryMacroCommand* GetCommand(int Index) const { return FList.at(static_cast<size_t>(Index)).get(); }
  int Count() const { return static_cast<int>(FList.size()); }
  void Clear() { FList.clear(); }
  // Runs the keyword that is the first word of the macro's current line; false when none is.
  bool Process(TMacroFile& AMacro, TGeometryList& AGeometry) const;

private:
  std::vector<std::unique_ptr<TGeometryMacroCommand>> FList;
};

// The handler of "Objects.*" commands of the file formats; true when it took the command.
using TObjectsCommandHook = std::function<bool(TCommand& ACommand, TGeometryInterface& ADocument)>;
void SetObjectsCommandHook(TObjectsCommandHook AHook);
const TObjectsCommandHook& ObjectsCommandHook();

class TGeometryInterface : public TGeometryList {
public:
  static constexpr TClassDescriptor ClassInfo{"TGeometryInterface", &TGeometryList::ClassInfo};
  const TClassDescriptor& ClassType() const override { return ClassInfo; }

  TGeometryInterface();
  ~TGeometryInterface() override;

  // --- files
  void SaveToFile(const std::string& AFileName);
  // Replaces the entities and starts a new undo history; a failure changes nothing: the old
  // entities, the file name, the changed flag and the history stay.
  void LoadFromFile(const std::string& AFileName);
  // Adds the file's entities: one undo step; a failure adds neither entities nor records.
  void ImportfromFile(const std::string& AFileName);
  void ReadDataFromFile(std::istream& F) override;

  // --- undo
  void Undo();
  void Redo();
  bool CanUndo() const { return FUndoManager && FUndoManager->CanUndo(); }
  bool CanRedo() const { return FUndoManager && FUndoManager->CanRedo(); }
  void PushUndo(std::unique_ptr<TUndo> AUndo);
  void PushUndo(TGeometry& AGeometry) override;
  void InsertEntity(TGeometry& AGeometry) override;
  void RemoveEntity(TGeometry& AGeometry) override;
  void BeginUpdate(TGeometryUpdateOptions Options) override;
  void EndUpdate(bool SuppressRefresh) override;
  void Clear() override;

  // --- view and notification
  // The edit object becomes the view's editor (none when it is nil).
  void SetEditObject(TGeometry* Value) override;
  void Redraw() override;
  // Through the view's overlay when the document has a view.
  void RedrawHighlight() override;
  // Outside updates the view zooms to everything.
  void ResizeAndRedraw() override;
  void Render(TGeometry& Entity) override;
  void Draw(TGeometry& Entity) override;
  void Undraw(TGeometry& Entity) override;
  using TGeometryList::Draw;
  using TGeometryList::Undraw;
  using TGeometryList::Render;
  void HandleMessage(TGeoMessage& AMessage) override;

  // --- picking (X, Y are view pixels)
  // The nearest pickable, not hidden entity strictly within the threshold; the first wins a tie.
  TGeometry* FindObject(const TPoint& APoint, IGraphics& View, double DistanceThreshold);
  // As FindObject, among shown or rendered entities of the highlight groups of the settings.
  TGeometry* FindHighlightObject(const TPoint& APoint, IGraphics& View, double DistanceThreshold);
  // "<kind>: <name>" of the entity under the point; empty when none.
  std::string SelectInformation(const TPoint& APoint, IGraphics& View);
  void HighlightLocation(const TPoint& APoint, IGraphics& View);
  void SelectByPoint(const TPoint& APoint, IGraphics& View, TShiftState Shift, TSelectAction& Action);
  void SelectByRect(const TRect& ARect, IGraphics& View, TShiftState Shift, TSelectAction& Action);
  // The running operation's menu, the one selected entity's, or for several the classes'
  // multiple-selection items ("No Actions" when none); nullptr when nothing is selected.
  TGMenuItem* ObjectMenu();

  // --- selection by kind
  void SelectPolylines();
  void SelectArcs();
  void SelectCircles();
  void SelectPlanes();
  void SelectPolylineLists();
  void SelectBSplines();
  void SelectCurves();
  void SelectMeshes();
  void SelectBSplineSurfaces();
  void SelectSurfaces();
  void SelectPolygons();
  void SelectPrimitives();
  void SelectOpenGroups();
  void SelectClosedGroups();
  void SelectOpenings();
  void DeleteSelection();

  // --- values
  double Evaluate(const std::string& AExpression) override;
  double ProcessValue(const std::string& ComLine, TMacroFile& Macro) override;
  // The frame scheme of the first entity whose class is exactly TGeoFrames (one is made through
  // the registry when there is none); nullptr when that class is not registered.
  IFrameScheme* FrameScheme();
  // The stations of the first entity that is a TGeoContours (one is made through the registry
  // when there is none); nullptr when that class is not registered or the list is being cleared.
  TContours* GetContours() const override;
  TContours* FindContours() const override;

  // --- commands
  void Command(const std::string& S) override;
  void Run(const std::vector<std::string>& Text);
  void RunScript(TScriptParser& Parser);
  void ExecuteCommand(TCommand& ACommand);
  void ReportScriptError(const std::string& AError, const std::string& AFileName, int ALineIndex);

  // --- legacy macros
  void Macro(TMacroFile& MacroFile);
  TGeometryMacroCommands& MacroCommands() { return *FMacroCommands; }
  TVariables* MacroVariables() const { return FMacroVariables.get(); }

  // --- properties
  bool Changed() const { return FChanged; }
  void SetChanged(bool Value);
  TUndoManager* UndoManager() const { return FUndoManager.get(); }
  const std::string& FileName() const { return FFileName; }
  TOpenGLView* Window() const { return FWindow; }
  void SetWindow(TOpenGLView* Value) { FWindow = Value; }
  std::function<void(TObject*)> OnRedraw;
  std::function<void(TObject*)> OnChange;

private:
  void SelectByMessages(const std::vector<std::unique_ptr<TGeoMessage>>& AMessages);
  template <class... M>
  void SelectKind();
  bool SelectCommand(TCommand& ACommand);
  bool DeleteCommand(TCommand& ACommand);
  bool ShowHideCommand(TCommand& ACommand, bool AShow);
  TGeometry* AliasEntity(const TVariable& AParameter) const;
  TGeometry* SelectedEntity(int Index) const;
  bool EntityMacroLine(TMacroFile& AMacro);
  void RegisterMacroKeywords();
  void MacroInclude(TMacroFile& AMacro);
  void RunUndoStep(bool IsGroup, std::unique_ptr<TGeoMessage> Announcement, void (TUndoManager::*Step)());
  // Runs a read of a file without undo records; a read that fails restores the changed flag.
  void ReadFile(const std::function<void()>& ARead);

  TGeometry* FindNearest(const TPoint& APoint, IGraphics& View, double DistanceThreshold, bool AHighlight);

  bool FChanged = false;
  // Set while a file is read: its entities make no undo records (a load starts a new history,
  // an import files one step once it has succeeded, a failed read leaves the history alone).
  bool FReadingFile = false;
  std::unique_ptr<TGMenuItem> FSubMenu;
  std::unique_ptr<TUndoManager> FUndoManager;
  std::string FFileName;
  TOpenGLView* FWindow = nullptr;
  std::unique_ptr<TVariables> FMacroVariables;
  std::unique_ptr<TGeometryMacroCommands> FMacroCommands;
  int FMacroDepth = 0;
};

// How deep INCLUDE may nest: a file that includes itself stops with a macro error at this depth.
constexpr int MaxMacroIncludeDepth = 32;

} // namespace hulvane
