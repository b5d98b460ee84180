#pragma once

// The small dark notice that slides up into the main window's bottom-right
// corner once a quietly downloaded installer is ready.

#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace tavlo {

class TLslabel;
class TUpdateEntity;

class TFrame_MinorVersionUpdate : public QWidget {
  Q_OBJECT
 public:
  // Placed on AOwner (the main window), which owns it.
  explicit TFrame_MinorVersionUpdate(QWidget* AOwner);
  ~TFrame_MinorVersionUpdate() override;

  // Not owned.
  void SetUpdateEntity(TUpdateEntity* AUpdateEntity);
  // Starts the slide up from just below the owner's bottom edge.
  void AniShow();
  // Frees the notice 100 ms later.
  void Close();
  std::function<void(QObject* Sender)> OnImmediateUpdate;

  // test seam: whether the notice is sliding in or out
  bool IsAnimating() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Lab_IgnoreThisClick();
  void Lab_ViewNotesClick();
  void Rect_UpdateButtonClick();
  void Timer_FormAniTimer();
  void Timer_NotesAniTimer();
  void SlideStep(QTimer* ATimer, int AStep);
  void Clamp();
  int OwnerWidth() const;
  int OwnerHeight() const;

  TUpdateEntity* FUpdateEntity = nullptr;
  QWidget* Rect_back = nullptr;
  QLabel* Img_Info = nullptr;
  QLabel* Lab_Info = nullptr;
  QLabel* Lab_recommand = nullptr;
  TLslabel* Lab_IgnoreThis = nullptr;
  TLslabel* Lab_ViewNotes = nullptr;
  QPushButton* Rect_UpdateButton = nullptr;
  QLabel* Lab_Update = nullptr;
  QPlainTextEdit* Mem_Notes = nullptr;
  QTimer* Timer_FormAni = nullptr;
  QTimer* Timer_NotesAni = nullptr;
};

}  // namespace tavlo
