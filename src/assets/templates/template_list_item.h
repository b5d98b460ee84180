#pragma once

// The list item of one template in the template dialogs: thumbnail, title and
// download progress. Its look ("style") is three child controls named "image",
// "text" and "progress"; applying the style finds them again.

#include <QPixmap>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;

namespace tavlo {

class TAbstractTemplate;

// Makes the template pictures ("Resource_images_template_image" and its
// neighbours) known to the resource manager.
void InitTemplatePictures();

class TTemplateListItem : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kItemWidth = 220;
  static constexpr int kItemHeight = 240;

  explicit TTemplateListItem(QWidget* AOwner = nullptr);
  ~TTemplateListItem() override;

  TAbstractTemplate* Template() const { return FTemplate; }
  // Shows a template the caller keeps alive; loads its thumbnail.
  void SetTemplate(TAbstractTemplate* ATemplate);
  // Shows a template the item owns and frees with itself (IsFreeTemplate).
  void SetTemplate(std::unique_ptr<TAbstractTemplate> ATemplate);
  bool IsFreeTemplate() const { return FOwnedTemplate != nullptr; }
  bool IsRequest() const { return FIsRequest; }
  // Shows the download progress (percent) in "progress".
  void SetProcess(int APercent);
  const QPixmap& Bitmap() const { return FBitmap; }
  QString Title() const;

 protected:
  bool event(QEvent* AEvent) override;

 private:
  void BuildStyle();
  void ApplyStyle();
  void SetBitmap();
  void LoadBitmap();
  void ShowBitmap();

  TAbstractTemplate* FTemplate = nullptr;
  bool FIsRequest = false;
  QLabel* FImage = nullptr;
  QLabel* FText = nullptr;
  QPixmap FBitmap;
  std::unique_ptr<TAbstractTemplate> FOwnedTemplate;
};

}  // namespace tavlo
