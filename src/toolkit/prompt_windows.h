#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/message_bus.h"
#include "toolkit/callout_rectangle.h"
#include "toolkit/toolkit_types.h"

class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace tavlo {

// A short note in a dark rounded panel in the middle of the current window; it
// fades out by itself after its duration, or at once when clicked.
class TToast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDefaultDuration = 1200;
  static constexpr int kFadeDuration = 1000;

  // Shows a toast on the current modal window, else the main window; a duration of
  // 0 means 1,200 ms. Returns the toast, or null when there is no window.
  static TToast* ShowToast(const QString& AText, bool AIsTextHoriCenter = true, int ADuration = 0);

  explicit TToast(QWidget* owner);

  QLabel* Label() const { return label_; }
  QWidget* Rectangle() const { return rectangle_; }
  QTimer* Timer() const { return timer_; }
  int Duration() const { return duration_; }
  bool IsFading() const { return ani_ != nullptr; }
  // Starts (or restarts) the fade.
  void Fade();

 private:
  void Configure(const QString& text, bool horiCenter, int duration);

  QWidget* rectangle_ = nullptr;
  QLabel* label_ = nullptr;
  QTimer* timer_ = nullptr;
  QPropertyAnimation* ani_ = nullptr;
  QGraphicsOpacityEffect* opacity_ = nullptr;
  int duration_ = kDefaultDuration;
};

// A bubble under a control, e.g. for an invalid input. One at a time; a press or a
// Tab in any dialog, or a released form, closes it.
class TPromptMessage : public TCalloutRectangle {
  Q_OBJECT
 public:
  static TPromptMessage* ShowPrompt(QWidget* AOwner, const QString& AMsg, TAlphaColor ABackground,
                                    TAlphaColor ABorderColor);
  static void HidePrompt();
  static TPromptMessage* Current();

  QLabel* TextLabel() const { return text_; }

 private:
  explicit TPromptMessage(QWidget* form);
  void Place(QWidget* owner, const QString& message);

  QLabel* text_ = nullptr;
  platform::Subscription keySub_;
  platform::Subscription mouseSub_;
  platform::Subscription releaseSub_;
};

// A yellow warning bubble next to an edit; closes after 3.5 s or when clicked.
class TPageRenameAlert : public TCalloutRectangle {
  Q_OBJECT
 public:
  static constexpr int kShowTime = 3500;

  explicit TPageRenameAlert(QWidget* AOwner);
  void ShowAlert(const QString& text);
  void MeasureText(const QString& text);
  void ReleaseAlert();

  QLabel* TextLabel() const { return text_; }
  QTimer* Timer() const { return timer_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QTimer* timer_ = nullptr;
  QLabel* text_ = nullptr;
};

// A centred information panel with a text and an optional detail line.
class TPopInfo : public QWidget {
  Q_OBJECT
 public:
  TPopInfo(QWidget* AOwner, TAlphaColor BackgroundColor, bool IsTranslucence, TAlphaColor TextColor);

  static TPopInfo* ShowPopInfo(QWidget* AForm, const QString& Text, const QString& DetailText = {});
  static void ReleaseSelf();
  static TPopInfo* Current();

  QLabel* Lab1() const { return lab1_; }
  QLabel* Lab2() const { return lab2_; }
  TAlphaColor BackgroundColor() const { return background_; }
  double FillOpacity() const { return fillOpacity_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* lab1_ = nullptr;
  QLabel* lab2_ = nullptr;
  TAlphaColor background_;
  double fillOpacity_ = 1;
};

// A dark veil over the whole main window (a snapshot of the window under a
// translucent fill) with a box holding a title and a detail text.
class TFullScreenAlertWindow : public QWidget {
  Q_OBJECT
 public:
  // Placed on the main window, or on AOwner's window when there is none.
  explicit TFullScreenAlertWindow(QWidget* AOwner);

  void SetPrompt(const QString& PromptTitle, const QString& Info);
  void SetCanCancel(bool Value);
  std::function<void()> OnCancel;

  QLabel* InfoTitle() const { return infoTitle_; }
  QLabel* PromptDetail() const { return promptDetail_; }
  QPushButton* StopButton() const { return stopBtn_; }
  QWidget* Box() const { return box_; }
  // How often a veil's box shadow has been blurred in this process; an unchanged
  // box drawn again, at any place or in another veil, is not blurred again.
  static int ShadowBlurs();  // test seam: kept for the tests.

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitBox();
  QLabel* promptDetail_ = nullptr;
  QLabel* infoTitle_ = nullptr;
  QPushButton* stopBtn_ = nullptr;
  QWidget* box_ = nullptr;
  QImage backgroundBitmap_;
  // The snapshot scaled to the veil's size under the fill, made once per size:
  // a repaint copies it instead of scaling the snapshot again.
  QImage veiled_;
  // The size in pixels of the last paint: the veiled picture is kept from the
  // second paint at one size on.
  QSize paintedPixels_;
  TAlphaColor fill_ = 0xB0000000;
  bool canCancel_ = false;
};

// The spinning busy indicator, put into any parent control; one per process.
class TProgressIndicator : public QObject {
  Q_OBJECT
 public:
  TProgressIndicator();
  ~TProgressIndicator() override;

  void Show(QWidget* parent, Qt::Alignment alignment = Qt::AlignCenter);
  void Hide();
  bool IsShown() const { return indicator_ != nullptr; }
  QWidget* Indicator() const { return indicator_; }
  QPoint Position() const;
  void SetPosition(QPoint value);

 private:
  void Place();
  QPointer<QWidget> indicator_;
  QPointer<QWidget> parent_;
  Qt::Alignment alignment_ = Qt::AlignCenter;
  QMetaObject::Connection watch_;
};

TProgressIndicator& GetProgressIndicator();

}  // namespace tavlo
