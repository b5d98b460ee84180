#pragma once

// The help side panel: a search box over the help site and links to the
// community, the tutorials and the home page. Its links follow the interface
// language; its title is set once.

#include <QWidget>

#include "platform/message_bus.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFrame_Help : public QWidget {
  Q_OBJECT
 public:
  explicit TFrame_Help(QWidget* AOwner = nullptr);
  ~TFrame_Help() override;

  // The address a search for AText opens: the help site's "/?s=" with the
  // text percent-encoded, so it stays one query value.
  static QString SearchAddress(const QString& AText);

  QLabel* Label1 = nullptr;
  QLineEdit* Edt_Input = nullptr;
  QLabel* Lab = nullptr;
  QPushButton* Btn_Search = nullptr;
  QLabel* Lab_GetSupport = nullptr;
  QLabel* Lab_Tutorial = nullptr;
  QLabel* Lab_homepage = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void InitStrings();
  void UpdatePlaceholder();
  void Search();

  platform::Subscription FMessageId;
};

}  // namespace tavlo
