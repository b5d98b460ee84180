/*
 * Shows one template as a list entry with thumbnail, title and progress bar. SetTemplate only
 * loads FBitmap; the labels are filled by ApplyStyle, which runs on the Polish and StyleChange
 * events, so the template should be set before the item first shows. ApplyStyle calls SetBitmap,
 * which shows the picture at hand and, when the local thumbnail is missing, asks the template
 * manager for it once. The finished download reloads FBitmap and shows it again.
 */
#include "assets/templates/template_list_item.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "assets/templates/template_manager.h"
#include "assets/templates/template_objects.h"
#include "platform/resource_manager.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must be found in
// the global one.
static void InitTemplatePictureResources() { Q_INIT_RESOURCE(template_pictures); }

namespace tavlo {

namespace {

const QString kTemplateImagePicture = QStringLiteral("Resource_images_template_image");
const QString kTemplateEmptyPicture = QStringLiteral("Resource_images_template_empty");
constexpr QSize kListThumbBox(200, 180);

QPixmap TemplatePicture(const QString& AName) {
  InitTemplatePictures();
  return platform::ResourceManager().GetPicRes(AName);
}

}  // namespace

void InitTemplatePictures() {
  static const bool done = (InitTemplatePictureResources(), true);
  Q_UNUSED(done);
}

TTemplateListItem::TTemplateListItem(QWidget* AOwner) : QWidget(AOwner) {
  setFixedSize(kItemWidth, kItemHeight);
  // The item only shows its template: the list under it takes the mouse, so
  // hovering, clicking and double clicking reach the list's own signals.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  BuildStyle();
}

TTemplateListItem::~TTemplateListItem() = default;

// The object names are the link to ApplyStyle and SetProcess, which look the controls up by them;
// a renamed control is no longer found and stays unfilled.
void TTemplateListItem::BuildStyle() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 6);
  layout->setSpacing(4);
  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("image"));
  image->setFixedSize(kListThumbBox);
  image->setAlignment(Qt::AlignCenter);
  image->setStyleSheet(QStringLiteral("QLabel { background-color: #FFFFFF; border: 1px solid #DDDDDD; }"));
  layout->addWidget(image);
  auto* text = new QLabel(this);
  text->setObjectName(QStringLiteral("text"));
  text->setAlignment(Qt::AlignCenter);
  text->setFixedHeight(24);
  layout->addWidget(text);
  auto* progress = new QProgressBar(this);
  progress->setObjectName(QStringLiteral("progress"));
  progress->setRange(0, 100);
  progress->setTextVisible(false);
  progress->setFixedHeight(6);
  progress->hide();
  layout->addWidget(progress);
  layout->addStretch();
}

bool TTemplateListItem::event(QEvent* AEvent) {
  const bool handled = QWidget::event(AEvent);
  // The style is applied before the item first shows and again whenever it changes.
  if (AEvent->type() == QEvent::Polish || AEvent->type() == QEvent::StyleChange) ApplyStyle();
  return handled;
}

void TTemplateListItem::ApplyStyle() {
  FImage = findChild<QLabel*>(QStringLiteral("image"), Qt::FindDirectChildrenOnly);
  if (FImage != nullptr) SetBitmap();
  FText = findChild<QLabel*>(QStringLiteral("text"), Qt::FindDirectChildrenOnly);
  if (FText != nullptr) FText->setText(Title());
}

QString TTemplateListItem::Title() const { return FTemplate != nullptr ? FTemplate->Title : QString(); }

// Frees a template the item owned before, so ATemplate must not be that one.
void TTemplateListItem::SetTemplate(TAbstractTemplate* ATemplate) {
  FOwnedTemplate.reset();
  FTemplate = ATemplate;
  LoadBitmap();
}

void TTemplateListItem::SetTemplate(std::unique_ptr<TAbstractTemplate> ATemplate) {
  FTemplate = ATemplate.get();
  FOwnedTemplate = std::move(ATemplate);
  LoadBitmap();
}

void TTemplateListItem::SetBitmap() {
  if (FImage == nullptr) return;
  ShowBitmap();
  if (FTemplate == nullptr || FTemplate->IsEmpty || FIsRequest) return;
  const QString thumb = FTemplate->LocalThumbPath();
  if (thumb.isEmpty() || QFileInfo::exists(thumb)) return;
  // Set before the URL check and not reset in this class, so repeated style changes start no
  // second request.
  FIsRequest = true;
  if (FTemplate->ThumbURL.isEmpty()) return;
  auto* manager = dynamic_cast<TTemplateManager*>(&GetTemplateManager());
  if (manager == nullptr) return;
  manager->DownloadThumb(
      this, *FTemplate,
      [this](const TTemplateResult& AInfo) {
        // The template may have been replaced by the time the answer comes, so the current one is
        // checked again.
        if (AInfo.Code != 0 || FTemplate == nullptr || !QFileInfo::exists(FTemplate->LocalThumbPath())) return;
        LoadBitmap();
        ShowBitmap();
      },
      nullptr);
}

// Picks the empty picture, the local thumbnail or the standard picture, in that order. A thumbnail
// that cannot be decoded gives a null pixmap and so ends at the standard picture too; if even that
// fails, FBitmap becomes null.
void TTemplateListItem::LoadBitmap() {
  QPixmap loaded;
  try {
    if (FTemplate != nullptr && FTemplate->IsEmpty) {
      loaded = TemplatePicture(kTemplateEmptyPicture);
    } else {
      const QString thumb = FTemplate != nullptr ? FTemplate->LocalThumbPath() : QString();
      if (!thumb.isEmpty() && QFileInfo::exists(thumb)) {
        loaded = QPixmap::fromImage(QImageReader(thumb).read());
      } else {
        loaded = TemplatePicture(kTemplateImagePicture);
      }
    }
  } catch (const platform::EResourcePictureError&) {
    loaded = QPixmap();
  }
  if (loaded.isNull()) {
    try {
      loaded = TemplatePicture(kTemplateImagePicture);
    } catch (const platform::EResourcePictureError&) {
    }
  }
  FBitmap = loaded;
}

void TTemplateListItem::ShowBitmap() {
  if (FImage == nullptr) return;
  // The border takes one pixel on each side, leaving 198 × 178 of 200 × 180. A smaller picture is
  // not enlarged; one of 396 × 200 shrinks to 198 × 100.
  const QSize box = FImage->size() - QSize(2, 2);
  const QSizeF shown = FBitmap.deviceIndependentSize();
  if (FBitmap.isNull() || (shown.width() <= box.width() && shown.height() <= box.height())) {
    FImage->setPixmap(FBitmap);
    return;
  }
  FImage->setPixmap(FBitmap.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TTemplateListItem::SetProcess(int APercent) {
  auto* progress = findChild<QProgressBar*>(QStringLiteral("progress"), Qt::FindDirectChildrenOnly);
  if (progress == nullptr) return;
  // isHidden asks only for the bar's own state, so it works before the item is on screen.
  // QProgressBar ignores values outside 0 to 100.
  if (progress->isHidden()) progress->show();
  progress->setValue(APercent);
}

}  // namespace tavlo
