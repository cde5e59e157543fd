/*
 * Shows HTML help in a floating dock window whose text browser loads the start page, a topic page
 * from the same folder, or a built-in text. The constructor wires the toolbar to the browser and
 * ends with Home(), so a new window has content at once. Topic numbers become file names through
 * HelpTopicPage, and ShowTopic falls back to Home() when it finds no such file. One static guarded
 * pointer tracks the shared window between calls.
 */
#include "app/ui/HelpForm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "controls/ui/ZtDockPanel.h"
#include "foundation/ZtWinTools.h"

namespace hulvane {

namespace {

// QPointer turns null by itself when the form is destroyed, so closing the window cannot leave a
// dangling pointer here.
QPointer<THelpForm>& HelpFormPointer() {
  static QPointer<THelpForm> Form;
  return Form;
}

} // namespace

const char* const BuiltInHelpPage =
    "<html><body><h2>Hulvane Help</h2>"
    "<p>The help pages are not installed. They are read from the folder <b>help</b> beside the program, "
    "starting with <b>index.htm</b>.</p>"
    "</body></html>";

std::string HelpTopicPage(int AContext) {
  // The bulb's dimensions on the WiroHULL panel: a length and a breadth share a topic.
  static const struct {
    int Context;
    const char* Page;
  } Topics[] = {
      {1020, "bulb_length_and_tail_beam.htm"}, {1030, "bulb_tail_length_and_beam.htm"},
      {1040, "bulb_point_height.htm"},         {1050, "bulb_tail_height.htm"},
      {1060, "bulb_bar_width.htm"},            {1070, "bulb_separation.htm"},
      {1080, "bulb_soft_nose.htm"},
  };
  // Context 1050 gives "bulb_tail_height.htm"; 1055 matches no row and falls through to the empty
  // string.
  for (const auto& T : Topics)
    if (T.Context == AContext) return T.Page;
  return {};
}

std::string DefaultHelpPage() { return ProgramFolder() + "help/index.htm"; }

THelpForm::THelpForm(const std::string& AHomePage, QWidget* AParent)
    : QDockWidget(AParent), FHomePage(AHomePage.empty() ? DefaultHelpPage() : AHomePage) {
  setObjectName("HelpForm");
  setWindowTitle("Help");
  // Closing destroys the window and its browsing history; the next GetHelpForm call builds a new
  // one.
  setAttribute(Qt::WA_DeleteOnClose);
  setFloating(true);
  auto* Panel = new TZtDockPanel(this);
  auto* Layout = new QVBoxLayout(Panel);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  auto* Bar = new QToolBar(Panel);
  Bar->setObjectName("ToolBar1");
  Bar->setIconSize(QSize(32, 32));
  Bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  FBrowser = new QTextBrowser(Panel);
  FBrowser->setObjectName("WebBrowser1");
  // Web links open in the desktop's browser, while links between local help pages stay in this
  // window.
  FBrowser->setOpenExternalLinks(true);
  Layout->addWidget(Bar);
  Layout->addWidget(FBrowser, 1);
  auto Make = [this, Bar](const char* AName, const char* ACaption, QStyle::StandardPixmap AGlyph) {
    auto* A = new QAction(style()->standardIcon(AGlyph), ACaption, this);
    A->setObjectName(AName);
    Bar->addAction(A);
    return A;
  };
  FBack = Make("BrowseBackAction", "Back", QStyle::SP_ArrowBack);
  FForward = Make("BrowseForwardAction", "Forwards", QStyle::SP_ArrowForward);
  Bar->addSeparator();
  FHome = Make("BrowseHomeAction", "Home", QStyle::SP_DirHomeIcon);
  FPrint = Make("PrintAction", "Print", QStyle::SP_FileDialogDetailedView);
  // A new browser has no history, so both start disabled; the availability signals connected below
  // switch them from then on.
  FBack->setEnabled(false);
  FForward->setEnabled(false);
  connect(FBack, &QAction::triggered, FBrowser, &QTextBrowser::backward);
  connect(FForward, &QAction::triggered, FBrowser, &QTextBrowser::forward);
  connect(FHome, &QAction::triggered, this, [this] { Home(); });
  connect(FPrint, &QAction::triggered, this, [this] {
    QPrinter Printer;
    QPrintDialog Dialog(&Printer, this);
    if (Dialog.exec() == QDialog::Accepted) FBrowser->print(&Printer);
  });
  connect(FBrowser, &QTextBrowser::backwardAvailable, FBack, &QAction::setEnabled);
  connect(FBrowser, &QTextBrowser::forwardAvailable, FForward, &QAction::setEnabled);
  resize(377, 912);
  Home();
}

// The file is looked up at each call, so help pages installed while the window is open are found
// the next time.
void THelpForm::Home() {
  const QString Page = QString::fromStdString(FHomePage);
  if (QFileInfo(Page).isFile()) {
    FBrowser->setSource(QUrl::fromLocalFile(Page));
    return;
  }
  // Without the help files the window still says where they belong; this is no navigation.
  FBrowser->setHtml(BuiltInHelpPage);
}

bool THelpForm::ShowTopic(int AContext) {
  const std::string Page = HelpTopicPage(AContext);
  // With the start page "help/index.htm", context 1040 becomes "help/bulb_point_height.htm". An
  // unknown context gives an empty name, which the test below rejects before the file lookup.
  const QString File = QFileInfo(QString::fromStdString(FHomePage)).dir().filePath(QString::fromStdString(Page));
  if (Page.empty() || !QFileInfo(File).isFile()) {
    Home();
    return false;
  }
  FBrowser->setSource(QUrl::fromLocalFile(File));
  return true;
}

THelpForm* GetHelpForm() {
  QPointer<THelpForm>& Form = HelpFormPointer();
  if (Form.isNull()) Form = new THelpForm;
  return Form.data();
}

// Null while no window exists; unlike GetHelpForm, this creates none.
THelpForm* HelpFormInstance() { return HelpFormPointer().data(); }

void SetBrowserEmulation() {}

} // namespace hulvane
