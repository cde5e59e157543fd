/*
 * Writes a tree of named, coloured shapes as VRML text and reads such text back into a flat list
 * of line sets and face sets. On writing, the tree is sorted first and each element then prints
 * itself at its indent, a collection passing a deeper indent to its children. On reading, the text
 * is searched for four keywords, the brace block behind each is cut out, and a handler turns it
 * into a colour, an element or a nested reader. The colour is kept between blocks, so a material
 * has to come before the shapes it paints.
 */
#include "exchange/cad/VRMLFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>

#include "exchange/cad/SceneText.h"
#include "foundation/Exception.h"
#include "foundation/FileLoader.h"
#include "foundation/Formatting.h"
#include "foundation/Geom.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/Curve.h"

namespace hulvane {

namespace {

void Put(std::ostream& F, int AIndent, const std::string& AText) { F << std::string(4 * static_cast<size_t>(AIndent), ' ') << AText << "\n"; }

// Channels of 0 to 255 become fractions with two decimals, so neighbours can merge: 127 and 128
// are both written as 0.50, which the reader turns into 128.
std::string ColourLine(TColor AColor) {
  const TColor C = ColorToRGB(AColor);
  return Format("diffuseColor %0.2f %0.2f %0.2f", RedOf(C) / 255.0, GreenOf(C) / 255.0, BlueOf(C) / 255.0);
}

std::string PointLine(const TMVector& P, bool ALast) {
  return Format("%0.3f %0.3f %0.3f", P.X, P.Y, P.Z) + (ALast ? "" : ",");
}

// The lines from the shape's header to its point list.
void WriteShapeStart(std::ostream& F, int L, const std::string& AHeader, TColor AColor, const char* AGeometry) {
  // Four brackets stay open at the end: the shape, the geometry, the Coordinate node and the point
  // list. The caller writes the points and then calls WriteIndexStart.
  Put(F, L, AHeader);
  Put(F, L, "{");
  Put(F, L + 1, "appearance Appearance");
  Put(F, L + 1, "{");
  Put(F, L + 2, "material Material");
  Put(F, L + 2, "{");
  Put(F, L + 3, ColourLine(AColor));
  Put(F, L + 2, "}");
  Put(F, L + 1, "}");
  Put(F, L + 1, std::string("geometry ") + AGeometry);
  Put(F, L + 1, "{");
  Put(F, L + 2, "coord Coordinate");
  Put(F, L + 2, "{");
  Put(F, L + 3, "point");
  Put(F, L + 3, "[");
}

// Closes the point list and the Coordinate node and opens the index list. The caller still owes
// three closers: "]" at L + 2, then "}" at L + 1 and at L.
void WriteIndexStart(std::ostream& F, int L) {
  Put(F, L + 3, "]");
  Put(F, L + 2, "}");
  Put(F, L + 2, "coordIndex");
  Put(F, L + 2, "[");
}

// The characters VRML allows nowhere in an identifier, and those it allows only after the first.
bool ForbiddenInIdentifier(unsigned char C) {
  // Bytes above 0x7F pass, so UTF-8 letters in a name survive; compared as signed char they would
  // be negative and fall under the 0x20 test.
  return C <= 0x20 || C == 0x7F || std::string_view("\"'#,.[]\\{}").find(static_cast<char>(C)) != std::string_view::npos;
}

} // namespace

std::string VRMLIdentifier(const std::string& AName) {
  std::string Result = AName;
  for (char& C : Result)
    if (ForbiddenInIdentifier(static_cast<unsigned char>(C))) C = '_';
  // The sign is replaced before the digit test, so "-5" becomes "_5" and gets no "n", while "5 m"
  // becomes "n5_m".
  if (!Result.empty() && (Result[0] == '+' || Result[0] == '-')) Result[0] = '_';
  if (!Result.empty() && Result[0] >= '0' && Result[0] <= '9') Result.insert(0, "n");
  return Result;
}

std::string TVRMLElement::HeaderLine(const char* ANode) const {
  if (FName.empty()) return ANode;
  return "DEF " + VRMLIdentifier(FName) + " " + ANode;
}

// --- elements

TVRMLElement* TVRMLElements::GetElement(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FList[static_cast<size_t>(Index)].get();
}

TVRMLElement* TVRMLElements::GetElementByName(const std::string& AName) const {
  for (const auto& E : FList)
    if (SameText(E->Name(), AName)) return E.get();
  return nullptr;
}

// Takes ownership. The returned pointer stays good through later additions and sorting, because
// only the owning pointers move; Clear ends it.
TVRMLElement* TVRMLElements::Add(std::unique_ptr<TVRMLElement> AElement) {
  FList.push_back(std::move(AElement));
  return FList.back().get();
}

void TVRMLElements::Sort() {
  // Equal names keep their present order, and unnamed elements come first, since an empty text
  // sorts before any other.
  std::stable_sort(FList.begin(), FList.end(), [](const auto& A, const auto& B) {
    return UpperCase(A->Name()) < UpperCase(B->Name());
  });
  for (const auto& E : FList)
    if (auto* Collection = dynamic_cast<TVRMLCollection*>(E.get())) Collection->Elements().Sort();
}

TVRMLPolygons* TVRMLElements::AddPolygons(const TPolygons& APolygons) {
  auto Element = std::make_unique<TVRMLPolygons>();
  Element->PolyMesh().Assign(APolygons);
  return static_cast<TVRMLPolygons*>(Add(std::move(Element)));
}

TVRMLPolyline* TVRMLElements::AddPolyline(const TPolyline& APolyline) {
  auto Element = std::make_unique<TVRMLPolyline>();
  Element->Polyline().Assign(APolyline);
  return static_cast<TVRMLPolyline*>(Add(std::move(Element)));
}

TVRMLCollection* TVRMLElements::AddCollection() {
  return static_cast<TVRMLCollection*>(Add(std::make_unique<TVRMLCollection>()));
}

void TVRMLCollection::WriteToFile(std::ostream& F, int L) const {
  Put(F, L, HeaderLine("Group"));
  Put(F, L, "{");
  Put(F, L + 1, "children");
  Put(F, L + 1, "[");
  for (int I = 0; I < FElements.Count(); ++I) FElements.GetElement(I)->WriteToFile(F, L + 2);
  Put(F, L + 1, "]");
  Put(F, L, "}");
}

void TVRMLPolygons::WriteToFile(std::ostream& F, int L) const {
  WriteShapeStart(F, L, HeaderLine("Shape"), FColor, "IndexedFaceSet");
  const TPolyMeshVertices& V = FPolyMesh.Vertices();
  for (int I = 0; I < V.Count(); ++I) Put(F, L + 4, PointLine(V.GetVertex(I)->Position(), I == V.Count() - 1));
  WriteIndexStart(F, L);
  const TPolyMeshFaces& Faces = FPolyMesh.Faces();
  for (int I = 0; I < Faces.Count(); ++I) {
    std::string Line;
    const TPolyMeshFace& Face = *Faces.GetFace(I);
    // The file's indices count the points in the order written above, so this relies on each
    // vertex's Id being its position in Vertices(). A triangle gives "0, 1, 2, -1", the -1 ending
    // the face.
    for (int C = 0; C < Face.Count(); ++C) Line += std::to_string(Face.GetVertex(C)->Id()) + ", ";
    Put(F, L + 3, Line + "-1");
  }
  Put(F, L + 2, "]");
  // VRML takes a face set as solid by default, which lets a viewer skip the back of each face;
  // FALSE has both sides drawn.
  Put(F, L + 2, "solid FALSE");
  Put(F, L + 1, "}");
  Put(F, L, "}");
}

// Constructor and destructor are defined here because the header only declares TPolyline, and
// deleting it through the unique_ptr needs the complete type.
TVRMLPolyline::TVRMLPolyline() : FPolyline(std::make_unique<TPolyline>()) {}
TVRMLPolyline::~TVRMLPolyline() = default;

void TVRMLPolyline::WriteToFile(std::ostream& F, int L) const {
  WriteShapeStart(F, L, HeaderLine("Shape"), FColor, "IndexedLineSet");
  const int N = FPolyline->Count();
  for (int I = 0; I < N; ++I) {
    const TRPoint& P = *FPolyline->GetPoint(I);
    Put(F, L + 4, PointLine({P.X, P.Y, P.Z}, I == N - 1));
  }
  WriteIndexStart(F, L);
  std::string Line;
  for (int I = 0; I < N; ++I) Line += std::to_string(I) + ", ";
  // Three points give "0, 1, 2, -1"; an empty polyline gives "-1" alone.
  Put(F, L + 3, Line + "-1");
  Put(F, L + 2, "]");
  Put(F, L + 1, "}");
  Put(F, L, "}");
}

// --- the file

void TVRMLFile::SaveToFile(const std::string& AFileName) {
  // Binary mode keeps the line ends as plain "\n" on every platform.
  std::ofstream F(AFileName, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
  F << "#VRML V2.0 utf8\n";
  // This reorders the stored elements themselves, so an index used with GetElement before saving
  // may name another element afterwards.
  FElements.Sort();
  for (int I = 0; I < FElements.Count(); ++I) FElements.GetElement(I)->WriteToFile(F, 0);
  // Buffered text is forced out before the last check, so that a full disk is reported here; a
  // failure while the stream is being destroyed would go unnoticed.
  F.flush();
  if (!F) throw EInOutError(LastIOResultMessage() + " " + AFileName);
}

namespace {

// Held in upper case because the words of the text are compared after UpperCase.
constexpr const char* KeywordMaterial = "MATERIAL";
constexpr const char* KeywordLineSet = "INDEXEDLINESET";
constexpr const char* KeywordFaceSet = "INDEXEDFACESET";
constexpr const char* KeywordTransform = "TRANSFORM";
// Transform nodes inside one another deeper than this are refused.
constexpr int MaxTransformDepth = 64;

// The numbers after a field of the node's own level (outside its children and any other bracket
// or brace), or nothing when the node does not give the field.
std::optional<std::vector<double>> NodeField(const std::string& ABlock, const std::string& AUpperName, size_t ACount) {
  // Expects a block without its outer braces, as Block returns it, so depth 0 is the node's own
  // level. A "translation" inside the children's "[" sits at depth 1 or more and is not taken for
  // this node's.
  const std::string Upper = UpperCase(ABlock);
  int Depth = 0;
  for (size_t I = 0; I < Upper.size(); ++I) {
    const char C = Upper[I];
    if (C == '{' || C == '[') ++Depth;
    else if (C == '}' || C == ']') --Depth;
    if (Depth != 0 || Upper.compare(I, AUpperName.size(), AUpperName) != 0) continue;
    // Both ends must be word ends: "SCALE" matches the start of "scaleOrientation", but the "O"
    // that follows rejects it and the search goes on.
    const bool StartsWord = I == 0 || !std::isalnum(static_cast<unsigned char>(Upper[I - 1]));
    const size_t After = I + AUpperName.size();
    const bool EndsWord = After >= Upper.size() || !std::isalnum(static_cast<unsigned char>(Upper[After]));
    if (!StartsWord || !EndsWord) continue;
    const std::vector<std::string> Words = SceneFieldWords(ABlock.substr(After));
    std::vector<double> Values;
    for (size_t K = 0; K < ACount; ++K) Values.push_back(TextToFloat(K < Words.size() ? Words[K] : std::string()));
    return Values;
  }
  return std::nullopt;
}

// A Transform node's matrix: translation, then the rotation and the scale (turned by the scale
// orientation) about the centre.
TMMatrix TransformNodeMatrix(const std::string& ABlock) {
  const auto Vec = [&](const char* AName, TMVector ADefault) {
    const std::optional<std::vector<double>> V = NodeField(ABlock, AName, 3);
    return V ? TMVector{(*V)[0], (*V)[1], (*V)[2]} : ADefault;
  };
  const auto Turn = [&](const char* AName) {
    const std::optional<std::vector<double>> V = NodeField(ABlock, AName, 4);
    if (!V) return IdentityMatrix;
    const TMVector Axis{(*V)[0], (*V)[1], (*V)[2]};
    const double Length = std::sqrt(Axis.X * Axis.X + Axis.Y * Axis.Y + Axis.Z * Axis.Z);
    // An axis without length has no direction to normalise, so it means no turn; written this way
    // the test catches NaN too.
    if (!(Length > 0)) return IdentityMatrix;
    return AxisRotationMatrix({Axis.X / Length, Axis.Y / Length, Axis.Z / Length}, (*V)[3]);
  };
  const TMVector Translation = Vec("TRANSLATION", {0, 0, 0});
  const TMVector Centre = Vec("CENTER", {0, 0, 0});
  const TMVector Scale = Vec("SCALE", {1, 1, 1});
  const TMMatrix Orientation = Turn("SCALEORIENTATION");
  // Scales along turned axes: the transpose of a rotation is its inverse, so a point is turned
  // back, scaled along X, Y and Z, and turned forward again.
  const TMMatrix Scaling =
      MatrixMultiply3(Orientation, ScaleMatrix(Scale.X, Scale.Y, Scale.Z), MatrixTranspose(Orientation));
  // The rightmost matrix acts first: the centre is moved to the origin, then come scaling and
  // rotation, then the way back together with the translation. With centre (1, 0, 0) and scale 2
  // alone, the point (3, 0, 0) goes to 2, then 4, and ends at 5.
  return MatrixMultiply4(TranslationMatrix(Translation.X + Centre.X, Translation.Y + Centre.Y, Translation.Z + Centre.Z),
                         Turn("ROTATION"), Scaling, TranslationMatrix(-Centre.X, -Centre.Y, -Centre.Z));
}

// Reads one text once, from its loader to the end. Loader and element list are only referred to,
// so both must outlive the reader; nested readers add to the same list, which is how groups are
// flattened.
class TVRMLReader {
public:
  TVRMLReader(TFileLoader& ALines, TVRMLElements& AElements) : FLines(ALines), FElements(AElements) {}

  // Each handler gets its block cut out at once, because Block starts from the line rest that
  // NextKeyword left behind. A Transform's block keeps its line breaks, since a nested reader
  // searches it line by line. At the end of the text the keyword is empty and matches no branch.
  void Run() {
    while (!FLines.eof()) {
      const std::string Keyword = NextKeyword();
      if (Keyword == KeywordMaterial)
        Material(Block());
      else if (Keyword == KeywordLineSet)
        LineSet(Block());
      else if (Keyword == KeywordFaceSet)
        FaceSet(Block());
      else if (Keyword == KeywordTransform)
        Transform(Block('\n'));
    }
  }

private:
  // Keywords are whole words: a shape named "Line" or "Face" is no keyword.
  static bool IsKeyword(const std::string& AWord) {
    return AWord == KeywordMaterial || AWord == KeywordLineSet || AWord == KeywordFaceSet || AWord == KeywordTransform;
  }

  // The next keyword; its line's rest stays the current line. Each search starts on a new line;
  // the last line is searched like any other, so a scene written on one line is read whole.
  std::string NextKeyword() {
    FLine = FLines.Readline();
    int Number = FLines.Line() - 1;
    for (;;) {
      FLine = Trim(FLine);
      const size_t Space = FLine.find(' ');
      // Words are dropped from the front one at a time: "geometry IndexedFaceSet" matches on the
      // second pass. In "material Material" the field name already matches, and the node name
      // stays in the rest that Block reads.
      const std::string Word = UpperCase(FLine.substr(0, Space));
      FLine = Space == std::string::npos ? std::string() : FLine.substr(Space + 1);
      if (IsKeyword(Word)) {
        // Noted before Block reads on, so that messages name the keyword's line and not the one
        // where reading stopped.
        FKeywordLine = Number + FLineOffset;
        return Word;
      }
      if (Trim(FLine).empty()) {
        if (FLines.eof()) return {};
        FLine = FLines.Readline();
        Number = FLines.Line() - 1;
      }
    }
  }

  // From the current line on: lines up to the one holding "{", then the text up to the brace
  // that closes it; the outermost braces are dropped, inner ones kept, lines joined by ASeparator
  // (a blank, or a line break where the block is read as a scene of its own). A file that ends
  // before the block opens or closes was cut short: it is refused rather than read in part.
  std::string Block(char ASeparator = ' ') {
    std::string Line = FLine;
    while (Line.find('{') == std::string::npos) {
      if (FLines.eof()) FailCut();
      Line = FLines.Readline();
    }
    std::string Text;
    int Depth = 0;
    bool Opened = false;
    for (;;) {
      for (char C : Line) {
        if (C == '{') {
          Opened = true;
          // Opening tests the depth after raising it and closing tests it before lowering it, so
          // both braces of a pair are treated alike: "{ a { b } c }" yields " a { b } c ".
          if (++Depth >= 2) Text += C;
        } else if (C == '}') {
          if (Depth >= 2) Text += C;
          if (--Depth == 0 && Opened) return Text;
        } else {
          Text += C;
        }
      }
      if (FLines.eof()) FailCut();
      Line = FLines.Readline();
      Text += ASeparator;
    }
  }

  // The message must hold exactly one %d, which takes the line of the latest keyword.
  [[noreturn]] void Fail(const char* AMessage) const { throw Exception(Format(AMessage, FKeywordLine)); }
  [[noreturn]] void FailCut() const {
    Fail("VRMLFile: The file ends inside the block, it was cut short (Block on Line %d)");
  }

  void RequireContent(const std::string& ABlock) const {
    if (Trim(ABlock).empty()) Fail("VRMLFile: Block does not contain anything (Block on Line: %d)");
  }

  void Material(const std::string& ABlock) {
    const size_t At = UpperCase(ABlock).find("DIFFUSECOLOR");
    // A material without a diffuse colour leaves the colour read earlier in force.
    if (At == std::string::npos) return;
    const std::vector<std::string> W = SceneFieldWords(ABlock.substr(At + 12));
    int Channel[3];
    for (size_t I = 0; I < 3; ++I) {
      const double Value = TextToFloat(I < W.size() ? W[I] : std::string());
      // The clamp keeps the value in the range llround can return. The mask then keeps the low
      // byte, so a value above 1 wraps: 1.5 gives 383 and then 127.
      Channel[I] = static_cast<int>(static_cast<long long>(std::llround(std::clamp(Value * 255, -1e15, 1e15))) & 0xFF);
    }
    FColour = RGBColor(Channel[0], Channel[1], Channel[2]);
  }

  std::vector<TMVector> Points(const std::string& ABlock) const {
    const std::vector<std::string> W = SceneFieldWords(SceneField(ABlock, "POINT"));
    std::vector<TMVector> Result;
    // Three words make a point; when the last point is short, TextToFloat gets an empty text
    // instead of a read past the end of the list.
    for (size_t I = 0; I < W.size(); I += 3) {
      const double X = TextToFloat(W[I]);
      const double Y = TextToFloat(I + 1 < W.size() ? W[I + 1] : std::string());
      const double Z = TextToFloat(I + 2 < W.size() ? W[I + 2] : std::string());
      // The matrix is applied here, so elements hold final coordinates and need no record of the
      // Transforms around them.
      Result.push_back(TransformPoint(FMatrix, {X, Y, Z}));
    }
    return Result;
  }

  // The node's children are read as a scene of their own, their points moved by the node's
  // matrix after those of the nodes that hold it; the colour carries on in both directions, as a
  // reader of the whole file in order sees it.
  void Transform(const std::string& ABlock) {
    // Checked before recursing, since each level costs a nested reader on the stack. The top
    // reader has depth 0, so 64 levels are read and the 65th is refused.
    if (FDepth >= MaxTransformDepth)
      throw Exception("VRMLFile: Transform nodes nested more than " + std::to_string(MaxTransformDepth) +
                      " deep (Block on Line " + std::to_string(FKeywordLine) + ")");
    TFileLoader Lines;
    Lines.SetText(ABlock);
    TVRMLReader Children(Lines, FElements);
    Children.FMatrix = MatrixMultiply(FMatrix, TransformNodeMatrix(ABlock));
    Children.FColour = FColour;
    Children.FDepth = FDepth + 1;
    Children.FLineOffset = FKeywordLine - 1;
    Children.Run();
    FColour = Children.FColour;
  }

  void LineSet(const std::string& ABlock) {
    RequireContent(ABlock);
    const std::vector<TMVector> P = Points(ABlock);
    const std::vector<std::string> Indices = SceneFieldWords(SceneField(ABlock, "COORDINDEX"));
    auto* Element = static_cast<TVRMLPolyline*>(FElements.Add(std::make_unique<TVRMLPolyline>()));
    if (FColour) Element->SetColor(*FColour);
    for (const std::string& Word : Indices) {
      const int I = StrToInt(Word);
      // An element holds a single line, which the first -1 ends.
      if (I == -1) break;
      if (I < 0 || I >= static_cast<int>(P.size())) Fail("VRMLFILE: Point index out of range (Block on Line %d)");
      Element->Polyline().Add(P[static_cast<size_t>(I)]);
    }
  }

  void FaceSet(const std::string& ABlock) {
    RequireContent(ABlock);
    auto Element = std::make_unique<TVRMLPolygons>();
    TPolyMesh& Mesh = Element->PolyMesh();
    // Vertices are added in file order, since the indices below address them by that position.
    for (const TMVector& P : Points(ABlock)) Mesh.AddVertex(P);
    if (FColour) Element->SetColor(*FColour);
    TPolyMeshFace* Face = nullptr;
    for (const std::string& Word : SceneFieldWords(SceneField(ABlock, "COORDINDEX"))) {
      const int I = StrToInt(Word);
      if (I == -1) {
        Face = nullptr;
        continue;
      }
      if (!Mesh.Vertices().Contains(I)) Fail("VRMLFILE: Point index out of range (Block on Line %d)");
      // A face is opened by its first index and not by -1, so a doubled or final -1 leaves no
      // empty face, and a last face without its -1 is still kept.
      if (Face == nullptr) Face = Mesh.AddFace();
      Face->Add(I);
    }
    // Added only once complete: a bad index throws earlier and the unfinished mesh is destroyed
    // with its unique_ptr.
    FElements.Add(std::move(Element));
  }

  TFileLoader& FLines;
  TVRMLElements& FElements;
  std::string FLine;
  // Empty until a diffuse colour has been read; shapes met before that keep their element's
  // default colour.
  std::optional<TColor> FColour;
  int FKeywordLine = 0;
  // The combined matrix of all Transforms around this text, identity at the top level.
  TMMatrix FMatrix = IdentityMatrix;
  int FDepth = 0;
  // A Transform's children are read from its block: their lines count from the node's line.
  int FLineOffset = 0;
};

} // namespace

void TVRMLFile::LoadFromFile(const std::string& AFileName) {
  TFileLoader Lines;
  Lines.SetRemStr("#");
  Lines.LoadFromFile(AFileName);
  TVRMLReader(Lines, FElements).Run();
}

void TVRMLFile::LoadFromText(const std::string& AText) {
  TFileLoader Lines;
  Lines.SetRemStr("#");
  Lines.SetText(AText);
  TVRMLReader(Lines, FElements).Run();
}

} // namespace hulvane
