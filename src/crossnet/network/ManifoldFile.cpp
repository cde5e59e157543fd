// The ".man" text file of a manifold: written whole, read back as vertices and edges only (the
// faces are found again from the edges).
#include <cstdint>
#include <fstream>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "crossnet/network/Manifold.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/InOutError.h"
#include "foundation/ZtWinTools.h"
#include "kernel/TextBlocks.h"

namespace hulvane {
namespace {

// A line is at most a letter and three numbers; more words than this only mean "ignore it".
constexpr size_t ManCommandWordLimit = 5;

// The words of a line separated by spaces or tabs, at most Limit of them.
std::vector<std::string_view> ManCommandWords(std::string_view S, size_t Limit) {
  // The words are views into S and stay valid only as long as the text they were cut from.
  std::vector<std::string_view> Words;
  size_t I = 0;
  while (I < S.size() && Words.size() < Limit) {
    while (I < S.size() && (S[I] == ' ' || S[I] == '\t')) ++I;
    const size_t Start = I;
    while (I < S.size() && S[I] != ' ' && S[I] != '\t') ++I;
    // Blanks at the end of a line would otherwise add an empty word and change the count that
    // Command goes by.
    if (I > Start) Words.push_back(S.substr(Start, I - Start));
  }
  return Words;
}

bool IsManWord(std::string_view Word, char Letter) {
  // Letter has to be a capital, as the sum turns it into its small form: 'V' - 'A' + 'a' is 'v'.
  return Word.size() == 1 && (Word[0] == Letter || Word[0] == Letter - 'A' + 'a');
}

bool IsBlankManLine(std::string_view S) {
  // Without the cast, bytes above 127 would be negative where char is signed and would pass for
  // blanks.
  for (char C : S)
    if (static_cast<unsigned char>(C) > ' ') return false;
  return true;
}

} // namespace

void TManifold::SaveToStream(std::ostream& F) {
  std::unordered_map<const TVertex*, int> Numbers;
  for (int I = 0; I < FVertices->Count(); ++I) Numbers.emplace(FVertices->GetVertex(I), I + 1);
  // Vertices are numbered from 1, which leaves 0 free for a fin that is missing or whose vertex is
  // not in this manifold.
  auto Number = [&Numbers](const TFin* Fin) {
    if (!Fin) return 0;
    auto It = Numbers.find(Fin->Vertex());
    return It == Numbers.end() ? 0 : It->second;
  };
  // Vertices have to come before edges, because Command accepts an edge only when both its
  // vertices have been read.
  for (TVertex* V : *FVertices) {
    const TMVector& P = V->Position();
    F << Format("V %0.6f %0.6f %0.6f", P.X, P.Y, P.Z) << "\r\n";
  }
  for (TEdge* E : *FEdges) F << Format("E %d %d", Number(E->Fin1()), Number(E->Fin2())) << "\r\n";
  for (TFace* Face : *FFaces) {
    std::string Line = "F";
    for (TFin* Fin : Face->LoopFins()) Line += Format(" %d", Number(Fin));
    F << Line << "\r\n";
  }
}

void TManifold::SaveToFile(const std::string& FileName) {
  std::ofstream F = CreateBlockFile(FileName);
  SaveToStream(F);
  FinishBlockFile(F, FileName);
}

void TManifold::LoadFromFile(const std::string& FileName) {
  std::ifstream F(FileName, std::ios::in | std::ios::binary);
  // Thrown before LoadFromStream clears anything, so a file that cannot be opened leaves the
  // manifold as it was.
  if (!F) throw EInOutError(Format("Cannot open file \"%s\"", FileName));
  LoadFromStream(F, FileName);
}

void TManifold::LoadFromStream(std::istream& F, const std::string& FileName) {
  Clear();
  std::string Line;
  int64_t LineNumber = 0;
  while (ReadBlockLine(F, Line)) {
    ++LineNumber;
    // The first blank line ends the reading; it is not skipped, and whatever follows it is
    // ignored.
    if (IsBlankManLine(Line)) break;
    try {
      Command(Line);
    } catch (const Exception& E) {
      // Adds the file and the line, counted from 1, to the message. What the earlier lines added
      // stays in the manifold.
      throw EReadError(Format("TManifold.LoadFromFile - %s, line %d: %s", FileName, LineNumber, E.Message()));
    }
  }
}

void TManifold::Command(const std::string& S) {
  const std::vector<std::string_view> Words = ManCommandWords(S, ManCommandWordLimit);
  if (Words.size() < 2) return;
  // Two numbers give a point at Z = 0: "V 1 2" becomes (1, 2, 0). Lines with another letter or
  // word count, the F lines among them, fall through without effect.
  if (IsManWord(Words[0], 'V') && (Words.size() == 3 || Words.size() == 4)) {
    const double X = TextToFloat(Words[1]);
    const double Y = TextToFloat(Words[2]);
    const double Z = Words.size() == 4 ? TextToFloat(Words[3]) : 0.0;
    AddVertex(X, Y, Z);
  } else if (IsManWord(Words[0], 'E') && Words.size() == 3) {
    const int32_t I = StrToInt(Words[1]);
    const int32_t J = StrToInt(Words[2]);
    // Both numbers are checked before AddEdge, so a bad line adds nothing. With 8 vertices, 1 to 8
    // pass while 0 and 9 raise the error. Fin1's vertex is written first and passed first, which
    // keeps the edge's direction.
    for (int32_t N : {I, J})
      if (N < 1 || N > FVertices->Count())
        throw EListError(Format("TManifold.Command - Vertex %d of the edge does not exist (%d vertices)", N,
                                FVertices->Count()));
    AddEdge(FVertices->GetVertex(I - 1), FVertices->GetVertex(J - 1));
  }
}

} // namespace hulvane
