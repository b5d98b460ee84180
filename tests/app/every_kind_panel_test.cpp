// Every component kind the factory builds, placed on a page and selected by a
// press on the view, fills the property panel without a type mismatch or a
// logged error (the panel logs a published property it has no row for).

#include <gtest/gtest.h>

#include <QGraphicsView>
#include <QTest>

#include "app/main_form.h"
#include "components/base/fesk_factory.h"
#include "core/published_props.h"
#include "foundation/enum_str_manager.h"
#include "foundation/errors.h"
#include "properties/set_prop_panel.h"
#include "toolkit/check_box.h"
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

class EveryKindPanelTest : public MainWindowProjectFixture {
 protected:
  // Opens, in the window, a web page holding one component of every kind the
  // factory builds; returns the kinds placed.
  QStringList OpenEveryKindPage(TFrm_Main* win);
};

QStringList EveryKindPanelTest::OpenEveryKindPage(TFrm_Main* win) {
  QStringList kinds = FeskFactory().RegisteredTypeIDs();
  kinds.sort();
  // Groups and masters come from the editor's own commands, not from a page.
  kinds.removeIf([](const QString& kind) {
    return kind.startsWith(QLatin1String("__")) || kind == QLatin1String("CanEmptyGroup") ||
           kind == QLatin1String("Master");
  });
  QString controls;
  constexpr int kColumns = 6;
  for (int i = 0; i < kinds.size(); ++i) {
    controls += QStringLiteral(R"(<control controlID="K%1" controlTypeID="%2" x="%3" y="%4" w="120" h="90" zOrder="%1"/>)")
                    .arg(i)
                    .arg(kinds[i])
                    .arg(20 + (i % kColumns) * 170)
                    .arg(20 + (i / kColumns) * 140);
  }
  win->activateWindow();
  const QString path = MakeProject(QStringLiteral("every_kind"), TFeskPlatform::MtWeb,
                                   [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
  RegisterProjectTreeDisplay();
  win->OpenProjectFromFile(path, true);
  return kinds;
}

TEST_F(EveryKindPanelTest, EachKindSelectedInTheViewFillsThePropertyPanelWithoutComplaint) {
  ModalRecorder modals;
  TFrm_Main* win = &ShownWindow();
  const QStringList kinds = OpenEveryKindPage(win);
  ASSERT_GT(kinds.size(), 40);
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
    EXPECT_TRUE(log.ErrorsBesidesServiceCalls().isEmpty()) << log.ErrorsBesidesServiceCalls().join(u'\n').toStdString();
    modals.shown.clear();
    log.Clear();
  }
}

// The text a value shows in the property panel: a set's check box caption,
// an enumeration's list item.
QString PanelText(const TPublishedEnumInfo& AInfo, int AOrdinal) {
  if (AInfo.IsSet) {
    TSetPropPanel panel;
    panel.SetTypeInfo(AInfo.TypeName, AInfo.Names);
    return panel.SetObjectList().at(AOrdinal).second->text();
  }
  try {
    return GetEnumNameTranslationString(AInfo.TypeName, AOrdinal);
  } catch (const Exception&) {
    return {};
  }
}

TEST_F(EveryKindPanelTest, EveryPublishedEnumerationOfEveryKindShowsItsDisplayText) {
  ModalRecorder modals;
  TFrm_Main* win = &ShownWindow();
  OpenEveryKindPage(win);
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_NE(worker, nullptr) << modals.shown.join(u'\n').toStdString();
  QStringList raw;
  QSet<QString> seen;
  int values = 0;
  for (TFeskComponent* com : worker->GetRootGroup()->Items()) {
    for (const QMetaProperty& property : PublishedProperties(*com->metaObject())) {
      const TPublishedEnumInfo* info = FindPublishedEnum(property.metaType());
      if (info == nullptr || info->TypeName == QLatin1String("Boolean")) continue;
      // The border sides show as pictures; an alert's answers as its button captions.
      if (QLatin1String(property.name()) == QLatin1String("BorderMode") ||
          info->TypeName == QLatin1String("TFeskYesAndNo")) {
        continue;
      }
      const QString key = com->TypeID() + u'.' + QLatin1String(property.name());
      if (seen.contains(info->TypeName + u'.' + QLatin1String(property.name()))) continue;
      seen.insert(info->TypeName + u'.' + QLatin1String(property.name()));
      for (int ordinal = 0; ordinal < info->Names.size(); ++ordinal) {
        ++values;
        const QString text = PanelText(*info, ordinal);
        if (text.isEmpty() || text == info->Names[ordinal]) raw << key + u'=' + info->Names[ordinal];
      }
    }
  }
  EXPECT_GT(values, 100);
  EXPECT_TRUE(raw.isEmpty()) << raw.join(u'\n').toStdString();
}

}  // namespace
}  // namespace tavlo::test
