#pragma once
// Readers that take a file name: the input is written to a file of the target's work folder and
// imported into an empty document, whose entities are then updated and written out.
#include <fstream>

#include "FuzzEntityList.h"
#include "FuzzSupport.h"
#include "model/GeometryList.h"

namespace hulvane::fuzz {

template <typename F>
void ImportInput(const uint8_t* Data, size_t Size, const char* ATarget, const char* AFileName, F&& Import) {
  static const TWorkFolder Folder(ATarget);
  TQuietConsole Quiet;
  const std::string Name = Folder.PathOf(AFileName);
  std::ofstream(Name, std::ios::binary).write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  TGeometryList List;
  Answer([&] { Import(Name, List); });
  UpdateEntities(List);
  SaveEntities(List);
}

} // namespace hulvane::fuzz
