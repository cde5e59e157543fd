/*
 * Reads an XML file of surfaces and compartments and adds the mesh of each as a polygon-list
 * entity to a document. ImportCXML first loads the whole file into a TTIDCompartments model and
 * only then copies names and meshes over. All reading runs through one TSXMLReader:
 * ReadDataFromFile finds an opening tag and passes the reader to that element's ReadFromTag, which
 * reads on to its own closing tag, so the outer loop resumes right behind the element. Facets are
 * gathered as index triples and turned into faces once the element's vertices are complete.
 */
#include "exchange/ship/CompartmentXML.h"

#include <memory>

#include "entities/curves/GeoPGonlist.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "exchange/ship/ShipExchange.h"
#include "foundation/Console.h"
#include "foundation/Exception.h"
#include "foundation/Formatting.h"
#include "foundation/SXML.h"
#include "foundation/ZtWinTools.h"
#include "kernel/PolygonList.h"
#include "model/GeometryList.h"
#include "model/document/GeometryInterface.h"

namespace hulvane {

namespace {

// A standalone tag counts as an opening even when it is also flagged as closing, so a self-closed
// vertex or facet is read like any other. CXMLClosing leaves it out for the same reason, and a tag
// is never both.
bool CXMLOpening(const TSXMLTag& ATag, const char* AName) { return ATag.Name() == AName && (!ATag.Close() || ATag.Standalone()); }
bool CXMLClosing(const TSXMLTag& ATag, const char* AName) { return ATag.Name() == AName && ATag.Close() && !ATag.Standalone(); }

// The attribute of exactly that name; nullptr when the element has none.
const TSXMLAttribute* CXMLAttribute(const TSXMLTag& ATag, const char* AName) {
  for (int I = 0; I < ATag.Count(); ++I)
    if (ATag.GetAttribute(I)->Name() == AName) return ATag.GetAttribute(I);
  return nullptr;
}
std::string CXMLText(const TSXMLTag& ATag, const char* AName) {
  const TSXMLAttribute* A = CXMLAttribute(ATag, AName);
  return A == nullptr ? std::string() : DecodeXmlText(A->Value());
}
double CXMLReal(const TSXMLTag& ATag, const char* AName) {
  const TSXMLAttribute* A = CXMLAttribute(ATag, AName);
  return A == nullptr ? 0.0 : TextToFloat(A->Value());
}
// A missing attribute gives 0, as in CXMLReal. The value is trimmed before the conversion, so
// blanks around the digits do no harm.
int CXMLInteger(const TSXMLTag& ATag, const char* AName) {
  const TSXMLAttribute* A = CXMLAttribute(ATag, AName);
  return A == nullptr ? 0 : StrToInt(Trim(A->Value()));
}

TMVector ReadCXMLVertex(const TSXMLTag& ATag) {
  // Both callers have matched the name already; any other element would give the origin.
  if (ATag.Name() != "vertex") return TMVector{0, 0, 0};
  return TMVector{CXMLReal(ATag, "x"), CXMLReal(ATag, "y"), CXMLReal(ATag, "z")};
}

TTIDFacet ReadCXMLFacet(const TSXMLTag& ATag) { return TTIDFacet{CXMLInteger(ATag, "i0"), CXMLInteger(ATag, "i1"), CXMLInteger(ATag, "i2")}; }

// Faces for the facets whose three corners are vertices of the mesh; the others are reported and
// left out, so that no face has an empty corner.
void AddCXMLFacets(TPolyMesh& AMesh, const std::vector<TTIDFacet>& AFacets, const std::string& AOwner) {
  for (const TTIDFacet& F : AFacets) {
    const TPolyMeshVertices& V = AMesh.Vertices();
    // The indices come straight from the file, so each is checked before a face exists. With
    // vertices 0 to 3, the facet (1, 2, 4) is logged and skipped, and the rest are still added.
    if (!V.Contains(F.I0) || !V.Contains(F.I1) || !V.Contains(F.I2)) {
      GlobalConsole->Writeln(Format("Info: Facet (%d, %d, %d) of %s names no vertex, skipped", F.I0, F.I1, F.I2, AOwner));
      continue;
    }
    TPolyMeshFace* Face = AMesh.AddFace();
    Face->Add(F.I0);
    Face->Add(F.I1);
    Face->Add(F.I2);
  }
}

} // namespace

void TTIDSurface::ReadFromTag(TSXMLReader& AReader, const TSXMLTag& ATag) {
  // The attributes are copied before the first ReadTag below, so nothing depends on ATag once the
  // reader has moved on.
  Fid = CXMLText(ATag, "id");
  FName = CXMLText(ATag, "name");
  std::vector<TTIDFacet> Facets;
  // Vertices are numbered from 0 in file order, and the facets' i0, i1 and i2 refer to these
  // numbers. Skipping a vertex without counting it would shift all later references.
  int Counter = 0;
  // A standalone element has no closing tag. Entering the loop for it would swallow the elements
  // that follow, up to the next closing "surface" or the end of the file.
  if (!ATag.Standalone())
    while (const TSXMLTag* Tag = AReader.ReadTag()) {
      if (CXMLClosing(*Tag, "surface")) break;
      if (CXMLOpening(*Tag, "vertex")) {
        FMesh.AddVertex(Counter++, ReadCXMLVertex(*Tag));
      } else if (CXMLOpening(*Tag, "facet")) {
        Facets.push_back(ReadCXMLFacet(*Tag));
      }
    }
  AddCXMLFacets(FMesh, Facets, "surface \"" + FName + "\"");
}

void TTIDCompartment::ReadFromTag(TSXMLReader& AReader, const TSXMLTag& ATag) {
  Fid = CXMLText(ATag, "id");
  FName = CXMLText(ATag, "name");
  FType = CXMLText(ATag, "type");
  FPerm = CXMLReal(ATag, "perm");
  FDamPerm = CXMLReal(ATag, "damperm");
  // Only the exact word: "True" is not buoyant.
  FBuoyant = CXMLText(ATag, "buoyant") == "true";
  FCategory = CXMLText(ATag, "category");
  // Says where the next vertex goes: into the mesh or into one corner of FSize. Vertices met
  // before any of the three section tags belong to the mesh.
  enum { mVertices, mMinimum, mMaximum } Mode = mVertices;
  std::vector<TTIDFacet> Facets;
  int Counter = 0;
  if (!ATag.Standalone())
    while (const TSXMLTag* Tag = AReader.ReadTag()) {
      const std::string& Name = Tag->Name();
      if (CXMLClosing(*Tag, "compartment")) break;
      // The section names are tested without regard to opening or closing. A closing tag just sets
      // the same mode again, so a mode lasts until another section starts.
      if (Name == "min_extent") {
        Mode = mMinimum;
      } else if (Name == "max_extent") {
        Mode = mMaximum;
      } else if (Name == "vertices") {
        Mode = mVertices;
      } else if (CXMLOpening(*Tag, "mp")) {
        FVolume = CXMLReal(*Tag, "volume");
        FLCB = CXMLReal(*Tag, "lcb");
        FTCB = CXMLReal(*Tag, "tcb");
        FVCB = CXMLReal(*Tag, "vcb");
      } else if (CXMLOpening(*Tag, "vertex")) {
        const TMVector P = ReadCXMLVertex(*Tag);
        // Extent vertices do not advance Counter, so the mesh numbering that the facets use stays
        // unbroken wherever the extents stand in the element.
        if (Mode == mMinimum) {
          FSize.MinX = P.X;
          FSize.MinY = P.Y;
          FSize.MinZ = P.Z;
        } else if (Mode == mMaximum) {
          FSize.MaxX = P.X;
          FSize.MaxY = P.Y;
          FSize.MaxZ = P.Z;
        } else
          FMesh.AddVertex(Counter++, P);
      } else if (CXMLOpening(*Tag, "facet")) {
        Facets.push_back(ReadCXMLFacet(*Tag));
      }
    }
  // Done after the loop, so a facet may come before its vertices in the file.
  AddCXMLFacets(FMesh, Facets, "compartment \"" + FName + "\"");
}

void TTIDCompartments::ReadDataFromFile(TSXMLReader& F) {
  while (const TSXMLTag* Tag = F.ReadTag()) {
    if (CXMLOpening(*Tag, "compartment")) {
      // The list takes ownership first and returns the plain pointer, through which the new
      // element then reads itself.
      FCompartments.Add(std::make_unique<TTIDCompartment>())->ReadFromTag(F, *Tag);
    } else if (CXMLOpening(*Tag, "surface")) {
      FSurfaces.Add(std::make_unique<TTIDSurface>())->ReadFromTag(F, *Tag);
    }
  }
}

void TTIDCompartments::LoadFromFile(const std::string& AFileName) {
  TSXMLReader Reader(AFileName);
  ReadDataFromFile(Reader);
}

void ImportCXML(const std::string& AFileName, TGeometryList& ADocument) {
  TDocumentUpdate Update(ADocument);
  TTIDCompartments Model;
  // The file is read completely before the first entity is added, so an exception while reading
  // leaves the document without a partial import.
  Model.LoadFromFile(AFileName);
  const auto AddMesh = [&](const TPolyMesh& AMesh, const std::string& AName) {
    auto Entity = std::make_unique<TGeoPGonlist>();
    AMesh.AssignTo(Entity->PolygonList());
    Entity->SetName(AName);
    ADocument.Add(std::move(Entity));
  };
  for (int I = 0; I < Model.FSurfaces.Count(); ++I) AddMesh(Model.FSurfaces.GetSurface(I)->FMesh, Model.FSurfaces.GetSurface(I)->FName);
  for (int I = 0; I < Model.FCompartments.Count(); ++I)
    AddMesh(Model.FCompartments.GetCompartment(I)->FMesh, Model.FCompartments.GetCompartment(I)->FName);
  // Reached only when all meshes have been added; an exception before it skips the commit.
  Update.CommitSomething("Compartment XML import");
}

void InstallCXMLFileInterfaces() {
  RegisterFileInterfaceEntry("ImportCXML", [](const TFileInterfaceCall& C) { ImportCXML(C.FileName, C.Document); });
}

} // namespace hulvane
