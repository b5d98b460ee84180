// Controls of the real window that must say the right thing: the weight box
// after Ctrl+B, the hints of the phone-preview and sync buttons, the
// animation section's captions, the command grid's three columns and a long
// page name in the tree.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <set>

#include "app/main_form.h"
#include "app/panels/fesk_tree_view.h"
#include "app/panels/project_tree.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_text_component.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "interactions/component_tree_selector.h"
#include "interactions/interactive_panel.h"
#include "properties/icon_enum_group.h"
#include "properties/prop_icon_navigate_bar.h"
#include "support/interaction_set_answerer.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Hints are kept as a dynamic property. A widget without one gives an empty string, so a missing
// hint fails the text comparisons.
QString HintOf(const QWidget* control) { return control->property(kHintProperty).toString(); }

// Adds to the window fixture the lookups these tests share. The widget lookups search for what is
// visible at the moment and give null otherwise, so the tests call them inside their waits and ask
// again after each change instead of keeping a pointer.
class ControlAnswersWindowTest : public test::WindowReachFixture {
 protected:
  // The button "b" and the shape "s" stand side by side, at x = 20 and x = 130, so a click on one
  // does not touch the other.
  TFeskPageWorker* OpenButtonAndShape(TFeskPlatform platform = TFeskPlatform::MtWeb) {
    return OpenInWindow(platform, [](TFeskDocument* document) {
      test::SetControls(document->GetFirstPage(),
                        QStringLiteral(R"(<control controlID="b" controlTypeID="Button" x="20" y="20" w="80" h="30" zOrder="0"/>)") +
                            test::ShapeControl(QStringLiteral("s"), 1, 130, 20));
    });
  }
  TFrame_InteractivePanel* Panel() const { return win->PropPanelContainer()->InteractivePanel(); }
  // Selects the component by a click, opens the interaction tab and its
  // "Add target" picker.
  void OpenTargetPicker(const char* id) {
    // Each step needs the one before to have taken effect, hence the waits between them. A failed
    // ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    ClickOn(id);
    ASSERT_TRUE(test::WaitUntil([&] { return Panel()->CurrentCom() == Com(id); }));
    QTest::mouseClick(win->PropPanelContainer()->SwitchBar()->Rect_Interactive, Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] { return Panel()->isVisible(); }));
    QTest::mouseClick(Panel()->Btn_Add_Target, Qt::LeftButton);
    ASSERT_TRUE(test::WaitUntil([&] {
      return Panel()->TargetComSelector() != nullptr && Panel()->TargetComSelector()->PopupWindow() != nullptr &&
             Panel()->TargetComSelector()->PopupWindow()->isVisible();
    }));
  }
  void ClickOn(const char* id) {
    // The point (10, 10) is counted from the component's own corner, so the component has to be
    // larger than that.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com(id), QPointF(10, 10)));
  }
  // The property panel's shown weight box.
  QComboBox* WeightBox() const {
    for (QComboBox* box : win->PropPanelContainer()->findChildren<QComboBox*>()) {
      // The panel has other combo boxes; the weight box is told apart by its list mode property
      // and not by its place.
      if (box->property("tavloListMode").toString() == QLatin1String("FontWeightStyle") && box->isVisible()) return box;
    }
    return nullptr;
  }
  // The B button of the panel's font style row.
  TLSSpeedButton* BoldButton() const {
    // Each group pairs value names with buttons. The first visible group that has "fsBold"
    // supplies the button.
    for (TIconEnumGroup* group : win->PropPanelContainer()->findChildren<TIconEnumGroup*>()) {
      if (!group->isVisible()) continue;
      for (const auto& value : group->PropObjectList()) {
        if (value.first == QLatin1String("fsBold")) return value.second;
      }
    }
    return nullptr;
  }
  // The widget a pointer over the control's centre lands on: the control or
  // a child of it.
  static QWidget* UnderPointer(QWidget* control) {
    // Qt shows a tooltip for the widget the pointer hits, so a hint set only on a covered parent
    // would not count. childAt gives null where no child lies, and then the control itself is hit.
    QWidget* child = control->childAt(control->rect().center());
    return child != nullptr ? child : control;
  }
};

// Bold and the weight style are one font choice seen twice: a change made
// through either shows in the other at once.
TEST_F(ControlAnswersWindowTest, BoldAndTheWeightBoxFollowEachOther) {
  ASSERT_NE(OpenButtonAndShape(), nullptr);
  auto* shape = qobject_cast<TFeskTextComponent*>(Com("s"));
  ASSERT_NE(shape, nullptr);
  // One of the test fonts, which has a bold face.
  shape->SetTextFontFamily(QStringLiteral("DejaVu Sans"));
  ClickOn("s");
  ASSERT_TRUE(test::WaitUntil([&] { return WeightBox() != nullptr && BoldButton() != nullptr; }));
  // The names of the styles depend on the font, so they are read from the shape and not written
  // into the test.
  const QString regular = shape->GetFontWeightStyle();
  ASSERT_EQ(WeightBox()->currentText(), regular);
  ASSERT_GE(WeightBox()->count(), 2) << "the test fonts have a regular and a bold face";
  const auto shows = [&](bool bold, const QString& style) {
    // Both widgets are looked up again in every poll, and both must agree at the same moment. One
    // that follows without the other does not pass.
    return test::WaitUntil([&] {
      return WeightBox() != nullptr && WeightBox()->currentText() == style && BoldButton() != nullptr &&
             BoldButton()->IsChecked() == bold;
    });
  };

  // The panel's B button.
  QTest::mouseClick(BoldButton(), Qt::LeftButton, Qt::NoModifier, BoldButton()->rect().center());
  ASSERT_TRUE(shape->GetTextFontStyles().Contains(TFontStyle::fsBold));
  const QString bold = shape->GetFontWeightStyle();
  ASSERT_NE(bold, regular) << "the bold face is a weight style of its own";
  EXPECT_TRUE(shows(true, bold)) << "the box shows " << WeightBox()->currentText().toStdString();
  // Asked a second time after the box has followed. Refilling a combo box can emit change signals,
  // and if those were written back to the shape the bold style could be lost.
  EXPECT_TRUE(shape->GetTextFontStyles().Contains(TFontStyle::fsBold)) << "refreshing the box keeps the text bold";

  // Ctrl+B on the canvas.
  View()->setFocus();
  // The shortcut toggles, so the bold set above is taken off. The shape is checked at once, while
  // the panel is given time to follow.
  QTest::keyClick(View(), Qt::Key_B, Qt::ControlModifier);
  EXPECT_FALSE(shape->GetTextFontStyles().Contains(TFontStyle::fsBold));
  EXPECT_TRUE(shows(false, regular)) << "the box shows " << WeightBox()->currentText().toStdString();

  // The weight box.
  WeightBox()->setCurrentIndex(WeightBox()->findText(bold));
  // The way back: the style chosen in the box must set the bold flag on the text, and the button
  // must then show it.
  EXPECT_TRUE(shape->GetTextFontStyles().Contains(TFontStyle::fsBold));
  EXPECT_TRUE(shows(true, bold)) << "the B button is pressed";
}

TEST_F(ControlAnswersWindowTest, PhonePreviewAndSyncButtonsSayWhatTheyDo) {
  // A phone project, because the QR button is expected to show for one.
  ASSERT_NE(OpenButtonAndShape(TFeskPlatform::MtMobile), nullptr);
  QWidget* qr = win->findChild<QWidget*>(QStringLiteral("Btn_QRCode"));
  QWidget* run = win->findChild<QWidget*>(QStringLiteral("Btn_Run"));
  QWidget* sync = win->findChild<QWidget*>(QStringLiteral("Btn_SyncProject"));
  ASSERT_NE(qr, nullptr);
  ASSERT_NE(run, nullptr);
  ASSERT_NE(sync, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return qr->isVisible(); })) << "a phone project shows the QR button";
  EXPECT_EQ(HintOf(UnderPointer(qr)), QStringLiteral("Scan QR code to quick preview"));
  EXPECT_TRUE(HintOf(UnderPointer(run)).startsWith(QStringLiteral("Preview")));
  // Only the beginning and the end of this hint are fixed; what stands between them is left open,
  // and a failure prints the whole text.
  const QString syncHint = HintOf(UnderPointer(sync));
  EXPECT_TRUE(syncHint.startsWith(QStringLiteral("Cloud sync")) && syncHint.endsWith(QStringLiteral("(Ctrl+F5)")))
      << syncHint.toStdString();
}

TEST_F(ControlAnswersWindowTest, ShowHideCaptionsStandUnderTheirFieldsAndTheGridHasThreeColumns) {
  ASSERT_NE(OpenButtonAndShape(), nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenTargetPicker("b"));
  TComponentTreeView* tree = Panel()->TargetComSelector()->Tree();
  QTreeWidgetItem* shapeRow = tree->FindItem(Com("s"));
  ASSERT_NE(shapeRow, nullptr);

  QStringList titles;
  // Collects the distinct left edges of the cells in the first row, so its size is the number of
  // columns.
  std::set<int> firstRowLefts;
  QStringList outside;
  // Runs on the open dialog: measures the grid, gathers the titles and then selects the command by
  // its stored key. The findings go into the variables above, because the dialog is finished by
  // the time they are checked.
  const auto pickVisibility = [&](TFrm_InteractionSet* dialog) {
    QListWidget* grid = dialog->CommandList();
    const int top = grid->visualItemRect(grid->item(0)).top();
    for (int i = 0; i < grid->count(); ++i) {
      const QRect cell = grid->visualItemRect(grid->item(i));
      titles << grid->item(i)->text();
      if (cell.top() == top) firstRowLefts.insert(cell.left());
      // QRect's right() is the last column inside: a cell at left 0 with width 100 has right 99
      // and fits a viewport of 100, while a right of 100 is already cut.
      if (cell.right() >= grid->viewport()->width()) outside << grid->item(i)->text();
      if (grid->item(i)->data(Qt::UserRole + 1).toString() == QLatin1String("Change Visibility")) grid->setCurrentRow(i);
    }
  };
  {
    // The answerer has to exist before the double click, because the signal opens the dialog and
    // the next line already expects it to be answered. The block ends its life straight
    // afterwards.
    test::InteractionSetAnswerer accept(1, pickVisibility);
    emit tree->itemDoubleClicked(shapeRow, 0);
    ASSERT_EQ(accept.dialogs, 1);
  }
  // Cells are compared by the top of item 0, so this holds only while the first row is as full as
  // the others.
  EXPECT_EQ(firstRowLefts.size(), 3u) << "three commands side by side";
  EXPECT_TRUE(titles.contains(QStringLiteral("Set Text")));
  EXPECT_TRUE(titles.contains(QStringLiteral("Set Text Color")));
  EXPECT_TRUE(outside.isEmpty()) << "cut off: " << outside.join(QStringLiteral(", ")).toStdString();

  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->ParamPanel() != nullptr && Panel()->ParamPanel()->isVisible(); }));
  QWidget* frame = Panel()->ParamPanel();
  // The object names must match the widgets' exactly. A name that does not leaves findChild with
  // null, and the ASSERT then prints it.
  const struct {
    const char* field;
    const char* caption;
    const char* text;
  } pairs[] = {{"Cmb_Ani", "Lab_Interpolation", "Interpolation"}, {"Spn_AniDuration", "Lab_AniDuartion", "Duration"}};
  for (const auto& pair : pairs) {
    auto* field = frame->findChild<QWidget*>(QLatin1String(pair.field));
    auto* caption = frame->findChild<QLabel*>(QLatin1String(pair.caption));
    ASSERT_NE(field, nullptr) << pair.field;
    ASSERT_NE(caption, nullptr) << pair.caption;
    EXPECT_EQ(caption->text(), QLatin1String(pair.text));
    // Field and caption may have different parents, so both are mapped into the frame before they
    // are compared.
    const QRect f(field->mapTo(frame, QPoint(0, 0)), field->size());
    const QRect c(caption->mapTo(frame, QPoint(0, 0)), caption->size());
    // bottom() is the field's last row: one at y = 10 with height 20 ends at 29, so the caption
    // may start at 29 at the earliest.
    EXPECT_GE(c.top(), f.bottom()) << pair.caption << " stands under its field";
    // Two pixels of tolerance, since the centres of odd and even widths round differently.
    EXPECT_LE(std::abs(c.center().x() - f.center().x()), 2) << pair.caption << " is centred under its field";
    const int textWidth = caption->fontMetrics().horizontalAdvance(caption->text());
    EXPECT_LE(textWidth, c.width()) << pair.caption << " is not cut";
  }
}

// Each row shows its component's caption (a new component's is its kind's
// name); a connector can be no interaction target, so it is not listed.
TEST_F(ControlAnswersWindowTest, TheTargetListNamesComponentsByCaptionWithoutTheArrow) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           test::SetControls(
                               document->GetFirstPage(),
                               QStringLiteral(R"(<control controlID="b" controlTypeID="Button" x="20" y="20" w="80" h="30" zOrder="0"/>)"
                                              R"(<control controlID="b2" controlTypeID="Button" x="20" y="80" w="80" h="30" zOrder="1"><caption>Go</caption></control>)"
                                              R"(<control controlID="a" controlTypeID="Arrow" x="0" y="0" w="10" h="10" zOrder="2">)"
                                              R"(<controlPoint>(150,250)</controlPoint><startPoint>(140,230)</startPoint><endPoint>(300,380)</endPoint></control>)"));
                         }),
            nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenTargetPicker("b"));
  TComponentTreeView* tree = Panel()->TargetComSelector()->Tree();
  QStringList rows;
  // The iterator also visits rows inside collapsed parents, so an arrow listed there would be
  // found. The comparison covers the order as well: "b" without a caption first, then "Go".
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) rows << (*it)->text(0);
  EXPECT_EQ(rows, (QStringList{QStringLiteral("Button"), QStringLiteral("Go")}));
  // The arrow does exist on the page, so its absence from the list is the picker's doing and not a
  // control that failed to load.
  ASSERT_NE(Com("a"), nullptr);
  EXPECT_EQ(tree->FindItem(Com("a")), nullptr);
  // The picker would otherwise stay open over the window after the test.
  Panel()->TargetComSelector()->PopupWindow()->close();
}

TEST_F(ControlAnswersWindowTest, ALongPageNameIsCutWithItsModifiedMarkerInSight) {
  // Three hundred of the widest letter, so the title is far broader than the tree.
  const QString longName = QString(300, u'W');
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [&](TFeskDocument* document) {
                           test::SetControls(document->GetFirstPage(), test::ShapeControl(QStringLiteral("s"), 0, 20, 20));
                           document->GetFirstPage()->SetTitle(longName);
                         }),
            nullptr);
  TFeskTreeViewItem* item = TreeItem(longName);
  ASSERT_NE(item, nullptr);
  // An edit through the window marks the page modified.
  ClickOn("s");
  ASSERT_TRUE(test::WaitUntil([&] { return win->FeskPageWorker()->GetActiveGroup()->SelItems().size() == 1; }));
  win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
  // The arrow key moves the selected shape, which is the edit. It needs the selection awaited
  // above and the focus on the selection frame.
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win, Qt::Key_Right);
  ASSERT_TRUE(test::WaitUntil([&] { return item->IsModified(); }));
  TFeskProjectTree* tree = Tree();
  // The visible tree as painted, looked at in the item's band.
  const QRect band = tree->visualItemRect(item);
  ASSERT_TRUE(tree->viewport()->rect().intersects(band));
  // Cuts the row's band out of what the viewport really paints, at the viewport's width. A marker
  // drawn after the full title, beyond the right edge, would not be in the picture.
  const QImage shot = tree->viewport()->grab().toImage().copy(0, band.top(), tree->viewport()->width(), band.height());
  int marker = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // A narrow range around the marker's orange: (255, 136, 0) counts, while (255, 165, 0) has
      // too much green. Black, white and grey pixels fail on red or on blue.
      if (c.red() > 230 && c.green() > 110 && c.green() < 160 && c.blue() < 60) ++marker;
    }
  }
  // More than 4 pixels, so a few stray edge pixels do not pass for a marker.
  EXPECT_GT(marker, 4) << "the orange marker shows inside the visible row";
}

}  // namespace
}  // namespace tavlo::app
