#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace tavlo {

class TFeskPropObject;
class TStateButton;

// How a row's editor sits in the room right of the title area.
enum class TPropEditorAlign { paClient, paLeft };

// One row of a property panel: the title area (title text and state button)
// at the left and the editor in the rest.
class TPropLayout : public QWidget {
  Q_OBJECT

 public:
  explicit TPropLayout(QWidget* parent = nullptr);

  // The property object last filled into the row; set by the builder.
  TFeskPropObject* PropObject() const { return FPropObject; }
  void SetPropObject(TFeskPropObject* Value) { FPropObject = Value; }
  QWidget* LeftLayout() const { return FLeftLayout; }
  TStateButton* StateButton() const { return FStateButton; }
  QLabel* TextControl() const { return FTextControl; }
  const QString& PropName() const { return FPropName; }
  void SetPropName(const QString& Value) { FPropName = Value; }

  QWidget* Editor() const { return FEditor; }
  void SetEditor(QWidget* AEditor, TPropEditorAlign AAlign);
  // The width of the title area; the editor takes what is right of it.
  int LeftWidth() const { return FLeftWidth; }
  void SetLeftWidth(int Value);

  void LayoutChildren();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TFeskPropObject* FPropObject = nullptr;
  QWidget* FLeftLayout;
  TStateButton* FStateButton;
  QLabel* FTextControl;
  QWidget* FEditor = nullptr;
  TPropEditorAlign FEditorAlign = TPropEditorAlign::paClient;
  int FLeftWidth = 0;
  QString FPropName;
};

// What a panel keeps of each row it made.
struct TPropControlCache {
  QWidget* Control = nullptr;
  QString Name;
  TStateButton* StateButton = nullptr;
};

}  // namespace tavlo
