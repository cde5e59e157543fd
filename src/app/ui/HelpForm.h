#pragma once
// The help tool window: the program's help pages, read from "help/index.htm" beside the program
// (a built-in page when the folder is missing), with back, forward, home and print buttons.
#include <QDockWidget>

#include <string>

class QAction;
class QTextBrowser;

namespace hulvane {

class THelpForm : public QDockWidget {
public:
  // AHomePage: the start page's file (empty: "help/index.htm" in the program's folder).
  explicit THelpForm(const std::string& AHomePage = {}, QWidget* AParent = nullptr);

  // Shows the start page (the built-in one when the file is missing).
  void Home();
  // Shows the page of a panel's help topic, from the start page's folder; a topic without a page
  // shows the start page. False when the page's file is missing (the start page is shown then).
  bool ShowTopic(int AContext);
  const std::string& HomePage() const { return FHomePage; }

  QTextBrowser* WebBrowser1() const { return FBrowser; }
  QAction* BrowseBackAction() const { return FBack; }
  QAction* BrowseForwardAction() const { return FForward; }
  QAction* BrowseHomeAction() const { return FHome; }
  QAction* PrintAction() const { return FPrint; }

private:
  std::string FHomePage;
  QTextBrowser* FBrowser;
  QAction* FBack;
  QAction* FForward;
  QAction* FHome;
  QAction* FPrint;
};

// The page shown when the help files are missing.
extern const char* const BuiltInHelpPage;

// The page of a help topic number, a file name in the help folder; empty for a number that has
// none.
std::string HelpTopicPage(int AContext);

// The start page beside the program: its folder, "help/index.htm".
std::string DefaultHelpPage();

// The one help window, made on first call; closing it frees it.
THelpForm* GetHelpForm();
THelpForm* HelpFormInstance();

// The pages are shown by the program's own browser, which needs no emulation setting: nothing
// to do (kept for the start-up that calls it).
void SetBrowserEmulation();

} // namespace hulvane
