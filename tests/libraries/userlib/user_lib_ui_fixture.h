#pragma once

// The user library manager with its panel in a host widget, over the
// signed-in account "a@b.c", and a helper that answers the next modal dialog.

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

#include "libraries/userlib/user_lib_fixture.h"
#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_panel.h"

namespace tavlo::test {

// Runs AAnswer on the next modal dialog that opens (polled: the dialog runs
// its own event loop).
class NextDialog {
 public:
  explicit NextDialog(std::function<void(QDialog*)> AAnswer) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this, AAnswer] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || FAnswered) return;
      FAnswered = true;
      FTimer.stop();
      AAnswer(dialog);
    });
    FTimer.start();
  }
  bool Answered() const { return FAnswered; }

 private:
  QTimer FTimer;
  bool FAnswered = false;
};

class UserLibPanelTest : public UserLibTest {
 protected:
  void SetUp() override {
    UserLibTest::SetUp();
    GetAppOption().UserLibOpenedIndex = 0;
    GetAppOption().UserLibAddComLibGuid.clear();
  }
  void TearDown() override {
    host.reset();
    FreeUserLibManager();
    UserLibTest::TearDown();
  }
  // Loads the account and makes the panel in a shown host of the given size.
  TFrame_UserLibs* Panel(int width = 250, int height = 600) {
    TFeskUserLibManager& manager = GetUserLibManager();
    manager.Load(QStringLiteral("a@b.c"));
    host = std::make_unique<QWidget>();
    host->resize(width, height);
    manager.CreateUserLibPanel(host.get());
    host->show();
    EXPECT_TRUE(WaitUntil([&] { return host->isVisible(); }));
    panel = host->findChild<TFrame_UserLibs*>();
    return panel;
  }
  TFeskUserLibGroup* Group() { return GetUserLibManager().UserLibGroup(); }
  // A library of the account with the given components, made through the group.
  TFeskUserLibAsset* Library(const QString& name, const QStringList& components) {
    TFeskUserLibAsset* lib = Group()->CreateLib(name, QString());
    for (const QString& com : components) lib->Add(Entry(com));
    return lib;
  }

  std::unique_ptr<QWidget> host;
  TFrame_UserLibs* panel = nullptr;
};

}  // namespace tavlo::test
