#pragma once

// The about dialog: the product, its home page, contact address and version,
// and under a Chinese interface the chat group and the contributors.

#include <QList>
#include <QWidget>

#include "toolkit/dialog_form.h"

class QLabel;

namespace tavlo {

// One contributor's name: grey, one line, left-aligned and vertically centred.
class TNameLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TNameLabel(QWidget* AParent = nullptr) : QWidget(AParent) {}
  QString Text() const { return FText; }
  void SetText(const QString& AValue);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString FText;
};

class TFrm_About : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_About(QWidget* AOwner = nullptr);
  ~TFrm_About() override;

  QLabel* Lab_TavloTitle = nullptr;
  QLabel* Lab_Intro = nullptr;
  QLabel* Lab_homepage = nullptr;
  QLabel* lab_email = nullptr;
  QLabel* Lab_qqGroup = nullptr;
  QLabel* Lab_ver = nullptr;
  QWidget* Rectangle2 = nullptr;
  QLabel* Lab_AttributeTitle = nullptr;
  QLabel* Lab_JoinAtributors = nullptr;
  QWidget* Lay_Name = nullptr;
  QList<TNameLabel*> NameLabels() const { return FNameLabels; }

  static constexpr int kLayNameWidth = 420;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void ShowContributors();

  QList<TNameLabel*> FNameLabels;
};

}  // namespace tavlo
