#include "app/ui/BatchPictures.h"

#include <QGuiApplication>

#include "app/BatchViewPicture.h"
#include "exchange/cad/ui/ViewPictures.h"
#include "exchange/ship/ParseFileInterfaces.h"
#include "images/ui/QtPictureCodecs.h"
#include "model/document/GeometryInterface.h"
#include "view3d/OffscreenView.h"

namespace hulvane {

namespace {

// Text on a vector picture needs Qt's font database, which needs an application object: one is
// made on the offscreen platform (a batch run never reaches a display) for the first picture and
// kept to the end of the run.
void EnsureApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int Argc = 1;
  static char Name[] = "hulvane";
  static char* Argv[] = {Name, nullptr};
  static QGuiApplication* Application = new QGuiApplication(Argc, Argv);
  (void)Application;
}

} // namespace

void ExportBatchViewVectorPicture(const std::string& AFileName, TGeometryInterface& AGeometry, int AWidth,
                                  int AHeight) {
  const std::unique_ptr<TOffscreenView> View = MakeBatchView(AGeometry, AWidth, AHeight, "ExportWindowsMetafile");
  EnsureApplication();
  WriteViewVectorPicture(AFileName, *View, AGeometry.FileName());
}

void PrepareBatchPictures() {
  images::RegisterQtPictureCodecs();
  RegisterFileInterfaceEntry("ExportWindowsMetafile", [](const TFileInterfaceCall& C) {
    ExportBatchViewVectorPicture(C.FileName, C.Document, C.HasSize ? C.Width : BatchViewWidth,
                                 C.HasSize ? C.Height : BatchViewHeight);
  });
}

} // namespace hulvane
