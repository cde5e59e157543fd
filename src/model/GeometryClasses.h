#pragma once
// The catalogue of entity kinds. Each entity class has one descriptor object: its virtual
// constructor and its class-level operations (the ".geo" block tag, the kind's name and icon,
// object submenus, multiple-selection operations, legacy macro lines and script commands).
// The program registers the descriptors once at start-up in the one registry GeometryClasses();
// scans run in registration order and take the first hit.
#include <memory>
#include <string>
#include <vector>

#include "model/Geometry.h"

namespace hulvane {

class TCommand;
class TMacroFile;
class TOpenGLView;

class TGeometryClassDescriptor {
public:
  virtual ~TGeometryClassDescriptor() = default;

  // The run-time class of the entities it makes.
  virtual const TClassDescriptor& Info() const = 0;
  std::string ClassName() const { return Info().Name; }
  // The virtual constructor.
  virtual std::unique_ptr<TGeometry> Create() const = 0;
  // True for entities of this class or of a descendant.
  bool IsInstance(const TGeometry& AGeometry) const { return AGeometry.InheritsFrom(Info()); }

  // The block tag of the class in ".geo" files; empty for the base.
  virtual std::string DataClassName() const;
  // The kind's name for people, made from the block tag.
  virtual std::string EntityName() const;
  virtual int IconIndex() const;
  // Starts the interactive creation of an entity of the class.
  virtual void CreateEntity(TGeometryList& AGeometryList) const;
  // Adds items for the current selection to the multiple-selection submenu.
  virtual void PopUpMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const;
  virtual bool HasMultiSelectOperation(TGeometryList& AGeoList) const;
  virtual bool CreateMultiSelectOperation(TOpenGLView* AOpenGLView1, TGeometryList& AGeoList) const;
  // True when the class handled the legacy macro line.
  virtual bool ProcessMacroClass(TMacroFile& Macro, TGeometryList& GeoList) const;
  // The words (upper case) of the legacy macro blocks and lines the class reads ("BOX"). A macro
  // line is offered to the class only when it holds one of them, so that this list, which the
  // command reference prints, is all the reader knows.
  virtual std::vector<std::string> MacroBlocks() const;
  // Handles a script command aimed at the class; the command reports whether it was processed.
  virtual void EvaluateClass(TCommand& ACommand, TGeometryList& GeoList) const;
};

// The descriptor of entity class T (a default-constructible TGeometry descendant); derive from
// it to answer the class-level operations.
template <typename T>
class TGeometryClassOf : public TGeometryClassDescriptor {
public:
  const TClassDescriptor& Info() const override { return T::ClassInfo; }
  std::unique_ptr<TGeometry> Create() const override { return std::make_unique<T>(); }
};

// The kind's name for a block tag: without its first character, a space before every capital
// that follows a small letter ("TBSplineSurface" gives "BSpline Surface").
std::string EntityNameOf(const std::string& ADataClassName);

// One registry entry.
class TGeometryClassReference {
public:
  explicit TGeometryClassReference(TGeometryClass AGeometryClass)
      : FGeometryClass(AGeometryClass) {}
  TGeometryClass GeometryClass() const { return FGeometryClass; }
  // Selected entities of the class, as last counted by QuerySelection.
  int SelectionCount() const { return FSelectionCount; }
  void SetSelectionCount(int Value) { FSelectionCount = Value; }

private:
  TGeometryClass FGeometryClass;
  int FSelectionCount = 0;
};

class TGeometryClasses {
public:
  int Count() const { return static_cast<int>(FList.size()); }
  TGeometryClassReference* GetClassReference(int Index) const;
  // The entry's class, or the unknown-data class when the entry holds none.
  TGeometryClass GetClass(int Index) const;
  // The first class whose block tag equals the text in any letter case; else the unknown-data
  // class.
  TGeometryClass GetClassByName(const std::string& AName) const;
  // The entry of the first registered class the entity is an instance of; nullptr if none.
  TGeometryClassReference* FindClassReference(const TGeometry& AGeometry) const;
  void Add(std::unique_ptr<TGeometryClassReference> AGeometryClassReference);
  void Add(TGeometryClass AGeometryClass);
  void Clear() { FList.clear(); }
  // A copy of the entity made by the first registered class it is an instance of; nullptr when
  // the entity cannot be copied or no class matches. The copy belongs to no list.
  std::unique_ptr<TGeometry> Clone(const TGeometry& AGeometry) const;
  bool Contains(const TGeometry& AGeometry) const { return FindClassReference(AGeometry) != nullptr; }
  // The class itself is registered.
  bool Contains(TGeometryClass AGeometryClass) const;
  void PopupMenu(TGMenuItem& SubMenu, TGeometryList& GeoList) const;
  bool HasMultiSelectOperation(TGeometryList& AGeoList) const;
  void CreateMultiSelectOperation(TOpenGLView* AOpenGLView1, TGeometryList& AGeoList) const;
  bool ProcessMacro(TMacroFile& Macro, TGeometryList& GeoList) const;
  // Every class's macro blocks, in the order the classes are asked.
  std::vector<std::string> MacroBlocks() const;
  void Evaluate(TCommand& ACommand, TGeometryList& GeoList) const;
  // "Currently Supported Entities:-" and a line per class on the console.
  void List() const;
  // Counts the list's selected entities per class.
  void QuerySelection(const TGeometryList& AGeometryList) const;

  // The class that keeps blocks of unknown tags; none until the file layer installs it.
  TGeometryClass UnknownClass() const { return FUnknownClass; }
  void SetUnknownClass(TGeometryClass AClass) { FUnknownClass = AClass; }

private:
  std::vector<std::unique_ptr<TGeometryClassReference>> FList;
  TGeometryClass FUnknownClass = nullptr;
};

// The program's one registry.
TGeometryClasses& GeometryClasses();
// Appends an entry for the class (once: a class already registered is not added again).
void RegisterGeometryClass(const TGeometryClassDescriptor& AGeometryClass);

} // namespace hulvane
