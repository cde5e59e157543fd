#pragma once
// What the fuzz targets of a document's entities share: the entities are read into one list (so
// that they name each other in any order), the list updates, every block is written back, and the
// console lines of the entities' generations are kept out of the way meanwhile.
#include <initializer_list>
#include <istream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "foundation/Console.h"
#include "foundation/ZtWinTools.h"
#include "model/GeometryList.h"

namespace hulvane::fuzz {

// A kind of entity the input may hold: the header line that starts its block, and its maker.
struct TEntityKind {
  std::string_view Header;
  std::unique_ptr<TGeometry> (*Make)();
};

template <typename T>
std::unique_ptr<TGeometry> MakeEntity() {
  return std::make_unique<T>();
}

// Where an entity stands while its block is read: already in the list (so that a block that fails
// halfway leaves its entity there for the later steps), or outside it until its block is read, as
// the document reader has it.
enum class TEntityRead { InList, BeforeAdding };

// Reads the input's entities into the list, at most ALimit of them: each header line of one of
// the kinds starts that entity's block; every other line is passed over.
inline void ReadEntities(std::istream& AIn, TGeometryList& AList, int ALimit,
                         std::initializer_list<TEntityKind> AKinds, TEntityRead ARead = TEntityRead::InList) {
  Answer([&] {
    std::string Line;
    while (AList.Count() < ALimit && std::getline(AIn, Line)) {
      const std::string Header = Trim(Line);
      std::unique_ptr<TGeometry> Entity;
      for (const TEntityKind& Kind : AKinds)
        if (SameText(Header, Kind.Header)) {
          Entity = Kind.Make();
          break;
        }
      if (!Entity) continue;
      if (ARead == TEntityRead::InList) {
        AList.Add(std::move(Entity))->Load(AIn);
      } else {
        Entity->Load(AIn);
        AList.Add(std::move(Entity));
      }
    }
  });
}

// Updates the list as a document does after a change: every entity generates and checks itself.
inline void UpdateEntities(TGeometryList& AList) {
  Answer([&] {
    AList.BeginUpdate({});
    AList.EndUpdate(false);
  });
}

// Writes every entity's block back.
inline void SaveEntities(const TGeometryList& AList) {
  Answer([&] {
    std::ostringstream Out;
    for (int I = 0; I < AList.Count(); ++I) AList.GetObject(I)->Save(Out);
  });
}

// Silences the console while it lives: the generations' lines are not what is tested.
class TQuietConsole {
public:
  TQuietConsole() : FPrevious(GlobalConsole->WritelnProc()) {
    GlobalConsole->SetWritelnProc([](const std::string&) {});
  }
  ~TQuietConsole() { GlobalConsole->SetWritelnProc(FPrevious); }
  TQuietConsole(const TQuietConsole&) = delete;
  TQuietConsole& operator=(const TQuietConsole&) = delete;

private:
  TConsoleProcedure FPrevious;
};

} // namespace hulvane::fuzz
