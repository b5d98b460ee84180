/*
 * Shows a list of addresses and hands back the chosen one. Callers fill the list with SetIPList,
 * preselect with SetIP, show the dialog and read GetIP. SelectionChanged is the one place that
 * brings the label and the OK button in line with the list, so the code that changes the list or
 * its selection ends by running it.
 */
#include "interactions/preview/web_preview_setting_dialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/message_strs.h"

namespace tavlo {

TFrm_WebPreviewSetting::TFrm_WebPreviewSetting(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(20, 16, 20, 8);
  layout->setSpacing(8);
  Lab_IPInfo = new QLabel(ContentArea());
  Lab_IPInfo->setWordWrap(true);
  layout->addWidget(Lab_IPInfo);
  Lst_IPList = new QListWidget(ContentArea());
  layout->addWidget(Lst_IPList, 1);
  Lab_IP = new QLabel(ContentArea());
  layout->addWidget(Lab_IP);
  SetTitle(Msg(TFeskMessageID::msgSet));
  SetContentSize(501, 292);
  DoCreateInitia({TDialogButtonType::BtOk, TDialogButtonType::BtCancel},
                 {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  if (ButtonOK() != nullptr) ButtonOK()->setText(Msg(TFeskMessageID::msgOK));
  if (ButtonCancel() != nullptr) ButtonCancel()->setText(Msg(TFeskMessageID::msgCancel));
  connect(Lst_IPList, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
  // The list is still empty and emits no signal, so this call sets the starting state: blank
  // label, OK disabled.
  SelectionChanged();
}

void TFrm_WebPreviewSetting::SetIPList(const QStringList& AList) {
  Lst_IPList->clear();
  Lst_IPList->addItems(AList);
  // Refilling drops the old selection, and adding items selects nothing, so the label and OK are
  // refreshed by hand.
  SelectionChanged();
}

void TFrm_WebPreviewSetting::SetIP(const QString& AIP) {
  // Clearing first means an address missing from the list leaves nothing selected instead of the
  // previous choice.
  Lst_IPList->clearSelection();
  Lst_IPList->setCurrentRow(-1);
  const auto found = Lst_IPList->findItems(AIP, Qt::MatchExactly);
  if (!found.isEmpty()) Lst_IPList->setCurrentItem(found.first());
  SelectionChanged();
}

QString TFrm_WebPreviewSetting::GetIP() const {
  const auto selected = Lst_IPList->selectedItems();
  if (!selected.isEmpty()) return selected.first()->text();
  return Lst_IPList->count() > 0 ? Lst_IPList->item(0)->text() : QString();
}

void TFrm_WebPreviewSetting::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // The wording depends on the number of entries at show time, so the list has to be filled before
  // the dialog is shown.
  if (Lst_IPList->count() < 2) {
    Lab_IPInfo->setText(Msg(TFeskMessageID::msgWebServerIPAddress));
    Lab_IP->clear();
  } else {
    Lab_IPInfo->setText(Msg(TFeskMessageID::msgWebServerSelectIPAddress));
  }
}

void TFrm_WebPreviewSetting::SelectionChanged() {
  const auto selected = Lst_IPList->selectedItems();
  // The label repeats the choice when there are at least two entries; OK depends on the selection
  // alone, so a single entry must be selected too.
  Lab_IP->setText(Lst_IPList->count() > 1 && !selected.isEmpty() ? selected.first()->text() : QString());
  if (ButtonOK() != nullptr) ButtonOK()->setEnabled(!selected.isEmpty());
}

}  // namespace tavlo
