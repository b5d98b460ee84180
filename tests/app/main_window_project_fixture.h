#pragma once

// The real main window over a project fixture, and the page set-up the window
// tests share.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <pugixml.hpp>

#include "app/main_facade.h"
#include "components/base/fesk_root_group.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "toolkit/list_box.h"

namespace tavlo::test {

// Replaces the page's stored controls by the given ones; an empty text leaves none.
inline void SetControls(TFeskPage* page, const QString& controls) {
  pugi::xml_node stored = page->GetPageDocument()->GetControlsData();
  while (stored.first_child()) stored.remove_child(stored.first_child());
  if (controls.isEmpty()) return;
  const QByteArray bytes = controls.toUtf8();
  ASSERT_TRUE(stored.append_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// A stored Shape control.
inline QString ShapeControl(const QString& id, int zOrder, int x, int y, int w = 100, int h = 60) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Shape" x="%2" y="%3" w="%4" h="%5" zOrder="%6"/>)")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(w)
      .arg(h)
      .arg(zOrder);
}

// A stored 400 x 300 group holding the given stored controls.
inline QString GroupControl(const QString& id, int zOrder, int x, int y, const QString& children) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="__group__" x="%2" y="%3" w="400" h="300" zOrder="%4">)"
                        R"(<groupChildrenDescriptors>%5</groupChildrenDescriptors></control>)")
      .arg(id)
      .arg(x)
      .arg(y)
      .arg(zOrder)
      .arg(children);
}

// Starts a list box's drag as a pointer does: a press on the item, then a move
// beyond the press square.
inline void StartListDrag(TLSListBox* list, QPoint from) {
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  const QPointF to(from + QPoint(10, 10));
  QMouseEvent move(QEvent::MouseMove, to, list->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &move);
}

// Ends the window's drag over the canvas at a point of the page content.
inline void DropOnCanvas(TFrm_Main* win, QPointF contentPoint) {
  QGraphicsView* view = win->PageWorkContainer()->ScrollArea()->View();
  TFeskRootGroup* root = win->FeskPageWorker()->GetRootGroup();
  const QPointF global = view->viewport()->mapToGlobal(QPointF(view->mapFromScene(root->mapToScene(contentPoint))));
  win->DragMouseMove(global);
  win->DragMouseUp(global);
}

// The units started for each test; the window and the facade's project go
// before the fixture's files.
class MainWindowProjectFixture : public ProjectTreeFixture, public MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    ProjectTreeFixture::SetUp();
  }
  void TearDown() override {
    window.reset();
    app::GetMain().SetProjectManager(nullptr);
    ProjectTreeFixture::TearDown();
    EndUnits();
  }
};

}  // namespace tavlo::test
