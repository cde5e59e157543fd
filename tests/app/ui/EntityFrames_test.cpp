#include "app/EntityRegistration.h"
#include "app/ui/EntityFrameRegistration.h"
#include "app/ui/HelpForm.h"
#include "model/Geometry.h"
#include "model/GeometryClasses.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hulvane::testing {
namespace {

// The program installs every entity library's side panels when it starts with windows: each
// registered entity class gets its frame in the attributes window.
TEST(EntityFrames, EveryRegisteredEntityClassHasItsSidePanel) {
  RegisterAllEntityClasses();
  RegisterAllEntityFrames();
  QWidget Parent;
  std::vector<std::string> WithoutFrame;
  for (int I = 0; I < GeometryClasses().Count(); ++I) {
    const TGeometryClass Class = GeometryClasses().GetClass(I);
    std::unique_ptr<TGeometry> Entity = Class->Create();
    if (!Entity) continue;
    IGeometryEditFrame* Frame = Entity->EditFrame(&Parent);
    if (Frame == nullptr) WithoutFrame.push_back(Class->ClassName());
  }
  EXPECT_EQ(WithoutFrame, std::vector<std::string>{});
}

// Every help topic a panel's "?" button can ask for has its page among the help pages installed
// beside the program (here beside the test), so that no button opens the "not installed" page.
TEST(EntityFrames, EveryHelpButtonsTopicHasItsPage) {
  RegisterAllEntityClasses();
  RegisterAllEntityFrames();
  QWidget Parent;
  std::map<int, std::string> Topics; // topic: the first class whose panel asks for it
  for (int I = 0; I < GeometryClasses().Count(); ++I) {
    const TGeometryClass Class = GeometryClasses().GetClass(I);
    std::unique_ptr<TGeometry> Entity = Class->Create();
    if (!Entity) continue;
    auto* Frame = dynamic_cast<QWidget*>(Entity->EditFrame(&Parent));
    if (Frame == nullptr) continue;
    for (QAbstractButton* Button : Frame->findChildren<QAbstractButton*>()) {
      const QVariant Topic = Button->property("helpTopic");
      if (Topic.isValid()) Topics.emplace(Topic.toInt(), Class->ClassName());
    }
  }
  // The WiroHULL panel's bulb dimensions ask for seven topics.
  for (int Topic : {1020, 1030, 1040, 1050, 1060, 1070, 1080}) EXPECT_TRUE(Topics.count(Topic)) << Topic;
  THelpForm Help;
  ASSERT_TRUE(QFileInfo(QString::fromStdString(Help.HomePage())).isFile())
      << Help.HomePage() << " is installed beside the program";
  for (const auto& [Topic, ClassName] : Topics) {
    const std::string Page = HelpTopicPage(Topic);
    EXPECT_FALSE(Page.empty()) << "topic " << Topic << " of " << ClassName << " has a page";
    EXPECT_TRUE(Help.ShowTopic(Topic)) << "topic " << Topic << " of " << ClassName;
    EXPECT_EQ(QFileInfo(Help.WebBrowser1()->source().toLocalFile()).fileName().toStdString(), Page);
    EXPECT_FALSE(Help.WebBrowser1()->toPlainText().contains("not installed")) << Topic;
    EXPECT_FALSE(Help.WebBrowser1()->documentTitle().isEmpty()) << Page << " has a title";
  }
  // Every link between the pages leads to a page that is there.
  const QDir Folder = QFileInfo(QString::fromStdString(Help.HomePage())).dir();
  const QRegularExpression Link(R"(href="([^"#]+))");
  for (const QString& Name : Folder.entryList({"*.htm"}, QDir::Files)) {
    QFile File(Folder.filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const QString Text = QString::fromUtf8(File.readAll());
    for (auto It = Link.globalMatch(Text); It.hasNext();) {
      const QString Target = It.next().captured(1);
      EXPECT_TRUE(Folder.exists(Target)) << Name.toStdString() << " links to " << Target.toStdString();
    }
  }
  // A topic no page answers shows the start page.
  EXPECT_FALSE(Help.ShowTopic(-1));
  EXPECT_EQ(QFileInfo(Help.WebBrowser1()->source().toLocalFile()).fileName().toStdString(), "index.htm");
}

} // namespace
} // namespace hulvane::testing
