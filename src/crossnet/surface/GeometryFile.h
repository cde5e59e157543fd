#pragma once
// A text file of bare kernel objects (curves, curve lists, surfaces, meshes, polyline and polygon
// lists), each a block headed by its class name in square brackets, in the line format of the
// kernel's own data blocks. Because the document reader makes an entity of every block whose
// bracketed name is an entity kind's data class, such a file opens as a geometry document: the
// dumps of construction geometry are meant to be looked at that way.
#include <fstream>
#include <string>

namespace hulvane {

class TObject;

class TGeometryFile {
public:
  // Creates (or empties) the file; raises the input-output error "Cannot create file ...".
  explicit TGeometryFile(const std::string& FileName);
  ~TGeometryFile();
  TGeometryFile(const TGeometryFile&) = delete;
  TGeometryFile& operator=(const TGeometryFile&) = delete;

  // One block: a header "[AClassName]" (the object's class name when AClassName is empty; none
  // for a B-spline list, which heads its member blocks itself), the object's data when it is of a
  // kind the kernel writes, and an empty line. Raises the input-output error when the file cannot
  // take the text; the blocks written before stay.
  void Add(const TObject* AObj, const std::string& AClassName = "");

private:
  std::string FFileName;
  std::ofstream F;
};

} // namespace hulvane
