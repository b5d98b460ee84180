#pragma once

#include <QStringList>
#include <QWidget>

#include "toolkit/toolkit_types.h"

class QComboBox;
class QLabel;

namespace tavlo {

// The font families a text may use: the given families (the installed ones by
// default) without the program's icon-font families.
QStringList SelectableFontFamilies();
QStringList SelectableFontFamilies(const QStringList& families);

// A font family chooser that stays cheap until first used: a plain face shows
// the name; the first release on it loads Data into the combo box, which
// drops down and serves from then on.
class TFontSelector : public QWidget {
  Q_OBJECT
 public:
  explicit TFontSelector(QWidget* parent = nullptr);

  QComboBox* Combobox() const { return FCombobox; }
  QWidget* Face() const { return FLay; }
  const QStringList& Data() const { return FData; }
  void SetData(const QStringList& Value) { FData = Value; }
  const QString& FontName() const { return FFontName; }
  // Shows and selects the name; reports nothing.
  void SetFontName(const QString& Value);

  // Raised when the user picks an entry.
  TNotifyEvent OnChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OpenList();
  // Shows the name on the face, elided to the room there.
  void ShowName();

  QComboBox* FCombobox;
  QWidget* FLay;
  QLabel* FText;
  QWidget* FButtonFlag;
  QStringList FData;
  QString FFontName;
  bool FLoaded = false;
};

}  // namespace tavlo
