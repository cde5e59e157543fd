#include "model/ui/GeometryEnumerationControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>

#include "model/GeometryList.h"
#include "model/ModelFixtures.h"
#include "support/WidgetScreens.h"

namespace {

using namespace hulvane;
using namespace hulvane::testing;

// The list takes ownership of the entity, so the returned pointer is valid only while the list
// keeps it.
TPointEntity* AddPicked(TGeometryList& List, const std::string& Name) {
  auto P = std::make_unique<TPointEntity>();
  P->AddPoint(0, 0, 0);
  auto* G = static_cast<TPointEntity*>(List.Add(std::move(P)));
  G->SetName(Name);
  return G;
}

} // namespace

TEST(GeometryEnumerationControls, FillComboAndListWithTheChoice) {
  RegisterTestEntityClasses();
  TGeometryList List;
  AddPicked(List, "Hull");
  TPointEntity* Deck = AddPicked(List, "Deck");
  AddPicked(List, "Keel")->SetVisible(vmHide);

  QWidget Host;
  auto* Layout = new QHBoxLayout(&Host);
  auto* Combo = new QComboBox(&Host);
  auto* ListBox = new QListWidget(&Host);
  Layout->addWidget(Combo, 0, Qt::AlignTop);
  Layout->addWidget(ListBox);
  int Changes = 0;
  QObject::connect(Combo, &QComboBox::currentIndexChanged, [&](int) { ++Changes; });

  EXPECT_EQ(EnumerateGeometry(Deck, List, {}, TGeometryEnumerationOptions{eoNone}, *Combo), 1);
  EXPECT_EQ(Combo->count(), 3);
  EXPECT_EQ(Combo->currentText(), "Deck");
  EXPECT_EQ(Combo->itemText(2), "<none>");
  EXPECT_EQ(EnumeratedGeometry(*Combo, 1), Deck);
  EXPECT_EQ(EnumeratedGeometry(*Combo, 2), nullptr);
  // Filling the combo and choosing Deck must not look like a user's change to connected slots.
  EXPECT_EQ(Changes, 0);

  EXPECT_EQ(EnumerateGeometry(nullptr, List, {}, TGeometryEnumerationOptions{eoInvisible}, *ListBox), -1);
  EXPECT_EQ(ListBox->count(), 3);
  EXPECT_EQ(ListBox->currentRow(), -1);
  EXPECT_EQ(EnumeratedGeometry(*ListBox, 0)->GetName(), "Hull");
  TGeometryEnumeration Enumeration(List);
  Enumeration.Selected = Deck;
  EXPECT_EQ(EnumerateGeometry(Enumeration, *ListBox), 1);
  EXPECT_EQ(ListBox->currentRow(), 1);

  Host.resize(360, 160);
  Host.show();
  QApplication::processEvents();
  const QImage Image = Host.grab().toImage();
  SaveScreen(Image, "geometry_enumeration_controls");
  // The chosen row of the list box is drawn in the highlight colour.
  const QRect Row = ListBox->visualItemRect(ListBox->item(1));
  const QRect InHost(ListBox->viewport()->mapTo(&Host, Row.topLeft()), Row.size());
  const QColor Highlight = ListBox->palette().color(QPalette::Active, QPalette::Highlight);
  // A quarter of the row's area is enough, as the text and any blended pixels do not match the
  // highlight.
  EXPECT_GT(PixelsNear(Image, InHost, Highlight, 60), Row.width() * Row.height() / 4);
}
