// What a user is typing, in the page's text editor, in a table's cell or in a
// property row of the side panel, is
// kept by whatever comes next in the real window: a save by key, Save As, the
// window closed and the save question answered Yes, a switch to another page,
// F5 and an open request for another project.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QTest>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/prop_panel_container.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/data/table/table_commands.h"
#include "components/data/table/table_data.h"
#include "components/data/table/table_grid.h"
#include "components/data/table/table_kind.h"
#include "components/data/table/table_services.h"
#include "core/app_status.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "editor/overlays/text_inputer.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Plain letters and digits, which XML stores unescaped, so a byte search finds them; the label's
// own text does not contain them.
constexpr char kTyped[] = "Zq7Kept";
// The label's X typed into its property row, as the page stores it.
constexpr char kTypedX[] = "x=\"213\"";

// Answers the project's questions Yes and names the Save As file.
class YesDialogs final : public IProjectManagerDialogs {
 public:
  // Each question is recorded, so a test can check that it was asked exactly once.
  int AskYesNoCancel(const QString& AText, const QString&) override {
    asked << AText;
    return mrYes;
  }
  // A test must set saveName before it triggers Save As, since this answer is given at once.
  QString AskSaveFileName(const QString&) override { return saveName; }
  void ShowAlertWithLink(const QString&, const QString&, const QString&) override {}
  QString saveName;
  QStringList asked;
};

// Whether an entry of the project file holds the text.
bool FileHolds(const QString& path, const QByteArray& text) {
  QByteArray bytes = test::ReadFileBytes(path);
  // A missing or empty file counts as not holding the text.
  if (bytes.isEmpty()) return false;
  TProjectDefaultDocumentStrategy zip;
  // Despite its name this call opens the bytes for reading here; AfterSave() below ends the
  // session. Entries are loaded one by one because the text need not appear literally in the
  // packed file.
  zip.BeforeSave(bytes, TDocumentOpenMode::omRead);
  bool found = false;
  for (const QString& name : zip.GetFileNames()) {
    QByteArray entry;
    zip.LoadResource(name, entry);
    found = found || entry.contains(text);
  }
  zip.AfterSave();
  return found;
}

// Looks at the page's data in memory, not at the file, for the steps that save nothing. Raw format
// adds no indentation or line breaks.
bool PageHolds(TFeskPage* page, const QByteArray& text) {
  std::ostringstream out;
  page->GetPageDocument()->GetControlsData().print(out, "", pugi::format_raw);
  return QByteArray::fromStdString(out.str()).contains(text);
}

// CaseName() uses the values of both enums as array indexes, so a new or moved value needs the
// same change there.
enum class TEditor { InPlaceText, TableCell, PropertyRow };
enum class TStep { CtrlS, SaveAs, CloseWindow, PageSwitch, F5, OpenRequest };

struct TCase {
  TEditor editor;
  TStep step;
};

// GoogleTest needs a unique name of letters, digits or underscores per case; table cell with Save
// As becomes "TableCellSaveAs".
std::string CaseName(const testing::TestParamInfo<TCase>& info) {
  static const char* const editors[] = {"InPlaceText", "TableCell", "PropertyRow"};
  static const char* const steps[] = {"CtrlS", "SaveAs", "CloseWindow", "PageSwitch", "F5", "OpenRequest"};
  return std::string(editors[static_cast<int>(info.param.editor)]) + steps[static_cast<int>(info.param.step)];
}

class OpenEditorsWindowTest : public test::WindowReachFixture, public testing::WithParamInterface<TCase> {
 protected:
  void TearDown() override {
    // A test may stop early or close the window itself, so each pointer is checked before the
    // project is closed. This has to precede the base teardown.
    if (window != nullptr && win != nullptr && win->ProjectManager() != nullptr) {
      win->CloseProject(false);
    }
    test::WindowReachFixture::TearDown();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Keys go to the focused widget, as from a real keyboard, or to the main window when nothing
    // has focus.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  void Type(const char* text) {
    // The focus widget is read again for each character because the first key can open an editor
    // that takes the focus, as in a table cell. Some widget must have focus when this is called.
    for (const char* c = text; *c != 0; ++c) QTest::keyClick(QApplication::focusWidget(), *c);
  }
  void ClickOn(const QGraphicsItem* item, QPointF local) {
    const QPoint at = OnView(item, local);
    // A failed assertion leaves only this helper; the test itself checks for fatal failures once
    // the typing is done.
    ASSERT_TRUE(Viewport()->rect().contains(at)) << "the point is in view";
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void FocusView() {
    View()->setFocus();
    win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  }

  // Opens the label's text editor by Return, a table cell's editor by typing
  // or the label's X row by a click, and types into it; the editor stays open.
  void TypeInto(TEditor editor) {
    TFeskPageWorker* worker = win->FeskPageWorker();
    if (editor == TEditor::PropertyRow) {
      ClickOn(Com("l"), QPointF(8, 8));
      QWidget* row = nullptr;
      // The rows follow the selection, so the search through the panels is repeated until a
      // visible X row turns up.
      ASSERT_TRUE(test::WaitUntil([&] {
        for (TFeskPropPanelBase* panel : win->PropPanelContainer()->findChildren<TFeskPropPanelBase*>()) {
          TPropLayout* found = panel->FindRow(QStringLiteral("X"));
          if (found != nullptr && found->isVisible()) row = found->Editor();
        }
        return row != nullptr;
      })) << "the side panel shows the label's X";
      QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(8, row->height() / 2));
      ASSERT_TRUE(test::WaitUntil([&] { return row->isAncestorOf(QApplication::focusWidget()) || row->hasFocus(); }));
      // Selects the old value 20 so that typing replaces it; otherwise the stored attribute would
      // not read x="213".
      Key(Qt::Key_A, Qt::ControlModifier);
      Type("213");
      // Had the value already reached the label, the later step would prove nothing about an open
      // editor.
      ASSERT_NE(Com("l")->GetX(), 213.0f) << "the row is still being edited";
      return;
    }
    if (editor == TEditor::InPlaceText) {
      auto* label = qobject_cast<TFeskTextComponent*>(Com("l"));
      ASSERT_NE(label, nullptr);
      ClickOn(label, QPointF(8, 8));
      ASSERT_EQ(worker->GetActiveGroup()->SelItems(), TFeskComList{label});
      // Return has to reach the page view to open the text of the selected label.
      FocusView();
      Key(Qt::Key_Return);
      TFeskTextInputer* inputer = worker->TextInputer();
      ASSERT_TRUE(inputer != nullptr && inputer->isVisible()) << "Return opens the label's text";
      ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == inputer->Edit(); }));
      Type(kTyped);
      ASSERT_TRUE(inputer->isVisible());
      return;
    }
    auto* table = qobject_cast<TFeskTable*>(
        worker->GetRootGroup()->CreateNewCom(QStringLiteral("Table"), QPointF(20, 70), false, QString()));
    ASSERT_NE(table, nullptr);
    const QPointF cell = table->Facade()->GetCell(0, 0)->GetArea().center();
    ClickOn(table, cell);
    // The first click may only select the table as a whole; a second one then enters the cell.
    if (table->IsSelectTable()) ClickOn(table, cell);
    ASSERT_FALSE(table->IsSelectTable()) << "a click on a cell of the selected table enters cell mode";
    Type(kTyped);
    ASSERT_NE(table->Facade()->GetCell(0, 0)->Text(), QString::fromLatin1(kTyped)) << "the cell editor is still open";
  }

  // The project manager keeps using this object until TearDown() closes the project, so it belongs
  // to the fixture and not to a test body.
  YesDialogs dialogs;
};

TEST_P(OpenEditorsWindowTest, WhatIsTypedIsKept) {
  const QString label =
      QStringLiteral(R"(<control controlID="l" controlTypeID="Label" x="20" y="20" w="120" h="30" zOrder="0">)"
                     R"(<text>Hello</text></control>)");
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    // Each page gets the same label, so the editors work on whichever page opens as the current
    // one.
    for (TFeskPage* page : document->GetAllPages()) test::SetControls(page, label);
  });
  ASSERT_NE(worker, nullptr);
  // A copy, because some steps create or open another project while the checks still concern this
  // file.
  const QString first = path;
  win->ProjectManager()->SetDialogs(&dialogs);
  TFeskPage* page = worker->GetCurrentPage();
  ASSERT_NE(page, nullptr);
  // The baseline: neither text is in the file yet, so finding one later proves that the step
  // stored it.
  ASSERT_FALSE(FileHolds(first, kTyped) || FileHolds(first, kTypedX));
  TypeInto(GetParam().editor);
  // An assertion that fails inside TypeInto() returns only from there, so the test has to stop
  // here itself.
  if (HasFatalFailure()) return;
  const QByteArray typed = GetParam().editor == TEditor::PropertyRow ? QByteArray(kTypedX) : QByteArray(kTyped);

  switch (GetParam().step) {
    case TStep::CtrlS:
      ASSERT_TRUE(Offered("Act_ProjectSave"));
      Key(Qt::Key_S, Qt::ControlModifier);
      EXPECT_TRUE(FileHolds(first, typed));
      break;
    case TStep::SaveAs: {
      // Set before the shortcut, because the dialog answers with this name as soon as it is asked.
      dialogs.saveName = folder + QStringLiteral("/Copy.tvlp");
      ASSERT_TRUE(Offered("Act_ProjectSaveAs"));
      Key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      EXPECT_TRUE(FileHolds(dialogs.saveName, typed));
      break;
    }
    case TStep::CloseWindow: {
      // The window system's close (title bar, Alt+F4), as Exit asks too; a
      // saved personal project closes once its synchronisation is checked.
      win->close();
      // For the label and the property row the typed text is the only change, so the question
      // comes up only if the open editor counts as a change.
      EXPECT_EQ(dialogs.asked.size(), 1) << "the close asks whether to save";
      EXPECT_TRUE(FileHolds(first, typed));
      break;
    }
    case TStep::PageSwitch: {
      TFeskPage* other = nullptr;
      for (TFeskPage* candidate : Document()->GetAllPages()) {
        if (candidate != page) other = candidate;
      }
      ASSERT_NE(other, nullptr);
      test::ProjectTreeFixture::Click(Tree(), Tree()->FindTreeViewItem(other));
      ASSERT_TRUE(test::WaitUntil([&] { return worker->GetCurrentPage() == other; }));
      // Checks the page that was left, not the one now shown: the text must go to the page it was
      // typed on.
      EXPECT_TRUE(PageHolds(page, typed));
      break;
    }
    case TStep::F5:
      ASSERT_TRUE(Offered("Act_Preview"));
      Key(Qt::Key_F5);
      ASSERT_TRUE(test::WaitUntil([] { return GetAppStatusManager().AppStatus() == TFeskAppStatus::asPreview; }));
      EXPECT_TRUE(PageHolds(page, typed));
      // Ends the preview so that teardown starts from the normal editing state.
      win->StopPreview();
      break;
    case TStep::OpenRequest: {
      // What the running instance does with another instance's request.
      const QString second = MakeProject(QStringLiteral("Requested"));
      RegisterProjectTreeDisplay();
      win->OpenProjectFromFile(second, false);
      // The new file name shows that the first project was closed and replaced; its file is then
      // checked for the typed text.
      ASSERT_TRUE(test::WaitUntil([&] { return win->ProjectManager() != nullptr &&
                                               win->ProjectManager()->FileName() == second; }));
      EXPECT_EQ(dialogs.asked.size(), 1) << "the close asks whether to save";
      EXPECT_TRUE(FileHolds(first, typed));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, OpenEditorsWindowTest,
    testing::ValuesIn([] {
      // Three editors and six steps give 18 pairs; leaving out Ctrl+S for the label and the
      // property row makes 16 cases.
      std::vector<TCase> cases;
      for (TEditor editor : {TEditor::InPlaceText, TEditor::TableCell, TEditor::PropertyRow}) {
        for (TStep step : {TStep::CtrlS, TStep::SaveAs, TStep::CloseWindow, TStep::PageSwitch, TStep::F5,
                           TStep::OpenRequest}) {
          // Save is offered once the project changed: the new table changed it.
          if (step != TStep::CtrlS || editor == TEditor::TableCell) cases.push_back({editor, step});
        }
      }
      return cases;
    }()),
    CaseName);

}  // namespace
}  // namespace tavlo::app
