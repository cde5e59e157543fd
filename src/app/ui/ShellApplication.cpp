#include "app/ui/ShellApplication.h"

#include <QApplication>
#include <QIcon>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

#include <algorithm>

#include <clocale>
#include <memory>

#include "app/ui/AnalysisWindows.h"
#include "app/HulvaneSettings.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/MainForm.h"
#include "app/ui/SplashForm.h"
#include "app/ui/Viewform.h"
#include "foundation/ApplicationSettings.h"
#include "foundation/PlatformServices.h"
#include "foundation/ZtWinTools.h"
#include "foundation/ui/QtPlatformServices.h"
#include "foundation/ui/ZtExceptionHandling.h"
#include "images/ui/QtPictureCodecs.h"
#include "model/GeometryClasses.h"

namespace hulvane {

namespace {

// The program's own icon in every window's title: a hull's section and waterline on blue.
QIcon ProgramIcon() {
  QIcon Icon;
  for (const int Size : {16, 32, 64}) {
    QPixmap Picture(Size, Size);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing);
    const double S = Size / 64.0;
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0x1F, 0x4E, 0x8C));
    Painter.drawRoundedRect(QRectF(2 * S, 2 * S, 60 * S, 60 * S), 10 * S, 10 * S);
    QPainterPath Hull;
    Hull.moveTo(10 * S, 24 * S);
    Hull.cubicTo(12 * S, 48 * S, 52 * S, 48 * S, 54 * S, 24 * S);
    Painter.setPen(QPen(Qt::white, std::max(1.5, 4 * S), Qt::SolidLine, Qt::RoundCap));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawPath(Hull);
    Painter.setPen(QPen(QColor(0x9C, 0xC8, 0xF0), std::max(1.0, 3 * S)));
    Painter.drawLine(QPointF(8 * S, 34 * S), QPointF(56 * S, 34 * S));
    Painter.end();
    Icon.addPixmap(Picture);
  }
  return Icon;
}

} // namespace

void ShowMainWindowAtStart(TMainForm& AMainForm, bool APlaced) {
  if (APlaced) {
    AMainForm.show();
    return;
  }
  // The first run fills the screen. Its normal size, should the user restore it, is nearly the
  // whole screen too, never the toolkit's small default.
  if (const QScreen* Screen = AMainForm.screen()) {
    const QRect Area = Screen->availableGeometry();
    const QSize Normal(Area.width() * 9 / 10, Area.height() * 9 / 10);
    AMainForm.setGeometry(QRect(Area.center() - QPoint(Normal.width() / 2, Normal.height() / 2), Normal));
  }
  AMainForm.showMaximized();
}

TViewform* OpenFirstDocument(TMainForm& AMainForm, const TStartPlan& APlan) {
  // The first document window fills the frame, whether it holds a file or is empty.
  TViewform* Form = nullptr;
  if (!APlan.Document.empty()) {
    try {
      Form = AMainForm.Load(APlan.Document);
    } catch (...) {
      // A file that cannot be read is reported; the program starts all the same.
      HandleCurrentException();
      Form = AMainForm.EditWindow();
    }
  } else if (APlan.EmptyDocument) {
    Form = AMainForm.New();
  }
  if (Form != nullptr)
    if (auto* Window = dynamic_cast<QMdiSubWindow*>(Form->parentWidget())) Window->showMaximized();
  return Form;
}

int RunInteractive(int& argc, char** argv, const TStartPlan& APlan) {
  TZtApplication Application(argc, argv);
  // Files are read and written with a full stop, whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  TQtPlatformServices Services;
  IPlatformServices* PreviousServices = &PlatformServices();
  SetPlatformServices(&Services);
  RegisterAllEntityFrames();
  RegisterAnalysisWindows();
  images::RegisterQtPictureCodecs();
  const QString Title = QString::fromStdString("Hulvane " + ProgramVersion());
  // The boxes take their caption from the name. A display name would be appended to every
  // window title by the platform, naming the program twice in the main window's.
  Application.setApplicationName(Title);
  Application.setWindowIcon(ProgramIcon());

  std::unique_ptr<TSplashForm> Splash;
  if (APlan.Splash) {
    Splash = std::make_unique<TSplashForm>();
    ShowSplashFor(*Splash, 1500);
  }
  int Code = 0;
  {
    TMainForm MainForm;
    MainForm.setWindowTitle(Title);
    if (Splash) {
      Splash->show();
      Splash->raise();
    }
    // The first run fills the screen; later runs stand where the last one left the window.
    const THulvaneSettings* Settings = HulvaneSettings();
    const bool Placed =
        Settings != nullptr &&
        TApplicationSettings(Settings->FileName()).ReadInteger("MainFormPosition", "FormSaveVersion", 0) > 0;
    ShowMainWindowAtStart(MainForm, Placed);
    Splash.reset();
    OpenFirstDocument(MainForm, APlan);
    GeometryClasses().List();
    Code = Application.exec();
  }
  SetPlatformServices(PreviousServices);
  return Code;
}

} // namespace hulvane
