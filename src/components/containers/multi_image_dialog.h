#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "toolkit/dialog_form.h"

class QScrollArea;
class QToolButton;

namespace tavlo {

// A picture card of the multi-image dialog; the card without a picture is the
// "add" card.
class TImgItem : public QWidget {
  Q_OBJECT
 public:
  explicit TImgItem(QWidget* AOwner);

  QString URL() const { return FBitmap.isNull() ? QString() : FURL; }
  void SetURL(const QString& Value);
  bool HasPicture() const { return !FBitmap.isNull(); }
  bool IsChecked() const { return FIsChecked; }
  void SetIsChecked(bool Value);
  int ItemIndex() const { return FItemIndex; }
  // A card is enabled only within the first eight places.
  void SetItemIndex(int Value);
  QToolButton* DeleteButton() const { return Btn_Del; }

  std::function<void(TImgItem*)> OnDelImg;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString FURL;
  QImage FBitmap;
  bool FIsChecked = false;
  int FItemIndex = 0;
  QToolButton* Btn_Del = nullptr;
};

// The modal dialog that puts together a carousel's pictures: a strip of cards
// in playing order, then the add card.
class TForm_MultiImgSelected : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMaxCount = 8;
  static constexpr qint64 kMaxFileSize = 3000000;

  explicit TForm_MultiImgSelected(QWidget* AOwner = nullptr);
  ~TForm_MultiImgSelected() override;

  int Count() const { return FCount; }
  void SetCount(int Value);
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  // The paths of the cards that hold a picture, in order.
  QStringList ImgList() const;
  void SetImgList(const QStringList& AList);

  // The cards in order, the add card last.
  const QList<TImgItem*>& Cards() const { return FCards; }
  TImgItem* AddItm() const { return FAddItm; }
  // What the file dialog hands back: cards for the files, up to the maximum.
  void AddFiles(const QStringList& AFiles);
  void DeleteCard(TImgItem* ACard);
  // Moves a picture card to another place; never onto or past the add card.
  bool MoveCard(int AFrom, int ATo);
  // The file dialog of the add card; the tests answer it.
  void OpenFileDialog();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TAddResult { Added, Skipped, TooBig };
  TAddResult AddCard(const QString& APath);
  void Renumber();
  void SizeCards();
  void CardClicked(TImgItem* ACard);
  TImgItem* CardAt(QPoint AStripPos) const;

  QScrollArea* ImgBox = nullptr;
  QWidget* FStrip = nullptr;
  TImgItem* FAddItm = nullptr;
  QList<TImgItem*> FCards;
  int FCount = 0;
  int FItemIndex = -1;
  QPointer<TImgItem> FDragCard;
  QPoint FDragStart;
};

}  // namespace tavlo
