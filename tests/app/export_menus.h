#pragma once

#include <QMenu>
#include <QTest>

#include "app/main_form.h"
#include "support/test_environment.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {

// The export button's menu, opened by a click on the button; null when it
// does not show.
inline QMenu* OpenExportButtonMenu(app::TFrm_Main* AWindow) {
  auto* button = AWindow->Control<TLSSpeedButton>(QStringLiteral("Btn_Export"));
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
  auto* menu = AWindow->findChild<QMenu*>(QStringLiteral("Popup_Export"));
  return menu != nullptr && WaitUntil([&] { return menu->isVisible(); }) ? menu : nullptr;
}

// The main menu's export list, opened by clicks on the program button and on
// the list's item; null when either does not show.
inline QMenu* OpenMainExportMenu(app::TFrm_Main* AWindow) {
  auto* mainButton = AWindow->Control<TLSSpeedButton>(QStringLiteral("Btn_Tavlo"));
  QTest::mouseClick(mainButton, Qt::LeftButton, {}, QPoint(10, 10));
  QMenu* main = AWindow->MainHotPopup();
  if (!WaitUntil([&] { return main->isVisible(); })) return nullptr;
  QMenu* exports = main->findChild<QMenu*>(QStringLiteral("Mu_Export"));
  if (exports == nullptr) return nullptr;
  QTest::mouseClick(main, Qt::LeftButton, {}, main->actionGeometry(exports->menuAction()).center());
  return WaitUntil([&] { return exports->isVisible(); }) ? exports : nullptr;
}

}  // namespace tavlo::test
