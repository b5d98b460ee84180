#include <gtest/gtest.h>

#include <string>

#include "core/undo_manager.h"
#include "frame_drag_test_support.h"
#include "page_load_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class PageDragEndToEndTest : public PageEditorTest, public FrameMouse {
 protected:
  // The stored text with one control's bounds replaced.
  static std::string WithBounds(const std::string& controls, const char* id, QRectF bounds) {
    pugi::xml_document parsed;
    EXPECT_TRUE(parsed.load_string(controls.c_str()));
    pugi::xml_node control = parsed.find_node([&](const pugi::xml_node& node) {
      return std::string(node.attribute("controlID").value()) == id;
    });
    EXPECT_TRUE(control);
    control.attribute("x").set_value(QString::number(bounds.x()).toUtf8().constData());
    control.attribute("y").set_value(QString::number(bounds.y()).toUtf8().constData());
    control.attribute("w").set_value(QString::number(bounds.width()).toUtf8().constData());
    control.attribute("h").set_value(QString::number(bounds.height()).toUtf8().constData());
    return RawText(parsed.document_element());
  }
};

// A project of three pages written and opened again by the program; on one
// page a shape is selected, dragged onto the page margin, sized onto a
// neighbour's edge, and both steps are undone and redone. The page's stored
// controls follow every step.
TEST_F(PageDragEndToEndTest, DragAndSizeWithSnappingThenUndoAndRedoReachTheStoredPage) {
  TFeskPage* home = document->GetFirstPage();
  ASSERT_NE(home, nullptr);
  SetControls(home, ShapeXml("h1", 0) + ShapeXml("h2", 1, 200));
  const QString pageID = AddPage(QStringLiteral("Shapes"), ShapeXml("s2", 0, 200, 200) + GroupXml("g", 1, ShapeXml("c1", 0)) +
                                                               ShapeXml("s1", 2))
                             ->ID();
  AddPage(QStringLiteral("Last"), ShapeXml("k1", 0));
  const QString file = MakeTempFolder(QStringLiteral("drag")) + QStringLiteral("/three.tvlp");
  dialogs.saveNames.push_back(file);
  ASSERT_TRUE(manager->SaveAs());

  const std::unique_ptr<TProjectManager> opened = NewManager(file);
  ASSERT_NE(opened->GetDocument(), nullptr);
  ASSERT_EQ(opened->GetDocument()->GetAllPages().size(), 3);
  TFeskPage* page = opened->GetDocument()->FindPageByID(pageID);
  ASSERT_NE(page, nullptr);
  PageWorkerHarness editor(ProjectParamsFor(TFeskPlatform::MtWeb));
  TFeskPageWorker& w = editor.Worker();
  ASSERT_TRUE(w.LoadPage(page, false, true));
  // As the main window shows it.
  w.setVisible(true);
  UseEditor(editor);
  TFeskRootGroup* root = w.GetRootGroup();
  TFeskComponent* s1 = root->GetComByID(QStringLiteral("s1"), false);
  ASSERT_NE(s1, nullptr);
  auto stored = [&] {
    w.SavePageComsData(true);
    return StoredControls(page);
  };
  const std::string original = stored();

  // A click selects the shape (10, 10, 100, 60) and changes nothing.
  Move(QPointF(60, 40));
  Press(QPointF(60, 40));
  Release(QPointF(60, 40));
  ASSERT_EQ(root->SelItems(), TFeskComList{s1});
  EXPECT_EQ(stored(), original);

  // 30 to the right and 8 down: y lands on the 20 margin.
  const QRectF moved(40, 20, 100, 60);
  Drag(QPointF(60, 40), QPointF(90, 48));
  const std::string afterMove = WithBounds(original, "s1", moved);
  EXPECT_EQ(stored(), afterMove);

  // The bottom-right grip towards s2 (200, 200): the right edge takes its x.
  const QRectF sized(40, 20, 160, 75);
  Drag(moved.bottomRight(), QPointF(197, 95));
  const std::string afterSize = WithBounds(original, "s1", sized);
  EXPECT_EQ(stored(), afterSize);

  TUndoManager* undo = w.GetUndoManager();
  const std::string steps[] = {afterMove, original, afterMove, afterSize};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    if (i < 2) {
      undo->Undo();
    } else {
      undo->Redo();
    }
    EXPECT_EQ(stored(), steps[i]);
    EXPECT_EQ(root->SelItems(), TFeskComList{s1});
  }
}

}  // namespace
}  // namespace tavlo::test
