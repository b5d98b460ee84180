#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "libraries/designsystem/design_types.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QScrollArea;

namespace tavlo {

class TFeskComponent;

// A square colour swatch the user ticks.
class TCheckColorControl : public QWidget {
  Q_OBJECT
 public:
  explicit TCheckColorControl(QWidget* parent);
  bool IsChecked() const { return FIsChecked; }
  void SetIsChecked(bool value);
  quint32 Color() const { return FColor; }
  // Stored opaque.
  void SetColor(quint32 value);
  std::function<void(bool)> OnCheckChanged;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  bool FIsChecked = false;
  quint32 FColor = 0xFF000000;
};

// Picks colours of the selected component and the favourites to add to a section.
class TForm_ColorSelector : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TForm_ColorSelector(QWidget* owner = nullptr);
  void SetSelCom(TFeskComponent* com);
  // The ticked colours, the component's first.
  QList<quint32> Colors() const;
  const QList<TCheckColorControl*>& ColorControls() const { return FColorControls; }
  QWidget* ComColorLayout() const { return Lay_ComColor; }
  QWidget* GlobalColorLayout() const { return Lay_GlobalColor; }

 protected:
  void InitStringResource() override;

 private:
  void AddSwatch(QWidget* layout, quint32 color);
  static void Arrange(QWidget* layout);
  void UpdateOk();

  QLabel* Lab_ComColor;
  QLabel* Lab_GlobalColor;
  QWidget* Lay_ComColor;
  QWidget* Lay_GlobalColor;
  QWidget* FColumn;
  QList<TCheckColorControl*> FColorControls;
};

// Asks for the name of a new section.
class TForm_NewSection : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TForm_NewSection(QWidget* owner = nullptr);
  TSectionRec SectionRec() const;
  QLineEdit* NameEdit() const { return Edt_SectionName; }
  void done(int result) override;

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Lab_Name;
  QLineEdit* Edt_SectionName;
};

}  // namespace tavlo
