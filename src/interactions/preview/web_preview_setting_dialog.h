#pragma once

#include "toolkit/dialog_form.h"

class QLabel;
class QListWidget;

namespace tavlo {

// Lets the user pick which of the machine's addresses the phone preview binds.
class TFrm_WebPreviewSetting : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_WebPreviewSetting(QWidget* AOwner = nullptr);

  // One address per line.
  void SetIPList(const QStringList& AList);
  // Selects the entry equal to the text; none when absent.
  void SetIP(const QString& AIP);
  // The selected entry, or the first when none is selected.
  QString GetIP() const;

  QLabel* Lab_IP = nullptr;
  QLabel* Lab_IPInfo = nullptr;
  QListWidget* Lst_IPList = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SelectionChanged();
};

}  // namespace tavlo
