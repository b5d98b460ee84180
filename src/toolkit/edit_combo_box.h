#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "toolkit/toolkit_types.h"

class QFrame;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace tavlo {

// A drop-down list with an optional editable text: a read-only edit beside an
// arrow button; a press on either opens the list below the control.
class TCustomEditComboBox : public QWidget {
  Q_OBJECT
 public:
  explicit TCustomEditComboBox(QWidget* parent = nullptr);
  ~TCustomEditComboBox() override;

  const QStringList& Items() const { return FItems; }
  void SetItems(const QStringList& Value);
  QChar Delimiter() const { return FDelimiter; }
  // The items joined by the delimiter; setting it splits the text into items.
  QString ItemText() const { return FItemText; }
  // test seam: fills the items from one text in the tests
  void SetItemText(const QString& Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value);
  int ItemIndex() const { return FItemIndex; }
  // Shows the item's text, or an empty text when the index is outside the
  // list; never raises.
  void SetItemIndex(int Value);
  QString Text() const;
  QObject* TargetCom() const { return FTargetCom; }
  void SetTargetCom(QObject* Value) { FTargetCom = Value; }
  bool CanEdit() const { return FCanEdit; }
  void SetCanEdit(bool Value);

  bool IsPopup() const;
  // Opens or closes the list.
  void TogglePopup();
  QListWidget* List() const { return FList; }
  QLineEdit* Edit() const { return FEdit; }
  QWidget* Button() const { return FBtn; }

  TNotifyEvent OnChange;
  TNotifyEvent OnTextChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenPopup();
  void ClosePopup();
  void ListItemChosen(QListWidgetItem* item);
  void ShowText(const QString& AText);
  void EndEdit();
  void RebuildItemText();

  QLineEdit* FEdit = nullptr;
  QWidget* FBtn = nullptr;
  QFrame* FPopup = nullptr;
  QListWidget* FList = nullptr;
  QStringList FItems;
  int FItemIndex = -1;
  QChar FDelimiter = QLatin1Char(',');
  QString FItemText;
  int FRowCount = 5;
  int FItemHeight = 24;
  QString FOldText;
  QPointer<QObject> FTargetCom;
  bool FCanEdit = false;
};

}  // namespace tavlo
