// An image plane's "Edit Image..." from its menu in the Entities window opens the picture editor
// on the plane's picture; the crop tool's frame shows the dragged rectangle; closing the window
// unsaved leaves the plane as it was.
#include "app/ui/MainForm.h"
#include "app/ui/SelectionForm.h"
#include "app/ui/ShellDriving.h"
#include "app/ui/ShellJourney.h"
#include "app/ui/Viewform.h"
#include "controls/ui/ZtImageView.h"
#include "controls/ui/ZtSpin.h"
#include "controls/ui/ZtToolbar.h"
#include "images/planes/GImagePlane.h"
#include "images/PictureFiles.h"
#include "images/ui/BatchImageConversion.h"
#include "images/ui/ImageEditorForm.h"
#include "images/ui/ImageEditorFrames.h"
#include "model/document/GeometryInterface.h"
#include "support/WidgetScreens.h"
#include "view3d/ui/OpenGLViewWidget.h"

#include <QMenu>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QMouseEvent>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <unistd.h>

namespace hulvane::testing {
namespace image_editor_journey {

using images::TGeoImagePlane;
using images::TImageEditorForm;

// 120 x 60: a pale paper with a dark square in the middle.
images::TBitmap Drawing() {
  images::TBitmap B(120, 60);
  B.Fill(RGBColor(230, 230, 210));
  for (int Y = 20; Y < 40; ++Y)
    for (int X = 50; X < 70; ++X) B.SetPixelColor(X, Y, RGBColor(30, 30, 90));
  return B;
}

void ClickAction(TImageEditorForm& AForm, const char* ACaption) {
  QAction* A = AForm.Action(ACaption);
  ASSERT_NE(A, nullptr) << ACaption;
  AForm.UpdateActions();
  ASSERT_TRUE(A->isEnabled()) << ACaption << " is disabled";
  QWidget* Button = AForm.ActionButton(ACaption);
  ASSERT_NE(Button, nullptr) << ACaption;
  QTest::mouseClick(Button, Qt::LeftButton);
  QTest::qWait(80);
}

// A drag with the left button over the viewer, between two picture points.
void DragOnPicture(TZtImageView& AView, TPointF AFrom, TPointF ATo) {
  auto At = [&](TPointF P) {
    const TPoint S = AView.WorldToScreen(P);
    return QPoint(S.X, S.Y);
  };
  QWidget* Port = AView.viewport();
  QTest::mousePress(Port, Qt::LeftButton, {}, At(AFrom));
  for (double F : {0.5, 1.0}) {
    const QPoint P = At({AFrom.X + F * (ATo.X - AFrom.X), AFrom.Y + F * (ATo.Y - AFrom.Y)});
    QMouseEvent Move(QEvent::MouseMove, QPointF(P), Port->mapToGlobal(QPointF(P)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(Port, &Move);
  }
  QTest::mouseRelease(Port, Qt::LeftButton, {}, At(ATo));
  QTest::qWait(50);
}

// Entities window ▸ tree ▸ right click on the plane ▸ "Edit Image...".
void OpenEditorFromEntitiesMenu(TMainForm& Main, TGeoImagePlane& APlane) {
  QTreeWidget* Tree = ShowEntitiesTree();
  ASSERT_NE(Tree, nullptr);
  QTreeWidgetItem* Item = FindEntityItem(Tree, QString::fromStdString(APlane.GetName()));
  ASSERT_NE(Item, nullptr);
  const QPoint On = Tree->visualItemRect(Item).center();
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, On);
  QTest::qWait(150);
  ASSERT_TRUE(APlane.Selected());
  // The right button's click, and the menu request the window system makes of it.
  QTest::mouseClick(Tree->viewport(), Qt::RightButton, {}, On);
  QContextMenuEvent Menu(QContextMenuEvent::Mouse, On, Tree->viewport()->mapToGlobal(On));
  QApplication::sendEvent(Tree->viewport(), &Menu);
  QMenu* Popup = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return Popup != nullptr && Popup->isVisible();
      },
      3000))
      << "the Entities window's menu";
  QAction* EditImage = nullptr;
  for (QAction* A : Popup->actions())
    if (A->text().remove('&') == "Edit Image...") EditImage = A;
  ASSERT_NE(EditImage, nullptr);
  ASSERT_TRUE(EditImage->isEnabled());
  SaveScreen(Main.grab().toImage(), "image_editor_journey_00_menu");
  QTest::mouseClick(Popup, Qt::LeftButton, {}, Popup->actionGeometry(EditImage).center());
}

TEST(ImageEditorJourney, EditImageOpensThePlanesPictureAndTheCropFrameFollowsTheDrag) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_editor_journey");
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeoImagePlane* Plane = images::CreateFromImage(Drawing(), Form->Document(), "drawing");
    ASSERT_NE(Plane, nullptr);
    images::TImagePlaneRectangle& E = Plane->Image().Extents();
    const double L = E.Left(), T = E.Top(), R = E.Right(), B = E.Bottom();
    ASSERT_GT(R - L, 0);
    ASSERT_GT(T - B, 0);

    const TUndoStack& Undos = Form->Document().UndoManager()->UndoStack();
    const int UndosBefore = Undos.Count();

    // What happens in the editor, once it is open.
    bool Edited = false;
    Answers.Then([&](QWidget& ADialog) {
      auto* Editor = dynamic_cast<TImageEditorForm*>(&ADialog);
      ASSERT_NE(Editor, nullptr) << ADialog.metaObject()->className();
      ASSERT_EQ(Editor->PageControl()->PageCount(), 1);
      images::TImageTabFrame* Tab = Editor->ActiveTab();
      ASSERT_NE(Tab, nullptr);
      EXPECT_EQ(Tab->Caption(), "ImagePlane: drawing");
      EXPECT_EQ(Editor->windowTitle(), "Image Editor - ImagePlane: drawing");
      Editor->UpdateActions();
      EXPECT_FALSE(Editor->Action("Create Image Plane")->isEnabled());
      EXPECT_FALSE(Editor->Action("&Save")->isEnabled());
      EXPECT_FALSE(Editor->Action("Undo")->isEnabled());
      Tab->Viewer()->SetZoom(1);
      QTest::qWait(100);

      ClickAction(*Editor, "Crop");
      auto* Frame = dynamic_cast<images::TZtCropFrame*>(Editor->EditFrame());
      ASSERT_NE(Frame, nullptr) << "the crop frame in the panel";
      QTest::qWait(100);
      DragOnPicture(*Tab->Viewer(), {30, 15}, {90, 45});
      QTest::qWait(100);
      EXPECT_EQ(Frame->Edges[0]->Value(), 30);
      EXPECT_EQ(Frame->Edges[1]->Value(), 15);
      EXPECT_EQ(Frame->Edges[2]->Value(), 90);
      EXPECT_EQ(Frame->Edges[3]->Value(), 45);
      SaveScreen(Editor->grab().toImage(), "image_editor_journey_01_crop");

      Edited = true;
      Editor->close();
    });

    OpenEditorFromEntitiesMenu(Main, *Plane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edited && QApplication::activeModalWidget() == nullptr; }, 15000));
    QTest::qWait(100);

    // Closed without saving: the plane keeps its picture and extents, and no undo step was made.
    EXPECT_EQ(Undos.Count(), UndosBefore);
    EXPECT_EQ(E.Left(), L);
    EXPECT_EQ(E.Right(), R);
    EXPECT_EQ(E.Top(), T);
    EXPECT_EQ(E.Bottom(), B);
    ASSERT_NE(Plane->Image().Bitmap(), nullptr);
    EXPECT_EQ(Plane->Image().Bitmap()->Width(), 120);
    EXPECT_TRUE(Answers.AllUsed());
  }
}

// Crop applied and saved back: the plane shows the cropped picture over the part of its extents
// the crop kept, in one undo step that Ctrl+Z takes back.
TEST(ImageEditorJourney, ACropAppliedAndSavedShrinksThePlaneInOneUndoStep) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_editor_crop_journey");
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeoImagePlane* Plane = images::CreateFromImage(Drawing(), Form->Document(), "drawing");
    ASSERT_NE(Plane, nullptr);
    images::TImagePlaneRectangle& E = Plane->Image().Extents();
    const double L = E.Left(), T = E.Top(), R = E.Right(), B = E.Bottom();
    TGeometryInterface& Document = Form->Document();
    const int UndosBefore = Document.UndoManager()->UndoStack().Count();

    bool Edited = false;
    Answers.Then([&](QWidget& ADialog) {
      auto* Editor = dynamic_cast<TImageEditorForm*>(&ADialog);
      ASSERT_NE(Editor, nullptr);
      images::TImageTabFrame* Tab = Editor->ActiveTab();
      ASSERT_NE(Tab, nullptr);
      Tab->Viewer()->SetZoom(1);
      QTest::qWait(100);
      ClickAction(*Editor, "Crop");
      auto* Frame = dynamic_cast<images::TZtCropFrame*>(Editor->EditFrame());
      ASSERT_NE(Frame, nullptr);
      DragOnPicture(*Tab->Viewer(), {30, 15}, {90, 45});
      auto* Apply = Frame->findChild<QPushButton*>("ApplyButton");
      ASSERT_NE(Apply, nullptr);
      QTest::mouseClick(Apply, Qt::LeftButton);
      QTest::qWait(150);
      // The tool is done, its frame has gone, and the change can be undone in the editor.
      EXPECT_EQ(Editor->EditFrame(), nullptr);
      ASSERT_NE(Tab->Editor().Bitmap(), nullptr);
      EXPECT_EQ(Tab->Editor().Bitmap()->Width(), 60);
      EXPECT_EQ(Tab->Editor().Bitmap()->Height(), 30);
      Editor->UpdateActions();
      EXPECT_TRUE(Editor->Action("Undo")->isEnabled());
      SaveScreen(Editor->grab().toImage(), "image_editor_journey_02_cropped");
      ClickAction(*Editor, "&Save");
      Edited = true;
      Editor->close();
    });
    OpenEditorFromEntitiesMenu(Main, *Plane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edited && QApplication::activeModalWidget() == nullptr; }, 15000));
    QTest::qWait(100);

    // The kept columns 30..90 of 120 and rows 15..45 of 60, measured along the plane's extents.
    ASSERT_NE(Plane->Image().Bitmap(), nullptr);
    EXPECT_EQ(Plane->Image().Bitmap()->Width(), 60);
    EXPECT_EQ(Plane->Image().Bitmap()->Height(), 30);
    EXPECT_NEAR(E.Left(), L + 0.25 * (R - L), 1e-4 * (R - L));
    EXPECT_NEAR(E.Right(), L + 0.75 * (R - L), 1e-4 * (R - L));
    EXPECT_NEAR(E.Top(), T + 0.25 * (B - T), 1e-4 * (T - B));
    EXPECT_NEAR(E.Bottom(), T + 0.75 * (B - T), 1e-4 * (T - B));
    EXPECT_EQ(Document.UndoManager()->UndoStack().Count(), UndosBefore + 1);

    Main.Actions()->UpdateActions();
    PressKey(Main, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(150);
    Plane = dynamic_cast<TGeoImagePlane*>(Document.GetObjectByName("drawing"));
    ASSERT_NE(Plane, nullptr);
    ASSERT_NE(Plane->Image().Bitmap(), nullptr);
    EXPECT_EQ(Plane->Image().Bitmap()->Width(), 120);
    EXPECT_DOUBLE_EQ(Plane->Image().Extents().Left(), L);
    EXPECT_DOUBLE_EQ(Plane->Image().Extents().Bottom(), B);
    EXPECT_TRUE(Answers.AllUsed());
  }
}

// A preview tool on the user's road: "Threshold Image" from the editor's buttons, its track bar
// moved with the keys, Apply, Save back into the plane, and the plane's picture black exactly
// where the drawing's dark square is.
TEST(ImageEditorJourney, AThresholdMovedAppliedAndSavedMakesThePlanesPictureBlackAndWhite) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_editor_threshold_journey");
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    TGeoImagePlane* Plane = images::CreateFromImage(Drawing(), Form->Document(), "drawing");
    ASSERT_NE(Plane, nullptr);
    TGeometryInterface& Document = Form->Document();
    const int UndosBefore = Document.UndoManager()->UndoStack().Count();

    bool Edited = false;
    Answers.Then([&](QWidget& ADialog) {
      auto* Editor = dynamic_cast<TImageEditorForm*>(&ADialog);
      ASSERT_NE(Editor, nullptr);
      images::TImageTabFrame* Tab = Editor->ActiveTab();
      ASSERT_NE(Tab, nullptr);
      Tab->Viewer()->SetZoom(4);
      QTest::qWait(100);
      ClickAction(*Editor, "Threshold Image");
      auto* Frame = dynamic_cast<images::TZtThresholdFrame*>(Editor->EditFrame());
      ASSERT_NE(Frame, nullptr) << "the threshold frame in the panel";
      EXPECT_EQ(Frame->ThresholdBar->value(), 128);
      // The bar to 0 and four pages up: 100.
      QSlider* Bar = Frame->ThresholdBar;
      QTest::mouseClick(Bar, Qt::LeftButton, {}, QPoint(Bar->width() - 4, Bar->height() / 2));
      QTest::keyClick(Bar, Qt::Key_Home);
      for (int I = 0; I < 4; ++I) QTest::keyClick(Bar, Qt::Key_PageUp);
      EXPECT_EQ(Bar->value(), 100);
      auto* Tool = dynamic_cast<images::TBitmapThreshold*>(Tab->Operation());
      ASSERT_NE(Tool, nullptr);
      EXPECT_EQ(Tool->Threshold(), 100);
      QTest::qWait(100);
      const QImage Shot = Editor->grab().toImage();
      SaveScreen(Shot, "image_editor_journey_03_threshold");
      // The preview over the viewer: the paper white, the square black.
      auto OnScreenAt = [&](double X, double Y) {
        const TPoint P = Tab->Viewer()->WorldToScreen(TPointF{X, Y});
        return Tab->Viewer()->viewport()->mapTo(Editor, QPoint(P.X, P.Y));
      };
      EXPECT_TRUE(PixelNear(Shot, OnScreenAt(60.5, 30.5), Qt::black));
      EXPECT_TRUE(PixelNear(Shot, OnScreenAt(45.5, 30.5), Qt::white));
      QTest::mouseClick(Frame->ApplyButton, Qt::LeftButton);
      QTest::qWait(100);
      EXPECT_EQ(Editor->EditFrame(), nullptr);
      Editor->UpdateActions();
      EXPECT_TRUE(Editor->Action("Undo")->isEnabled());
      // Black and white now: nothing more to threshold.
      EXPECT_FALSE(Editor->Action("Threshold Image")->isEnabled());
      ClickAction(*Editor, "&Save");
      Edited = true;
      Editor->close();
    });
    OpenEditorFromEntitiesMenu(Main, *Plane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Edited && QApplication::activeModalWidget() == nullptr; }, 15000));
    QTest::qWait(100);

    // Every pixel by hand: the dark square (intensity far below 100) black, the pale paper white.
    const images::TBitmap* B = Plane->Image().Bitmap();
    ASSERT_NE(B, nullptr);
    ASSERT_EQ(B->Width(), 120);
    ASSERT_EQ(B->Height(), 60);
    int Wrong = 0;
    for (int Y = 0; Y < 60; ++Y)
      for (int X = 0; X < 120; ++X) {
        const bool Ink = X >= 50 && X < 70 && Y >= 20 && Y < 40;
        if (B->PixelColor(X, Y) != (Ink ? clBlack : clWhite)) ++Wrong;
      }
    EXPECT_EQ(Wrong, 0);
    EXPECT_EQ(Document.UndoManager()->UndoStack().Count(), UndosBefore + 1);
    SaveScreen(Main.grab().toImage(), "image_editor_journey_04_thresholded_plane");
    EXPECT_TRUE(Answers.AllUsed());
  }
}

// The editor opened empty from the ribbon's "Image Editor", and from it the picture conversion:
// two files picked in the file dialog, the output folder in the folder dialog, Convert.
TEST(ImageEditorJourney, TheEditorFromTheRibbonConvertsPickedPicturesToBitmaps) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_conversion_journey");
  namespace fs = std::filesystem;
  const fs::path In = fs::temp_directory_path() / ("hulvane_conversion_journey_" + std::to_string(::getpid())) / "in";
  const fs::path Out = In.parent_path() / "out";
  fs::remove_all(In.parent_path());
  fs::create_directories(In);
  fs::create_directories(Out);
  images::SavePictureFile((In / "a.jpg").string(), Drawing());
  images::SavePictureFile((In / "b.png").string(), Drawing());
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    bool Converted = false;
    // The editor: empty, and its conversion button.
    Answers.Then([&](QWidget& ADialog) {
      auto* Editor = dynamic_cast<TImageEditorForm*>(&ADialog);
      ASSERT_NE(Editor, nullptr) << ADialog.metaObject()->className();
      EXPECT_EQ(Editor->windowTitle(), "Image Editor");
      EXPECT_EQ(Editor->PageControl()->PageCount(), 0);
      SaveScreen(Editor->grab().toImage(), "image_editor_journey_05_empty");
      ClickAction(*Editor, "Image File Conversion...");
      Editor->close();
    });
    // The conversion window: files, folder, Convert, Close.
    Answers.Then([&](QWidget& ADialog) {
      auto* W = dynamic_cast<images::TBatchImageConversion*>(&ADialog);
      ASSERT_NE(W, nullptr) << ADialog.metaObject()->className();
      EXPECT_FALSE(W->Button3->isEnabled());
      QTest::mouseClick(W->Button1, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return W->ListBox1->count() == 2; }, 10000));
      QTest::mouseClick(W->Button2, Qt::LeftButton);
      ASSERT_TRUE(QTest::qWaitFor([&] { return W->Button3->isEnabled(); }, 10000));
      SaveScreen(W->grab().toImage(), "image_editor_journey_06_conversion");
      QTest::mouseClick(W->Button3, Qt::LeftButton);
      Converted = QTest::qWaitFor([&] { return fs::exists(Out / "a.bmp") && fs::exists(Out / "b.bmp"); }, 10000);
      QTest::mouseClick(W->Button4, Qt::LeftButton);
    });
    // The picture dialog: to the folder, then both names.
    Answers.Then([&](QWidget& ADialog) {
      TypeFileName(In.string())(ADialog);
      QTest::qWait(200);
      if (ADialog.isVisible()) TypeFileName("\"a.jpg\" \"b.png\"", TNameEntry::Typed)(ADialog);
    });
    // The folder dialog.
    Answers.Then(TypeFileName(Out.string()));
    ClickRibbonPage(Main, "Curves");
    ClickRibbonAction(Main, "ImageEditorAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 30000));
    EXPECT_TRUE(Converted);
    // Both bitmaps of 24 bits, the PNG's pixels exactly, the JPEG's within its loss.
    for (const char* Name : {"a.bmp", "b.bmp"}) {
      std::ifstream File(Out / Name, std::ios::binary);
      std::vector<char> Head(30);
      File.read(Head.data(), 30);
      ASSERT_EQ(File.gcount(), 30) << Name;
      EXPECT_EQ(Head[0], 'B');
      EXPECT_EQ(uint8_t(Head[28]) | uint8_t(Head[29]) << 8, 24) << Name;
    }
    images::TBitmap A, B;
    images::LoadPictureFile((Out / "a.bmp").string(), A);
    images::LoadPictureFile((Out / "b.bmp").string(), B);
    const images::TBitmap Original = Drawing();
    ASSERT_EQ(B.Width(), 120);
    for (int Y = 0; Y < 60; ++Y)
      for (int X = 0; X < 120; ++X) ASSERT_EQ(B.PixelColor(X, Y), Original.PixelColor(X, Y)) << X << "," << Y;
    ASSERT_EQ(A.Width(), 120);
    EXPECT_NEAR(RedOf(A.PixelColor(60, 30)), 30, 12);
    EXPECT_NEAR(RedOf(A.PixelColor(10, 10)), 230, 12);
  }
  fs::remove_all(In.parent_path());
}

// A click on a drop-down button's lower part, then on the item of that caption in the menu it
// drops down.
void ClickDropDownItem(TZtToolbarButton& AButton, const QString& AItem) {
  QTest::mouseClick(&AButton, Qt::LeftButton, {}, QPoint(AButton.width() / 2, AButton.height() - 8));
  QMenu* Menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return Menu != nullptr && Menu->isVisible();
      },
      3000))
      << "the drop-down of " << AButton.Caption();
  EXPECT_EQ(Menu, AButton.DropDownMenu());
  QAction* Item = nullptr;
  for (QAction* A : Menu->actions())
    if (A->text().remove('&') == AItem) Item = A;
  ASSERT_NE(Item, nullptr) << AItem.toStdString();
  QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
}

// The picture turned a quarter clockwise, worked out pixel by pixel.
images::TBitmap TurnedClockwise(const images::TBitmap& A) {
  images::TBitmap B(A.Height(), A.Width());
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) B.SetPixelColor(X, Y, A.PixelColor(Y, A.Height() - 1 - X));
  return B;
}

// The editor from the main window's ribbon: a picture opened through its ribbon's Open drop-down,
// turned with a medium button and inverted with a large one, saved under a new name through the
// Save drop-down. The saved file holds the turned and inverted picture, and the window's picture
// shows the four captioned groups with their buttons' pictures.
TEST(ImageEditorJourney, TheEditorsRibbonOpensTurnsInvertsAndSavesAsAPicture) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_editor_ribbon_journey");
  namespace fs = std::filesystem;
  const fs::path Folder = fs::temp_directory_path() / ("hulvane_editor_ribbon_" + std::to_string(::getpid()));
  fs::remove_all(Folder);
  fs::create_directories(Folder);
  // An asymmetric picture, so that a turn the wrong way or a flip shows.
  images::TBitmap Original = Drawing();
  for (int Y = 4; Y < 10; ++Y)
    for (int X = 3; X < 18; ++X) Original.SetPixelColor(X, Y, RGBColor(200, 20, 20));
  images::SavePictureFile((Folder / "scan.png").string(), Original);
  std::string ScreenFile;
  std::map<std::string, QRect> GroupRects, ButtonRects;
  std::map<std::string, int> TileSizes; // the picture's size of the kind each button is shown as
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    Answers.Then([&](QWidget& ADialog) {
      auto* Editor = dynamic_cast<TImageEditorForm*>(&ADialog);
      ASSERT_NE(Editor, nullptr) << ADialog.metaObject()->className();
      ASSERT_NE(Editor->Ribbon(), nullptr);
      TZtToolbarButton* Open = Editor->ActionButton("&Open...");
      ASSERT_NE(Open, nullptr);
      ClickDropDownItem(*Open, "Open...");
      ASSERT_TRUE(QTest::qWaitFor([&] { return Editor->ActiveTab() != nullptr; }, 10000));
      EXPECT_EQ(Editor->windowTitle().toStdString(), "Image Editor - scan.png");
      ClickAction(*Editor, "Rotate 90 Right");
      ClickAction(*Editor, "Invert Image");
      EXPECT_TRUE(Editor->ActiveTab()->Modified());
      Editor->UpdateActions();
      QTest::qWait(150);
      // The window's picture, with the places of its groups and buttons.
      for (QObject* Child : Editor->Ribbon()->children())
        if (auto* G = dynamic_cast<TZtToolbarGroup*>(Child))
          GroupRects[G->Caption()] = QRect(G->mapTo(Editor, QPoint(0, 0)), G->size());
      for (const char* C : {"&Open...", "&Save", "Crop", "Undo", "Rotate 90 Right", "Free Rotate", "Invert Image",
                            "Brightness / Contrast"}) {
        TZtToolbarButton* B = Editor->ActionButton(C);
        ASSERT_NE(B, nullptr) << C;
        ButtonRects[C] = QRect(B->mapTo(Editor, QPoint(0, 0)), B->size());
        const TZtToolbarButtonType Shown = B->SizedButtonType();
        TileSizes[C] = Shown == tbMediumButton ? 24 : Shown == tbSmallButton || Shown == tbSmallButtonCaption ? 16 : 32;
      }
      ScreenFile = SaveScreen(Editor->grab().toImage(), "image_editor_journey_08_ribbon");
      TZtToolbarButton* Save = Editor->ActionButton("&Save");
      ASSERT_NE(Save, nullptr);
      ClickDropDownItem(*Save, "Save As...");
      ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(Folder / "turned.png"); }, 10000));
      EXPECT_FALSE(Editor->ActiveTab()->Modified());
      Editor->close();
    });
    Answers.Then(TypeFileName((Folder / "scan.png").string()));
    Answers.Then(TypeFileName((Folder / "turned.png").string()));
    ClickRibbonPage(Main, "Curves");
    ClickRibbonAction(Main, "ImageEditorAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 30000));
  }
  // The file: the original turned a quarter clockwise and inverted, pixel for pixel.
  images::TBitmap Saved;
  images::LoadPictureFile((Folder / "turned.png").string(), Saved);
  const images::TBitmap Turned = TurnedClockwise(Original);
  ASSERT_EQ(Saved.Width(), 60);
  ASSERT_EQ(Saved.Height(), 120);
  for (int Y = 0; Y < 120; ++Y)
    for (int X = 0; X < 60; ++X) {
      const TColor C = Turned.PixelColor(X, Y);
      ASSERT_EQ(Saved.PixelColor(X, Y), RGBColor(255 - RedOf(C), 255 - GreenOf(C), 255 - BlueOf(C))) << X << "," << Y;
    }
  // The saved picture of the window: four groups side by side, each with its caption written
  // in the strip at its foot, and the enabled buttons with their pictures.
  const QImage Screen(QString::fromStdString(ScreenFile));
  ASSERT_FALSE(Screen.isNull()) << ScreenFile;
  ASSERT_EQ(GroupRects.size(), 4u);
  for (const char* Caption : {"File", "Selection", "Reorientation", "Process Colour"}) {
    ASSERT_EQ(GroupRects.count(Caption), 1u) << Caption;
    const QRect G = GroupRects[Caption];
    EXPECT_LE(G.right(), Screen.width()) << Caption;
    int Written = 0;
    for (int Y = G.bottom() - 15; Y <= G.bottom(); ++Y)
      for (int X = G.left() + 4; X < G.right() - 4; ++X)
        if (qGray(Screen.pixel(X, Y)) < 170) ++Written;
    EXPECT_GT(Written, 15) << "no caption under " << Caption;
  }
  EXPECT_LT(GroupRects["File"].right(), GroupRects["Selection"].left());
  EXPECT_LT(GroupRects["Reorientation"].right(), GroupRects["Process Colour"].left());
  // Each button's stand-in picture in its group's colour.
  const std::map<std::string, QColor> Colours{{"&Open...", QColor(70, 110, 170)},     {"&Save", QColor(70, 110, 170)},
                                              {"Crop", QColor(50, 120, 140)},         {"Undo", QColor(50, 120, 140)},
                                              {"Rotate 90 Right", QColor(60, 140, 80)}, {"Free Rotate", QColor(60, 140, 80)},
                                              {"Invert Image", QColor(170, 90, 40)},  {"Brightness / Contrast", QColor(170, 90, 40)}};
  for (const auto& [Caption, Colour] : Colours) {
    const QRect R = ButtonRects[Caption];
    int Tile = 0;
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
      for (int X = R.left(); X <= R.right(); ++X)
        if (ColorNear(Screen.pixelColor(X, Y), Colour, 6)) ++Tile;
    // The tile less its border and letter: over a third of the picture's square.
    EXPECT_GT(Tile, TileSizes[Caption] * TileSizes[Caption] / 3) << Caption;
  }
  fs::remove_all(Folder);
}

// The editor opens where, and as large as, it was last left: placed and sized, closed, opened again
// from the ribbon, it comes back at that place and size, which the program's settings file keeps.
TEST(ImageEditorJourney, TheEditorOpensWhereItWasLastLeft) {
  if (!OnScreen()) GTEST_SKIP() << "the main window needs a screen with OpenGL";
  TShellJourney Shell("hulvane_image_editor_position_journey");
  const QRect Placed(130, 90, 900, 560);
  QRect First, Reopened;
  {
    TModalAnswers Answers;
    TMainForm Main;
    TViewform* Form = StartShell(Main, {}, QSize(1260, 1000));
    ASSERT_NE(Form, nullptr);
    Answers.Then([&](QWidget& ADialog) {
      ASSERT_NE(dynamic_cast<TImageEditorForm*>(&ADialog), nullptr) << ADialog.metaObject()->className();
      First = ADialog.geometry();
      // Where the window system puts the window when the user drags its frame.
      ADialog.setGeometry(Placed);
      QTest::qWait(100);
      ADialog.close();
    });
    Answers.Then([&](QWidget& ADialog) {
      Reopened = ADialog.geometry();
      SaveScreen(ADialog.grab().toImage(), "image_editor_journey_07_reopened");
      ADialog.close();
    });
    ClickRibbonPage(Main, "Curves");
    ClickRibbonAction(Main, "ImageEditorAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr && Answers.Seen.size() == 1; },
                                10000));
    ClickRibbonAction(Main, "ImageEditorAction");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Answers.AllUsed() && QApplication::activeModalWidget() == nullptr; }, 10000));
  }
  // The first opening has the window's own size, not the place it is given later.
  EXPECT_EQ(First.size(), QSize(1090, 655));
  EXPECT_EQ(Reopened, Placed);
  std::ifstream Settings(Shell.Folder / "hulvane.settings");
  const std::string Text((std::istreambuf_iterator<char>(Settings)), std::istreambuf_iterator<char>());
  EXPECT_NE(Text.find("ImageEditorFormSave"), std::string::npos);
  EXPECT_NE(Text.find("900"), std::string::npos);
}

} // namespace image_editor_journey
} // namespace hulvane::testing
