// The picture editor's window and the picture conversion window on a screen, driven by clicks and
// keys, with the Qt dialogs answered as a user would.
#include "images/ui/ImageEditorForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAbstractButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "controls/ui/Fileman.h"
#include "controls/ui/ZtImageView.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtToolbar.h"
#include "foundation/ui/QtPlatformServices.h"
#include "images/PictureFiles.h"
#include "images/ui/BatchImageConversion.h"
#include "images/ui/ImageEditorFrames.h"
#include "pointcloud/TempFiles.h"
#include "support/FileDialogTyping.h"
#include "support/WidgetScreens.h"

namespace image_editor_form_test {

using namespace hulvane;
using namespace hulvane::images;
using namespace hulvane::testing;
namespace fs = std::filesystem;

// Answers the modal windows that open, in order, each once; a window with no answer left is
// cancelled with Escape. Records the message boxes' texts.
class TAnswers : public QObject {
public:
  using TAnswer = std::function<void(QWidget&)>;
  TAnswers() {
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Poll(); });
    FTimer.start(40);
  }
  void Then(TAnswer A) { FAnswers.push_back(std::move(A)); }
  bool AllUsed() const { return FAnswers.empty(); }
  std::vector<std::string> Messages;

private:
  void Poll() {
    QWidget* Modal = QApplication::activeModalWidget();
    if (Modal == nullptr || !Modal->isVisible()) return;
    if (Modal == FLast.data()) {
      // A file dialog still reading its folder may have missed the answer: it is given again.
      if (FSince.elapsed() > 1500 && FRetries < 3 && FLastAnswer) {
        ++FRetries;
        FSince.start();
        FLastAnswer(*Modal);
      }
      return;
    }
    FLast = Modal;
    FSince.start();
    FRetries = 0;
    if (auto* Box = qobject_cast<QMessageBox*>(Modal)) Messages.push_back(Box->text().toStdString());
    QPointer<QWidget> Target(Modal);
    TAnswer A = FAnswers.empty() ? TAnswer([](QWidget& W) { QTest::keyClick(&W, Qt::Key_Escape); }) : FAnswers.front();
    if (!FAnswers.empty()) FAnswers.pop_front();
    FLastAnswer = A;
    QTimer::singleShot(100, this, [Target, A] {
      if (!Target.isNull() && Target->isVisible()) A(*Target);
    });
  }
  QElapsedTimer FSince;
  int FRetries = 0;
  TAnswer FLastAnswer;
  QTimer FTimer;
  std::deque<TAnswer> FAnswers;
  QPointer<QWidget> FLast;
};

// Enters a path or names into a file dialog's name box and presses Return.
TAnswers::TAnswer TypeInto(const std::string& AText, TNameEntry AEntry = TNameEntry::Pasted) {
  return [AText, AEntry](QWidget& ADialog) {
    if (!EnterFileName(ADialog, AText, AEntry)) QTest::keyClick(&ADialog, Qt::Key_Escape);
  };
}

// The file dialog goes to the folder typed into it, and then takes the names typed.
TAnswers::TAnswer ChooseIn(const fs::path& AFolder, const std::string& ANames) {
  return [AFolder, ANames](QWidget& ADialog) {
    TypeInto(AFolder.string())(ADialog);
    QTest::qWait(150);
    if (ADialog.isVisible()) TypeInto(ANames, TNameEntry::Typed)(ADialog);
  };
}

TAnswers::TAnswer PressBoxButton(const QString& ACaption) {
  return [ACaption](QWidget& W) {
    QAbstractButton* Found = nullptr;
    for (QAbstractButton* B : W.findChildren<QAbstractButton*>())
      if (B->text().remove('&') == ACaption) Found = B;
    ASSERT_NE(Found, nullptr) << ACaption.toStdString();
    QTest::mouseClick(Found, Qt::LeftButton);
  };
}

// The Qt services with Qt's own dialogs, a scratch folder, and the scratch files of the undo
// steps.
struct TScene {
  TTempFileManagerScope Scope;
  TQtPlatformServices Services;
  fs::path Folder = fs::temp_directory_path() / ("hulvane_editor_form_" + std::to_string(::getpid()));
  TScene() {
    Services.SetUseNativeDialogs(false);
    SetPlatformServices(&Services);
    RegisterImageEditorFrames();
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  ~TScene() {
    SetPlatformServices(nullptr);
    std::error_code Ignored;
    fs::remove_all(Folder, Ignored);
  }
};

// 40 x 30: pale blue paper with a dark red block.
TBitmap Paper() {
  TBitmap B(40, 30);
  B.Fill(RGBColor(200, 220, 240));
  for (int Y = 10; Y < 20; ++Y)
    for (int X = 10; X < 25; ++X) B.SetPixelColor(X, Y, RGBColor(120, 40, 20));
  return B;
}

void Click(TImageEditorForm& F, const char* ACaption) {
  QAction* A = F.Action(ACaption);
  ASSERT_NE(A, nullptr) << ACaption;
  F.UpdateActions();
  ASSERT_TRUE(A->isEnabled()) << ACaption;
  QWidget* Button = F.ActionButton(ACaption);
  ASSERT_NE(Button, nullptr) << ACaption;
  // A split button's own part, above its drop-down.
  QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(Button->width() / 2, 12));
  QTest::qWait(60);
}

// A click on a tab of the strip, the pointer moving there first.
void ClickTab(TZtPageControl& AControl, int AIndex, bool ACloseButton = false) {
  const TRect R = ACloseButton ? AControl.Tabs().GetTab(AIndex)->CloseButtonRect : AControl.Tabs().GetTab(AIndex)->Rect;
  const QPoint P((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  QMouseEvent Move(QEvent::MouseMove, QPointF(P), AControl.mapToGlobal(QPointF(P)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&AControl, &Move);
  QTest::mouseClick(&AControl, Qt::LeftButton, {}, P);
  QTest::qWait(100);
}

std::vector<uint8_t> Head(const fs::path& P, size_t N) {
  std::ifstream In(P, std::ios::binary);
  std::vector<uint8_t> B(N);
  In.read(reinterpret_cast<char*>(B.data()), std::streamsize(N));
  B.resize(size_t(In.gcount()));
  return B;
}

// Opens a file through "Open..." and its dialog.
void OpenThroughDialog(TImageEditorForm& F, TAnswers& Answers, const fs::path& AFile) {
  Answers.Then(TypeInto(AFile.string()));
  Click(F, "&Open...");
  QTest::qWait(100);
}

// The ribbon's groups and their buttons, in order, with the kind each is designed as.
struct TRibbonButton {
  const char* Caption;
  TZtToolbarButtonType Type;
};
const std::vector<std::pair<std::string, std::vector<TRibbonButton>>>& RibbonGroups() {
  static const std::vector<std::pair<std::string, std::vector<TRibbonButton>>> Groups{
      {"File",
       {{"&Open...", tbLargeSplitDropDown},
        {"&Save", tbLargeSplitDropDown},
        {"Create Image Plane", tbLargeButton},
        {"Image File Conversion...", tbLargeButton},
        {"New Tab From Selection", tbLargeButton}}},
      {"Selection",
       {{"Select", tbLargeButton},
        {"Crop", tbLargeButton},
        {"Undo", tbMediumButton},
        {"Redo", tbMediumButton},
        {"Delete Guides", tbLargeButton}}},
      {"Reorientation",
       {{"Rotate 90 Left", tbMediumButton},
        {"Flip Horizontal", tbMediumButton},
        {"Rotate 90 Right", tbMediumButton},
        {"Flip Vertical", tbMediumButton},
        {"Free Rotate", tbLargeButton},
        {"Straighten Image", tbLargeButton}}},
      {"Process Colour",
       {{"Invert Image", tbLargeButton},
        {"Greyscale Image", tbLargeButton},
        {"Threshold Image", tbLargeButton},
        {"Despeckle Image", tbLargeButton},
        {"Thin Image", tbLargeButton},
        {"Brightness / Contrast", tbLargeButton}}}};
  return Groups;
}

// The groups standing on the ribbon, left to right.
std::vector<TZtToolbarGroup*> GroupsOf(TZtToolbar& ARibbon) {
  std::vector<TZtToolbarGroup*> Groups;
  for (QObject* Child : ARibbon.children())
    if (auto* G = dynamic_cast<TZtToolbarGroup*>(Child)) Groups.push_back(G);
  std::sort(Groups.begin(), Groups.end(), [](QWidget* A, QWidget* B) { return A->x() < B->x(); });
  return Groups;
}

// Every button of the ribbon shows, whole, inside the ribbon and the window, and none covers
// another.
void ExpectEveryButtonShows(TImageEditorForm& F) {
  TZtToolbar* Ribbon = F.Ribbon();
  std::vector<std::pair<std::string, QRect>> Seen;
  for (const auto& [Group, Buttons] : RibbonGroups())
    for (const TRibbonButton& B : Buttons) {
      TZtToolbarButton* Button = F.ActionButton(B.Caption);
      ASSERT_NE(Button, nullptr) << B.Caption;
      EXPECT_TRUE(Button->isVisible()) << B.Caption;
      const QRect R(Button->mapTo(Ribbon, QPoint(0, 0)), Button->size());
      EXPECT_TRUE(Ribbon->rect().contains(R)) << B.Caption << " at " << R.x() << "," << R.y() << " " << R.width()
                                               << "x" << R.height() << " on a ribbon " << Ribbon->width() << " wide";
      EXPECT_GT(R.width(), 10) << B.Caption;
      for (const auto& [Other, OtherRect] : Seen) EXPECT_FALSE(R.intersects(OtherRect)) << B.Caption << " over " << Other;
      Seen.emplace_back(B.Caption, R);
    }
  EXPECT_LE(Ribbon->mapTo(&F, QPoint(Ribbon->width(), 0)).x(), F.width());
}

TEST(ImageEditorForm, OpenedEmptyItHasNoTabAndItsRibbonOfCaptionedGroups) {
  TScene S;
  TImageEditorForm F(nullptr);
  ShowWidget(F, QSize(1090, 655));
  EXPECT_EQ(F.windowTitle(), "Image Editor");
  EXPECT_EQ(F.PageControl()->PageCount(), 0);
  ASSERT_NE(F.StatusBar(), nullptr);
  F.UpdateActions();
  ASSERT_NE(F.Ribbon(), nullptr);
  // Four captioned groups, their buttons in order and of their kinds.
  const std::vector<TZtToolbarGroup*> Groups = GroupsOf(*F.Ribbon());
  ASSERT_EQ(Groups.size(), RibbonGroups().size());
  for (size_t g = 0; g < Groups.size(); ++g) {
    const auto& [Caption, Buttons] = RibbonGroups()[g];
    EXPECT_EQ(Groups[g]->Caption(), Caption);
    std::vector<TZtToolbarButton*> Inside;
    for (QObject* Child : Groups[g]->children())
      if (auto* B = dynamic_cast<TZtToolbarButton*>(Child)) Inside.push_back(B);
    std::sort(Inside.begin(), Inside.end(), [](QWidget* A, QWidget* B) {
      return A->x() != B->x() ? A->x() < B->x() : A->y() < B->y();
    });
    ASSERT_EQ(Inside.size(), Buttons.size()) << Caption;
    for (size_t b = 0; b < Buttons.size(); ++b) {
      EXPECT_EQ(Inside[b], F.ActionButton(Buttons[b].Caption)) << Buttons[b].Caption;
      EXPECT_EQ(Inside[b]->ButtonType(), Buttons[b].Type) << Buttons[b].Caption;
      QString Shown = F.Action(Buttons[b].Caption)->text();
      EXPECT_EQ(Inside[b]->Caption(), Shown.remove('&').toStdString());
      const std::string C = Buttons[b].Caption;
      EXPECT_EQ(F.Action(C)->isEnabled(), C == "&Open..." || C == "Image File Conversion...") << C;
    }
  }
  ExpectEveryButtonShows(F);
  // The Open button drops down "Open..." and the place of the recent files; the Save button
  // "Save" and "Save As...".
  ASSERT_NE(F.OpenMenu(), nullptr);
  EXPECT_EQ(F.ActionButton("&Open...")->DropDownMenu(), F.OpenMenu());
  EXPECT_EQ(F.OpenMenu()->actions().front()->text(), "&Open...");
  ASSERT_NE(F.SaveMenu(), nullptr);
  EXPECT_EQ(F.ActionButton("&Save")->DropDownMenu(), F.SaveMenu());
  ASSERT_EQ(F.SaveMenu()->actions().size(), 2);
  EXPECT_EQ(F.SaveMenu()->actions()[1], F.Action("Save &As..."));
  TZtToolbarButton* Open = F.ActionButton("&Open...");
  QTest::mouseClick(Open, Qt::LeftButton, {}, QPoint(Open->width() / 2, Open->height() - 8));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == F.OpenMenu(); }, 3000));
  SaveScreen(F.grab().toImage(), "image_editor_form_empty");
  F.OpenMenu()->close();

  // Wide enough, every button has its designed kind; narrowed, the ribbon shrinks its groups
  // from the right and every button stays in view.
  F.resize(1300, 655);
  QTest::qWait(200);
  for (const auto& [Group, Buttons] : RibbonGroups())
    for (const TRibbonButton& B : Buttons) EXPECT_EQ(F.ActionButton(B.Caption)->SizedButtonType(), B.Type) << B.Caption;
  ExpectEveryButtonShows(F);
  F.resize(640, 655);
  QTest::qWait(200);
  ASSERT_LE(F.Ribbon()->width(), 640);
  EXPECT_NE(F.ActionButton("Brightness / Contrast")->SizedButtonType(), tbLargeButton);
  ExpectEveryButtonShows(F);
  SaveScreen(F.grab().toImage(), "image_editor_form_narrow");
}

TEST(ImageEditorForm, SavingWritesTheFormatOfTheNameAndAFailedOpenLeavesNoTab) {
  TScene S;
  SavePictureFile((S.Folder / "paper.png").string(), Paper());
  SavePictureFile((S.Folder / "paper.jpg").string(), Paper());
  std::ofstream(S.Folder / "broken.png", std::ios::binary) << "not a picture";
  TAnswers Answers;
  TImageEditorForm F(nullptr);
  ShowWidget(F, QSize(1090, 655));

  // A file that cannot be read: the error is shown and no empty page stays.
  Answers.Then(ChooseIn(S.Folder, "broken.png"));
  Answers.Then(PressBoxButton("OK"));
  Click(F, "&Open...");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 8000));
  ASSERT_EQ(Answers.Messages.size(), 1u);
  EXPECT_NE(Answers.Messages[0].find("broken.png"), std::string::npos) << Answers.Messages[0];
  EXPECT_EQ(F.PageControl()->PageCount(), 0);
  EXPECT_EQ(F.windowTitle(), "Image Editor");

  for (const char* Name : {"paper.png", "paper.jpg"}) {
    SCOPED_TRACE(Name);
    OpenThroughDialog(F, Answers, S.Folder / Name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F.ActiveTab() != nullptr && F.ActiveTab()->Caption() == Name; }, 8000));
    EXPECT_EQ(F.windowTitle().toStdString(), std::string("Image Editor - ") + Name);
    Click(F, "Invert Image");
    EXPECT_EQ(F.ActiveTab()->Caption(), std::string("*") + Name);
    Click(F, "&Save");
    EXPECT_FALSE(F.ActiveTab()->Modified());
  }
  // Each file holds its own format, with the inverted picture.
  const std::vector<uint8_t> Png = Head(S.Folder / "paper.png", 8);
  EXPECT_EQ(Png, (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
  const std::vector<uint8_t> Jpeg = Head(S.Folder / "paper.jpg", 3);
  EXPECT_EQ(Jpeg, (std::vector<uint8_t>{0xFF, 0xD8, 0xFF}));
  TBitmap Back;
  LoadPictureFile((S.Folder / "paper.png").string(), Back);
  EXPECT_EQ(Back.PixelColor(2, 2), RGBColor(55, 35, 15));
  EXPECT_EQ(Back.PixelColor(12, 12), RGBColor(135, 215, 235));
  LoadPictureFile((S.Folder / "paper.jpg").string(), Back);
  EXPECT_NEAR(RedOf(Back.PixelColor(2, 2)), 55, 6);
  EXPECT_NEAR(BlueOf(Back.PixelColor(12, 12)), 235, 6);
  EXPECT_EQ(F.PageControl()->PageCount(), 2);
}

TEST(ImageEditorForm, AToolFrameGoesOnlyAfterItsOwnClickAndFollowsItsTab) {
  TScene S;
  SavePictureFile((S.Folder / "one.png").string(), Paper());
  TBitmap Grey(30, 20, TPixelFormat::pf8bit);
  for (int Y = 0; Y < 20; ++Y)
    for (int X = 0; X < 30; ++X) Grey.SetPixelColor(X, Y, X < 15 ? RGBColor(0, 0, 0) : RGBColor(255, 255, 255));
  SavePictureFile((S.Folder / "two.png").string(), Grey);
  TAnswers Answers;
  TImageEditorForm F(nullptr);
  ShowWidget(F, QSize(1090, 655));
  OpenThroughDialog(F, Answers, S.Folder / "one.png");
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.PageControl()->PageCount() == 1; }, 8000));
  TImageTabFrame* One = F.ActiveTab();
  One->Viewer()->SetZoom(4);
  Click(F, "Crop");
  auto* Crop = dynamic_cast<TZtCropFrame*>(F.EditFrame());
  ASSERT_NE(Crop, nullptr);
  // The rectangle typed into the frame: the far edges first, so that it is never turned over.
  const std::pair<int, int> Edges[4] = {{2, 30}, {3, 25}, {0, 5}, {1, 4}};
  for (const auto& [Edge, Value] : Edges) {
    QWidget* Box = Crop->Edges[size_t(Edge)]->Editor();
    QTest::mouseClick(Box, Qt::LeftButton);
    QTest::keyClick(Box, Qt::Key_Home);
    QTest::keyClick(Box, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(Box, QString::number(Value));
    QTest::keyClick(Box, Qt::Key_Return);
  }
  auto* CropTool = dynamic_cast<TBitmapCrop*>(One->Operation());
  ASSERT_NE(CropTool, nullptr);
  EXPECT_EQ(CropTool->Rect(), (TRect{5, 4, 30, 25}));

  // A second tab: the crop frame leaves with the first tab.
  OpenThroughDialog(F, Answers, S.Folder / "two.png");
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.PageControl()->PageCount() == 2; }, 8000));
  TImageTabFrame* Two = F.ActiveTab();
  ASSERT_NE(Two, One);
  EXPECT_EQ(F.EditFrame(), nullptr);
  // A black-and-white grey picture: greyscale and threshold have nothing to do.
  F.UpdateActions();
  EXPECT_FALSE(F.Action("Greyscale Image")->isEnabled());
  EXPECT_FALSE(F.Action("Threshold Image")->isEnabled());
  EXPECT_TRUE(F.Action("Despeckle Image")->isEnabled());
  Click(F, "Brightness / Contrast");
  auto* Bright = dynamic_cast<TZtBrightContrastFrame*>(F.EditFrame());
  ASSERT_NE(Bright, nullptr);
  SaveScreen(ShowWidget(F, QSize(1090, 655)), "image_editor_form_two_tabs");

  // Back to the first tab: its crop frame comes back with the rectangle.
  ClickTab(*F.PageControl(), 0);
  ASSERT_EQ(F.ActiveTab(), One);
  Crop = dynamic_cast<TZtCropFrame*>(F.EditFrame());
  ASSERT_NE(Crop, nullptr);
  EXPECT_EQ(Crop->Edges[0]->ValueI(), 5);
  EXPECT_EQ(Crop->Edges[3]->ValueI(), 25);
  SaveScreen(ShowWidget(F, QSize(1090, 655)), "image_editor_form_crop_frame");

  // Apply: the frame is gone from the panel once the click has returned, and freed only later.
  QPointer<QWidget> Frame(Crop);
  QTest::mouseClick(Crop->ApplyButton, Qt::LeftButton);
  EXPECT_EQ(F.EditFrame(), nullptr);
  ASSERT_FALSE(Frame.isNull());
  EXPECT_FALSE(Frame->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Frame.isNull());
  F.UpdateActions();
  EXPECT_TRUE(F.Action("Undo")->isEnabled());
  EXPECT_EQ(One->Editor().Width(), 25);
  EXPECT_EQ(One->Editor().Height(), 21);

  // Closing with the tab's close button: Cancel keeps the unsaved tab, No lets it go unsaved.
  Answers.Then(PressBoxButton("Cancel"));
  ClickTab(*F.PageControl(), 0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 8000));
  QTest::qWait(100);
  EXPECT_EQ(F.PageControl()->PageCount(), 2);
  Answers.Then(PressBoxButton("No"));
  ClickTab(*F.PageControl(), 0, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return F.PageControl()->PageCount() == 1; }, 8000));
  TBitmap Kept;
  LoadPictureFile((S.Folder / "one.png").string(), Kept);
  EXPECT_EQ(Kept.Width(), 40); // not saved
  ASSERT_GE(Answers.Messages.size(), 2u);
  EXPECT_NE(Answers.Messages.back().find(" is unsaved, Save?"), std::string::npos) << Answers.Messages.back();
}

// --- the conversion window ------------------------------------------------------------------

int BmpBits(const fs::path& P) {
  const std::vector<uint8_t> B = Head(P, 30);
  return B.size() < 30 ? -1 : B[28] | B[29] << 8;
}

TEST(BatchImageConversionWindow, FilesPickedAndConvertedIntoTheChosenFolder) {
  TScene S;
  const fs::path In = S.Folder / "in", Out = S.Folder / "out";
  fs::create_directories(In);
  fs::create_directories(Out);
  SavePictureFile((In / "a.jpg").string(), Paper());
  SavePictureFile((In / "b.png").string(), Paper());
  TAnswers Answers;
  TBatchImageConversion W;
  ShowWidget(W);
  EXPECT_EQ(W.windowTitle(), "Image File Conversion");
  EXPECT_EQ(W.Label2->text(), "...");
  EXPECT_FALSE(W.Button3->isEnabled());
  EXPECT_FALSE(W.Button5->isEnabled());
  ASSERT_EQ(W.ComboBox1->count(), 6);
  EXPECT_EQ(W.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(W.ComboBox1->itemText(0), "Windows Bitmap (*.bmp)");

  Answers.Then(ChooseIn(In, "\"a.jpg\" \"b.png\""));
  QTest::mouseClick(W.Button1, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return W.ListBox1->count() == 2; }, 8000));
  EXPECT_EQ(W.SourceFolder(), In.string() + "/");
  QStringList Names;
  for (int I = 0; I < W.ListBox1->count(); ++I) Names << W.ListBox1->item(I)->text();
  Names.sort();
  EXPECT_EQ(Names, (QStringList{"a.jpg", "b.png"}));
  EXPECT_FALSE(W.Button3->isEnabled());
  // A typed folder does not enable "Convert" by itself.
  QTest::mouseClick(W.Edit1, Qt::LeftButton);
  QTest::keyClicks(W.Edit1, QString::fromStdString(Out.string()));
  EXPECT_FALSE(W.Button3->isEnabled());
  // "Folder..." does.
  Answers.Then(TypeInto(Out.string()));
  QTest::mouseClick(W.Button2, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return W.Button3->isEnabled(); }, 8000));
  EXPECT_EQ(fs::path(W.Edit1->text().toStdString()), Out);
  SaveScreen(ShowWidget(W), "image_file_conversion");
  QTest::mouseClick(W.Button3, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Out / "a.bmp") && fs::exists(Out / "b.bmp"); }, 8000));
  EXPECT_EQ(BmpBits(Out / "a.bmp"), 24);
  EXPECT_EQ(BmpBits(Out / "b.bmp"), 24);
  TBitmap B;
  LoadPictureFile((Out / "b.bmp").string(), B);
  EXPECT_EQ(B.PixelColor(12, 12), RGBColor(120, 40, 20));

  // Deleting the items one by one: the last one gone disables "Convert".
  for (int Left = 2; Left > 0; --Left) {
    QTest::mouseClick(W.ListBox1->viewport(), Qt::LeftButton, {}, W.ListBox1->visualItemRect(W.ListBox1->item(0)).center());
    EXPECT_TRUE(W.Button5->isEnabled());
    QTest::mouseClick(W.Button5, Qt::LeftButton);
    EXPECT_EQ(W.ListBox1->count(), Left - 1);
    EXPECT_EQ(W.Button3->isEnabled(), Left - 1 > 0);
  }
  EXPECT_TRUE(Answers.AllUsed());
}

} // namespace image_editor_form_test
