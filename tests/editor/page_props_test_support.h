/*
 * Collects what the worker tells the panel, so tests can count it. SetUp hooks the two panel
 * callbacks to the lists reports and enables, and Select empties reports, so counts cover only
 * what follows the selection.
 */
#pragma once

// A shown page with the selection frame, the undo stack bound to the page and
// the panel's reports collected.

#include <QList>
#include <QPair>
#include <QStringList>

#include "components/basic/text_kinds.h"
#include "core/undo_manager.h"
#include "editor/overlays/select_frame.h"
#include "page_coms_test_support.h"

namespace tavlo::test {

class PagePropsTest : public PageComsTest {
 protected:
  void SetUp() override {
    // Has to come first, as the lines below use the page and the worker.
    PageComsTest::SetUp();
    Worker().GetUndoManager()->SetPageID(page->ID());
    Worker().OnComPropChange = [this](QObject* sender, const QStringList& names) {
      reports.append({sender, names});
    };
    Worker().OnComEnableChangeFromInspector = [this](QObject*, const QString& name, bool enable) {
      enables << name + (enable ? QStringLiteral("=on") : QStringLiteral("=off"));
    };
    area = Worker().GetComsAvailablePositionArea();
    // Clamping tests need an area with some width.
    ASSERT_GT(area.width(), 0);
  }

  void Select(const QList<TFeskComponent*>& coms) {
    Root()->SelNone(false);
    for (TFeskComponent* com : coms) Root()->AddComToSelItems(com);
    Root()->SelCurrentItems();
    Worker().UpdateSelection(false);
    // Cleared last, so reports raised by selecting are not counted. The enables list is kept.
    reports.clear();
  }
  TFeskSelectFrame* Frame() { return dynamic_cast<TFeskSelectFrame*>(Worker().GetSelFrame()); }
  TUndoManager& Undo() { return *Worker().GetUndoManager(); }
  int UndoCount() { return Undo().CurrentPage()->Header(); }
  // How many reports named the property.
  int ReportsOf(const QString& name) const {
    int count = 0;
    // A report naming several properties counts once for each name asked: one with all four bounds
    // adds 1 for X and 1 for Width.
    for (const auto& report : reports) count += report.second.contains(name) ? 1 : 0;
    return count;
  }
  TFeskLabel* AddLabel(const QString& id, QRectF bounds = QRectF(0, 0, 80, 20)) {
    return AddCom<TFeskLabel>(Root(), id, bounds, QStringLiteral("Label"));
  }

  QRectF area;
  QList<QPair<QObject*, QStringList>> reports;
  QStringList enables;
};

}  // namespace tavlo::test
