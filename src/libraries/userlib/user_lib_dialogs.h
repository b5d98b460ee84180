#pragma once

// The two small dialogs of the user libraries: which library a selection goes
// to and under which name, and the name, description and thumbnail of a library.

#include <QImage>
#include <QObject>
#include <QString>

#include "toolkit/dialog_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tavlo {

class TFeskUserLibAsset;
class TFeskUserLibGroup;

// A library offered by the add-to-library dialog.
class TComItemInfo : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  QString Name;
  QString ID;
};

// True when the name may name a library or component: no "." at either end and
// none of \ / : * ? " < > | or ".".
bool IsValidLibName(const QString& AName);

class TFrm_AddComToLibDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_AddComToLibDlg(QWidget* owner = nullptr);

  // Offers the shown libraries that may be changed; with none, asks for a new library's name.
  void SetUserLibGroup(TFeskUserLibGroup* AGroup);
  void SetComName(const QString& AName);
  // The chosen library's identifier; empty when none is chosen.
  QString GetUserLibID() const;

  QLineEdit* Edt_Name() const { return edtName_; }
  QLineEdit* Edt_AddUserLibName() const { return edtAddUserLibName_; }
  QComboBox* Combo_UserLibs() const { return comboUserLibs_; }
  QPushButton* Btn_Yes() const { return ButtonOK(); }
  void done(int AResult) override;

 protected:
  void InitStringResource() override;
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) override;

 private:
  void Edt_NameChangeTracking();

  QLabel* labName_ = nullptr;
  QLineEdit* edtName_ = nullptr;
  QLabel* labAddTo_ = nullptr;
  QComboBox* comboUserLibs_ = nullptr;
  QLineEdit* edtAddUserLibName_ = nullptr;
};

class TFrm_AddLibDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_AddLibDlg(QWidget* owner = nullptr);

  // Edit mode: the library's name, description and thumbnail.
  void SetUserLib(TFeskUserLibAsset* ALib);
  TFeskUserLibAsset* UserLib() const { return FUserLib; }
  QString LibName() const;
  QString GetLibDescription() const;
  bool IsThumbMotified() const { return FIsThumbMotified; }
  // The picked picture file (empty when none).
  QString ThumbFile() const { return FThumbFile; }
  const QImage& ThumbImage() const { return FThumb; }
  // Takes a picture file as the thumbnail (what a click on the thumbnail picks).
  bool PickThumb(const QString& AFile);

  QLineEdit* Edt_Name() const { return edtName_; }
  QPlainTextEdit* Memo_Description() const { return memoDescription_; }
  QLabel* Img_Thumb() const { return imgThumb_; }
  QPushButton* Btn_Yes() const { return ButtonOK(); }
  void done(int AResult) override;

 protected:
  void InitStringResource() override;
  void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF pos) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Edt_NameChangeTracking();
  void Img_ThumbClick();
  void ShowThumb();

  QString FLibName;
  QString FLibDescription;
  bool FIsThumbMotified = false;
  TFeskUserLibAsset* FUserLib = nullptr;
  QString FThumbFile;
  QImage FThumb;
  QLineEdit* edtName_ = nullptr;
  QPlainTextEdit* memoDescription_ = nullptr;
  QLabel* imgThumb_ = nullptr;
  QLabel* labName_ = nullptr;
  QLabel* labDescription_ = nullptr;
  QLabel* labThumb_ = nullptr;
};

}  // namespace tavlo
