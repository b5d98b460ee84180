// Every component kind the factory builds, placed on a page and selected by a
// press on the view, fills the property panel without a type mismatch or a
// logged error (the panel logs a published property it has no row for).

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QTest>

#include "app/main_form.h"
#include "components/base/fesk_factory.h"
#include "components/base/fesk_root_group.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/log_lines.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class EveryKindPanelTest : public MainWindowProjectFixture {};

TEST_F(EveryKindPanelTest, EachKindSelectedInTheViewFillsThePropertyPanelWithoutComplaint) {
  QStringList kinds = FeskFactory().RegisteredTypeIDs();
  kinds.sort();
  // Groups and masters come from the editor's own commands, not from a page.
  kinds.removeIf([](const QString& kind) {
    return kind.startsWith(QLatin1String("__")) || kind == QLatin1String("CanEmptyGroup") ||
           kind == QLatin1String("Master");
  });
  ASSERT_GT(kinds.size(), 40);
  QString controls;
  constexpr int kColumns = 6;
  for (int i = 0; i < kinds.size(); ++i) {
    controls += QStringLiteral(R"(<control controlID="K%1" controlTypeID="%2" x="%3" y="%4" w="120" h="90" zOrder="%1"/>)")
                    .arg(i)
                    .arg(kinds[i])
                    .arg(20 + (i % kColumns) * 170)
                    .arg(20 + (i / kColumns) * 140);
  }
  ModalRecorder modals;
  TFrm_Main* win = &ShownWindow();
  win->activateWindow();
  const QString path = MakeProject(QStringLiteral("every_kind"), TFeskPlatform::MtWeb,
                                   [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
  RegisterProjectTreeDisplay();
  win->OpenProjectFromFile(path, true);
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_NE(worker, nullptr);
  win->resize(1800, 1000);
  QGraphicsView* view = win->PageWorkContainer()->ScrollArea()->View();
  TFeskRootGroup* root = worker->GetRootGroup();
  ASSERT_EQ(root->Items().size(), kinds.size());
  ScopedLogLines log(QStringLiteral("every_kind_panel"));
  for (TFeskComponent* com : root->Items()) {
    SCOPED_TRACE(com->TypeID().toStdString());
    if (!com->isVisible() || com->Width() < 4 || com->Height() < 4) continue;
    view->ensureVisible(com->mapRectToScene(com->LocalRect()), 10, 10);
    const QPoint at = view->mapFromScene(com->mapToScene(QPointF(com->Width() / 2, com->Height() / 2)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(modals.shown.isEmpty()) << modals.shown.join(u'\n').toStdString();
    EXPECT_TRUE(log.Errors().isEmpty()) << log.Errors().join(u'\n').toStdString();
    modals.shown.clear();
    log.Clear();
  }
}

}  // namespace
}  // namespace tavlo::test
