#pragma once

// The popup beside the project tree that shows a page's thumbnail with its
// title and, in team projects, its last editor and modification date.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QWidget>

namespace tavlo {

class TPageZoomer : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kPersonalMargin = 24;
  static constexpr int kTeamMargin = 72;
  static constexpr int kEmptySide = 160;

  explicit TPageZoomer(QWidget* AParent);

  // A null picture hides the popup; any other shows it and sizes it.
  void SetBitmap(const QImage* ABitmap);
  const QImage& Bitmap() const { return FBitmap; }
  void SetTitle(const QString& ATitle);
  const QString& Title() const { return FTitle; }
  void SetAuthor(const QString& AAuthor);
  const QString& Author() const { return FAuthor; }
  void SetModifiedTime(const QDateTime& ATime);
  const QDateTime& ModifiedTime() const { return FModifiedTime; }
  // Team projects get room for two lines below the picture.
  void SetIsTeam(bool AIsTeam) { FIsTeam = AIsTeam; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString ModifiedText() const;
  int LineHeight() const;
  // A team popup is at least as wide as its two lines, which are never cut.
  void FitTeamLines();

  QImage FBitmap;
  QString FTitle;
  QString FAuthor;
  QDateTime FModifiedTime;
  bool FIsTeam = false;
};

}  // namespace tavlo
