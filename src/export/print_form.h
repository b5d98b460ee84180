#pragma once

// The print dialog: scope, printer, paper, orientation, margins, zoom, copies,
// image quality and position, with a live preview of the sheet.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "document/page_tree.h"
#include "export/print_option.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace tavlo {

class TFeskPageWorker;

// Paints the sheet, its printable area and the placed picture, in a space of
// 10000 x 10000 units stretched over the control.
class TPrintPreview : public QWidget {
  Q_OBJECT
 public:
  TPrintPreview(TPrintOption* APrintOption, QWidget* AParent = nullptr);
  void SetBitmap(const QImage* ABitmap) { FBitmap = ABitmap; update(); }
  // The painting of a control of ASize; ASheet is the portrait sheet in
  // device units at ADpi.
  static void Paint(QPainter& APainter, const QSizeF& ASize, const TPrintOption& AOption, QSizeF ASheet, int ADpi,
                    const QImage* ABitmap);

 protected:
  void paintEvent(QPaintEvent* AEvent) override;

 private:
  TPrintOption* FPrintOption;  // not owned
  const QImage* FBitmap = nullptr;  // not owned
};

class TPrintForm : public TFrm_Dialog {
  Q_OBJECT
 public:
  TPrintForm(QWidget* AOwner, TFeskPageWorker* APageWorker, TPrintOption* APrintOption);
  ~TPrintForm() override;
  void SetContents(const TFeskNodeList& AContents);

  // Asks for the PDF entry's file at OK; empty keeps the dialog open.
  using TPdfFileChooser = std::function<QString(QWidget* AParent)>;
  // test seam: answers the PDF file question without a file dialog
  static void SetPdfFileChooser(TPdfFileChooser AChooser);

  void done(int AResult) override;

  QRadioButton* Rad_Scope_Project = nullptr;
  QRadioButton* Rad_Scope_Page = nullptr;
  QLabel* Lbl_PageCount = nullptr;
  QComboBox* cmb_Printer = nullptr;
  QComboBox* cmb_PaperSize = nullptr;
  QRadioButton* rb_portrait = nullptr;
  QRadioButton* rb_landscape = nullptr;
  QCheckBox* chb_AutoRotate = nullptr;
  QLineEdit* edt_Top = nullptr;
  QLineEdit* edt_Bottom = nullptr;
  QLineEdit* edt_Left = nullptr;
  QLineEdit* edt_Right = nullptr;
  QSpinBox* SpinBox_Scale = nullptr;
  QLineEdit* edt_Copies = nullptr;
  QWidget* Lay_ImageScale = nullptr;
  QRadioButton* RadioBtn_OneScale = nullptr;
  QRadioButton* RadioBtn_TwoScale = nullptr;
  QRadioButton* RadioBtn_ThreeScale = nullptr;
  QCheckBox* chk_Align = nullptr;
  TPrintPreview* FPrintPreview = nullptr;
  const QImage& Snapshot() const { return FBitmap; }

 private:
  void RefreshScopeInfo();
  void MakeSnapshot();
  void ApplyPaper(int AIndex);
  void MarginEdited(QLineEdit* AEdit, float& AValue);
  void CopiesEdited();
  void AutoRotateChanged();
  void RepaintPreview();
  int ProjectPageCount() const;

  TFeskPageWorker* FPageWorker;
  QPointer<QObject> FPageWorkerGuard;
  TPrintOption* FPrintOption;  // not owned
  TFeskNodeList FContents;
  QList<TPrintPaperSize> FPaperSizeList;
  QImage FBitmap;
};

}  // namespace tavlo
