/*
 * Shows the user's cloud projects in a searchable table and runs the actions on them: publishing,
 * share password, review, download, history and removal. FCloudProjectList holds what the server
 * sent, and FRows the filtered and capped part on show, matched to the list items by index, so
 * both must change together. A delegate paints the rows from FRows, while RefreshSelection lays
 * one live row widget over the selected item. Buttons, clicks on the address and keys lead to the
 * dialog's action methods, which send requests through TCloudProjectsManager. Replies come later,
 * so they test a QPointer and look the project up by ID, not by row number. A finished download
 * leaves its file name for the caller and closes the dialog.
 */
#include "cloud/cloud_projects.h"

#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QStyle>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

#include "cloud/cloud_requests.h"
#include "cloud/cloud_support.h"
#include "cloud/publish_manager.h"
#include "cloud/share_password.h"
#include "foundation/clipboard.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"
#include "foundation/save_file.h"
#include "foundation/shell.h"
#include "foundation/sys_utils.h"
#include "interactions/preview/local_web_server_manager.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

// Kept outside the namespace, because Q_INIT_RESOURCE declares an external function and does not
// work inside one.
static void InitCloudPictures() { Q_INIT_RESOURCE(cloud_pictures); }

namespace tavlo {

namespace {

using M = TFeskMessageID;

// The header columns and the row parts that follow their widths.
struct TCloudListColumn {
  const char* header;
  const char* layout;
  // Width in pixels, used for the header cell and as the fallback when a row is given too few
  // widths.
  int width;
};
// The position in this table is the column number that the code below relies on: 0 to 5 are texts,
// 6 the state dot, 7 the publish button and 8 the actions. Moving an entry means changing the row
// constructor, the delegate and CloudUrlColumn too. The widths add up to 1120.
constexpr TCloudListColumn kCloudListColumns[] = {
    {"Rect_Name", "nameLay", 170},   {"Rect_Platform", "typeLay", 90},       {"Rect_Date", "dateLay", 130},
    {"Rect_URL", "urlLay", 230},     {"Rect_Key", "codeLay", 80},            {"Rect_SharePassword", "passwordLay", 90},
    {"Rect_State", "stateLay", 60},  {"Rect_Published", "publishLay", 140}, {"Rect_Action", "action", 130},
};

// Parallel to kCloudListColumns. The header takes the first seven texts and leaves the cells of
// the last two columns blank.
constexpr TFeskMessageID kCloudListHeaderTexts[] = {
    M::msgCloudPublishProjectName, M::msgCloudPublishProjectPlatform, M::msgCloudPublishLastUpdateDate,
    M::msgCloudShareURL,           M::msgCloudPublishMatchKey,        M::msgCloudSharePassword,
    M::msgCloudPublishState,       M::msgCloudPublishState,           M::msgCloudPublishState};

// The small action buttons of a row: style name, glyph or picture, tag. The
// pictures stand for symbols that common fonts lack.
struct TCloudRowAction {
  const char* name;
  // An entry has either a glyph or a picture, the other being null. The row constructor tests the
  // picture first.
  const char* glyph;
  const char* picture;
  // The number handed to OnActionClick and switched on there. 0 is not in this table, because the
  // publish button uses it.
  int tag;
};
constexpr TCloudRowAction kCloudRowActions[] = {{"check", "\u2197", nullptr, 1},
                                                {"review", "\u2709", nullptr, 2},
                                                {"key", nullptr, ":/cloud/row_password.svg", 3},
                                                {"copy", nullptr, ":/cloud/row_copy_url.svg", 4},
                                                {"download", "\u2B07", nullptr, 5},
                                                {"reversion", nullptr, ":/cloud/row_history.svg", 6},
                                                {"remove", "\u2715", nullptr, 7}};

QIcon CloudRowPicture(const char* APath) {
  // The static's initializer runs the registration once, before the first picture path is looked
  // up. Resources linked from a static library are not found without such a call.
  static const bool loaded = (InitCloudPictures(), true);
  Q_UNUSED(loaded);
  return QIcon(QString::fromLatin1(APath));
}

// An unknown name gives an empty text and so no tooltip. The keys named in two of the hints are
// handled in the dialog's keyPressEvent, so change them together.
QString CloudRowActionHint(const QString& AName) {
  if (AName == QLatin1String("check")) return Msg(M::msgCloudViewProject).trimmed();
  if (AName == QLatin1String("review")) return Msg(M::msgEnterpriseProjectNotifyReview);
  if (AName == QLatin1String("key")) return Msg(M::msgCloudSharePasswordProtect);
  if (AName == QLatin1String("copy")) return Msg(M::msgCloudCopyShareURL);
  if (AName == QLatin1String("download")) return Msg(M::msgDownload) + QStringLiteral(" (Enter)");
  if (AName == QLatin1String("reversion")) return Msg(M::msgCloudProjectViewHistory);
  if (AName == QLatin1String("remove")) return Msg(M::msgDelete) + QStringLiteral(" (Del)");
  return {};
}

// The published flag has to be tested along with the address, because unpublishing in this dialog
// leaves the old ShareURL in the record.
bool HasCloudShareLink(const TCloudProjectInfo& AInfo) { return AInfo.PublishedState && !AInfo.ShareURL.isEmpty(); }

// The row widget sets its own fixed height of 36. Keep the two equal, or the live row no longer
// covers its item exactly.
constexpr int kCloudRowHeight = 36;
// Indexed by column number for columns 0 to 5. With ".text" added, a name becomes a key of
// TCloudProjectListBoxItem::Look.
const char* const kCloudRowTexts[] = {"name", "type", "date", "url", "code", "password"};

// A text of the selected row: cut at its column's edge with "...", as the
// other rows draw theirs; text() keeps the whole text.
class TElidedLabel final : public QLabel {
 public:
  using QLabel::QLabel;
  // QLabel would otherwise ask for room for its whole text, and in a fixed-width column a long
  // address would be clipped without the "...".
  QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

 protected:
  // Draws the shortened text itself and bypasses QLabel's own painting, so a project name with
  // markup in it appears as typed. The shortening is worked out on each paint, so it follows the
  // current width.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
  }
};

// Draws every row but the selected one (a row widget covers that one) in the
// row's columns, so that listing a project costs no widgets.
class TCloudRowDelegate final : public QStyledItemDelegate {
 public:
  // Keeps references to the dialog's lists, not copies, so a change to FRows shows at the next
  // repaint. Both lists must outlive the painting.
  TCloudRowDelegate(const QList<TCloudProjectInfo>& ARows, const QList<int>& AColWidths, QObject* AParent)
      : QStyledItemDelegate(AParent), FRows(ARows), FColWidths(AColWidths) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override {
    // The background, hover and selection as the list draws them.
    QStyledItemDelegate::paint(APainter, AOption, AIndex);
    // The selected row gets only its background here, since the live widget lies on top and text
    // painted beneath could show through.
    if (AIndex.row() < 0 || AIndex.row() >= FRows.size() || (AOption.state & QStyle::State_Selected) != 0) return;
    const TCloudProjectInfo& info = FRows.at(AIndex.row());
    // Takes its values from the same function as the row widget, so a row reads the same before
    // and after it is selected.
    const QHash<QString, QVariant> look = TCloudProjectListBoxItem::Look(info, false);
    APainter->save();
    const bool hovered = (AOption.state & QStyle::State_MouseOver) != 0;
    int x = AOption.rect.left();
    for (int i = 0; i < 7 && i < FColWidths.size(); ++i) {
      // Repeats the row widget's cell margins, 8 on the left and 4 on the right. The first column,
      // 170 wide, gets a text area starting at 8 with a width of 158. Without this match texts
      // would jump when a row is selected.
      const QRect cell(x + 8, AOption.rect.top(), FColWidths[i] - 12, AOption.rect.height());
      x += FColWidths[i];
      // The state column has no text in Look: a filled green dot means published, a hollow one not
      // published.
      if (i == 6) {
        APainter->setPen(info.PublishedState ? QColor(0x2D, 0xB8, 0x4D) : AOption.palette.color(QPalette::WindowText));
        APainter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                           info.PublishedState ? QStringLiteral("\u25CF") : QStringLiteral("\u25CB"));
        continue;
      }
      QFont font = AOption.font;
      QColor color = AOption.palette.color(QPalette::WindowText);
      // Hover is reported for the whole row, so the address is underlined wherever the mouse is in
      // that row, provided the project has a share link.
      if (i == 3 && hovered && look.value(QStringLiteral("url.hittest")).toBool()) {
        font.setUnderline(true);
        color = QColor(0xF9, 0x55, 0x55);
      }
      APainter->setFont(font);
      APainter->setPen(color);
      // For column 3 the key is "url.text". An absent key would give an empty string and a blank
      // cell.
      const QString text = look.value(QLatin1String(kCloudRowTexts[i]) + QStringLiteral(".text")).toString();
      // Drawn as plain text, whatever it holds.
      APainter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, cell.width()));
    }
    APainter->restore();
  }
  // The width is the sum of the columns, 1120 with the default ones, so the list knows when it
  // needs a horizontal scroll bar.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    int width = 0;
    for (const int w : FColWidths) width += w;
    return {width, kCloudRowHeight};
  }

 private:
  const QList<TCloudProjectInfo>& FRows;
  const QList<int>& FColWidths;
};

// The left and right edge of the address column of a row.
QPair<int, int> CloudUrlColumn(const QList<int>& AColWidths) {
  // With the default widths the left edge is 170 + 90 + 130 = 390 and the right edge 620. With
  // fewer than four widths the range is empty, so no click falls into it.
  int left = 0;
  for (int i = 0; i < 3 && i < AColWidths.size(); ++i) left += AColWidths[i];
  return {left, left + (AColWidths.size() > 3 ? AColWidths[3] : 0)};
}

}  // namespace

// Old means that both versions are at or below their limits. "2.0" with "4.1" is old, while "2.1"
// with "4.0" is not. A version that cannot be compared counts as not above its limit, so a project
// with two unreadable versions is old as well.
bool IsOldCloudProject(const QString& AVersion, const QString& APageVersion) {
  const auto notAbove = [](const QString& AValue, const QString& ALimit) {
    const auto order = CompareDottedVersions(AValue.trimmed(), ALimit);
    return !order.has_value() || *order <= 0;
  };
  return notAbove(AVersion, QStringLiteral("2.0")) && notAbove(APageVersion, QStringLiteral("4.1"));
}

// Turns a project title into a name for the save dialog. Separators are dropped because they would
// point into another folder, and leading dots because they make a file hidden on Unix. If
// VerifyFileName changes nothing more, "../a/b" becomes "ab", and a title with nothing left
// becomes "project".
QString SafeProjectFileName(const QString& ATitle) {
  QString name;
  for (const QChar c : ATitle) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) continue;
    name += c;
  }
  name = VerifyFileName(name).trimmed();
  while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
  return name.isEmpty() ? QStringLiteral("project") : name;
}

// ---- one row ---------------------------------------------------------------------------------

TCloudProjectListBoxItem::TCloudProjectListBoxItem(const TCloudProjectInfo& AInfo, const QList<int>& AColWidths,
                                                   QWidget* AParent)
    : QWidget(AParent), CloudProjectInfo(AInfo) {
  setObjectName(QStringLiteral("listboxitemcloudproject"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Names the widget and records it in FParts, where Part, SetStyleData and StyleData find it. The
  // Qt parent owns the widget; the map only points to it.
  const auto add = [this](const QString& AName, QWidget* AWidget) {
    AWidget->setObjectName(AName);
    FParts.insert(AName, AWidget);
    return AWidget;
  };
  const char* texts[] = {"name", "type", "date", "url", "code", "password"};
  // One pass per column. Each cell has a fixed width taken from the caller's list, so the live row
  // stays aligned with the header and the painted rows.
  for (int i = 0; i < 9; ++i) {
    auto* lay = add(QLatin1String(kCloudListColumns[i].layout), new QWidget(this));
    auto* inner = new QHBoxLayout(lay);
    inner->setContentsMargins(8, 0, 4, 0);
    inner->setSpacing(2);
    lay->setFixedWidth(i < AColWidths.size() ? AColWidths[i] : kCloudListColumns[i].width);
    row->addWidget(lay);
    if (i < 6) {
      auto* label = static_cast<QLabel*>(add(QLatin1String(texts[i]), new TElidedLabel(lay)));
      inner->addWidget(label, 1);
    } else if (i == 6) {
      // Both dots are created, and Look makes exactly one of them visible, depending on the
      // published state.
      auto* on = static_cast<QLabel*>(add(QStringLiteral("ImgPublish"), new QLabel(QStringLiteral("\u25CF"), lay)));
      on->setStyleSheet(QStringLiteral("color: #2DB84D;"));
      auto* off = static_cast<QLabel*>(add(QStringLiteral("ImgUnPublish"), new QLabel(QStringLiteral("\u25CB"), lay)));
      inner->addWidget(on);
      inner->addWidget(off);
      inner->addStretch();
    } else if (i == 7) {
      auto* button = static_cast<QPushButton*>(add(QStringLiteral("btn"), new QPushButton(lay)));
      button->setAutoDefault(false);
      // Passes tag 0, which the dialog takes as the request to switch the published state.
      connect(button, &QPushButton::clicked, this, [this] {
        if (OnActionClick) OnActionClick(this, 0);
      });
      inner->addWidget(button);
    } else {
      for (const TCloudRowAction& action : kCloudRowActions) {
        if (action.tag == 1 && QLatin1String(action.name) != QLatin1String("check")) continue;
        auto* button = static_cast<QPushButton*>(add(QLatin1String(action.name), new QPushButton(lay)));
        if (action.picture != nullptr) {
          button->setIcon(CloudRowPicture(action.picture));
          button->setIconSize(QSize(14, 14));
        } else {
          button->setText(QString::fromUtf8(action.glyph));
        }
        button->setFixedSize(18, 22);
        button->setFlat(true);
        button->setAutoDefault(false);
        button->setToolTip(CloudRowActionHint(QLatin1String(action.name)));
        // Copied so that the click handler keeps the number instead of a reference to the loop
        // variable.
        const int tag = action.tag;
        connect(button, &QPushButton::clicked, this, [this, tag] {
          if (OnActionClick) OnActionClick(this, tag);
        });
        inner->addWidget(button);
      }
      inner->addStretch();
    }
  }
  // QLabel has no clicked signal, so eventFilter watches this label for the mouse entering,
  // leaving and being released.
  Part(QStringLiteral("url"))->installEventFilter(this);
  Part(QStringLiteral("url"))->setAttribute(Qt::WA_Hover);
  setFixedHeight(36);
}

// Splits the name at its last dot: "url.text" sets the property "text" of the part "url". An
// unknown part or property is ignored without a message, so a misspelled key simply has no effect.
void TCloudProjectListBoxItem::SetStyleData(const QString& AName, const QVariant& AValue) {
  const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
  QWidget* part = FParts.value(AName.left(dot));
  const QString property = AName.mid(dot + 1);
  if (part == nullptr) return;
  if (property == QLatin1String("text")) {
    if (auto* label = qobject_cast<QLabel*>(part)) label->setText(AValue.toString());
    if (auto* button = qobject_cast<QPushButton*>(part)) button->setText(AValue.toString());
  } else if (property == QLatin1String("visible")) {
    part->setVisible(AValue.toBool());
  } else if (property == QLatin1String("enabled")) {
    part->setEnabled(AValue.toBool());
  } else if (property == QLatin1String("hittest")) {
    // The cursor alone does not decide whether a click counts; eventFilter reads this flag.
    if (part == Part(QStringLiteral("url"))) FUrlHitTest = AValue.toBool();
    part->setCursor(AValue.toBool() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  } else if (property == QLatin1String("width")) {
    part->setFixedWidth(AValue.toInt());
  }
}

// The counterpart of SetStyleData, returning an invalid QVariant for an unknown part or property.
// Visibility is asked relative to the row, so a part counts as visible even while the row is not
// on screen.
QVariant TCloudProjectListBoxItem::StyleData(const QString& AName) const {
  const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
  QWidget* part = FParts.value(AName.left(dot));
  const QString property = AName.mid(dot + 1);
  if (part == nullptr) return {};
  if (property == QLatin1String("text")) {
    if (auto* label = qobject_cast<QLabel*>(part)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(part)) return button->text();
  }
  if (property == QLatin1String("visible")) return part->isVisibleTo(this);
  if (property == QLatin1String("enabled")) return part->isEnabled();
  if (property == QLatin1String("hittest")) return part == Part(QStringLiteral("url")) && FUrlHitTest;
  if (property == QLatin1String("width")) return part->width();
  return {};
}

// The one place that decides what a row shows. The delegate, the live row and RowStyleData all
// read it, so a change here reaches painted and live rows alike. It works from its arguments and
// touches no widget.
QHash<QString, QVariant> TCloudProjectListBoxItem::Look(const TCloudProjectInfo& AInfo, bool ASelected) {
  const bool shared = HasCloudShareLink(AInfo);
  QHash<QString, QVariant> look;
  look.insert(QStringLiteral("name.text"), AInfo.Name);
  look.insert(QStringLiteral("type.text"), GetEnumStr(AInfo.platform));
  look.insert(QStringLiteral("date.text"), AInfo.LastDate);
  // Address, key and password are blanked here without a share link, though the record may still
  // hold old values.
  look.insert(QStringLiteral("url.text"), shared ? AInfo.ShareURL : QString());
  look.insert(QStringLiteral("code.text"), shared ? AInfo.key : QString());
  look.insert(QStringLiteral("password.text"), shared ? AInfo.Password : QString());
  // The caption names what a click will do, not the present state, so a published project shows
  // the unrelease text.
  look.insert(QStringLiteral("btn.text"), Msg(AInfo.PublishedState ? M::msgCloudUnRelease : M::msgCloudRelease));
  look.insert(QStringLiteral("ImgPublish.visible"), AInfo.PublishedState);
  look.insert(QStringLiteral("ImgUnPublish.visible"), !AInfo.PublishedState);
  for (const char* name : {"url.hittest", "copy.enabled", "check.enabled", "key.enabled", "review.enabled"}) {
    look.insert(QLatin1String(name), shared);
  }
  look.insert(QStringLiteral("action.visible"), ASelected);
  look.insert(QStringLiteral("btn.visible"), ASelected);
  return look;
}

void TCloudProjectListBoxItem::Refresh(bool ASelected) {
  const QHash<QString, QVariant> look = Look(CloudProjectInfo, ASelected);
  // The hash has no fixed order. That is fine as long as no entry depends on another having been
  // applied first.
  for (auto it = look.cbegin(); it != look.cend(); ++it) SetStyleData(it.key(), it.value());
}

bool TCloudProjectListBoxItem::eventFilter(QObject* AWatched, QEvent* AEvent) {
  auto* url = qobject_cast<QLabel*>(Part(QStringLiteral("url")));
  if (AWatched == url) {
    if (AEvent->type() == QEvent::Enter && FUrlHitTest) {
      url->setStyleSheet(QStringLiteral("color: #F95555; text-decoration: underline;"));
    } else if (AEvent->type() == QEvent::Leave) {
      // Resets the look even without a link, so a label does not stay underlined when the project
      // was unpublished while the mouse was over it.
      url->setStyleSheet(QStringLiteral("color: black; text-decoration: none;"));
    } else if (AEvent->type() == QEvent::MouseButtonRelease && FUrlHitTest) {
      // Tag 1 is also what the "check" button sends, so both open the address in the same way.
      if (OnActionClick) OnActionClick(this, 1);
      return true;
    }
  }
  return QWidget::eventFilter(AWatched, AEvent);
}

// ---- the manager -----------------------------------------------------------------------------

TCloudProjectsManager::TCloudProjectsManager(QWidget* AOwner) : QObject(AOwner) {
  FPublishManager = new TPublishManager(this);
}

void TCloudProjectsManager::GetCloudProjectList(QObject* AOwner,
                                                std::function<void(const QList<TCloudProjectInfo>&)> ASuccess,
                                                TFail AFail) {
  TCloudRequest::RequestCloudProjectList(AOwner, std::move(ASuccess), std::move(AFail));
}

// Gives both directions one success signature. Unpublishing brings no reply data, so ASuccess gets
// an empty object there and must not expect members in it.
void TCloudProjectsManager::ChangeProjectPublishState(QObject* AOwner, const TCloudProjectInfo& AInfo, TFail AFail,
                                                      std::function<void(const nlohmann::ordered_json&)> ASuccess,
                                                      bool APublished) {
  if (APublished) {
    FPublishManager->PublishProject(AOwner, AInfo, true, std::move(AFail), std::move(ASuccess));
    return;
  }
  FPublishManager->UnPublishProject(AOwner, AInfo, std::move(AFail), [ASuccess] {
    if (ASuccess) ASuccess(nlohmann::ordered_json::object());
  });
}

void TCloudProjectsManager::RemoveProject(QObject* AOwner, const QString& ACloudID, TFail AFail,
                                          std::function<void()> ASuccess) {
  TCloudRequest::RemoveProject(AOwner, ACloudID, std::move(ASuccess), std::move(AFail));
}

// Works in two steps: it asks for the download address, then fetches the file from it. An error in
// the first step reaches AFail with its own text, one in the second is replaced by a fixed
// message. AProgress covers only the second step.
void TCloudProjectsManager::DownloadCloudProject(QObject* AOwner, const QString& ACloudID,
                                                 std::function<void(int)> AProgress, TFail AFail,
                                                 std::function<void()> ASuccess, const QString& AFileName) {
  TCloudRequest::RequestDownloadURL(
      AOwner, ACloudID,
      [AOwner, AProgress, AFail, ASuccess, AFileName](const QString& AURL) {
        const auto failed = [AFail](const QString&) {
          if (AFail) AFail(Msg(M::msgCloudProjectDownloadFailedHint));
        };
        TCloudRequest::DownloadProjectFile(
            AOwner, AURL, AFileName,
            [ASuccess] {
              if (ASuccess) ASuccess();
            },
            failed, AProgress);
      },
      AFail);
}

void TCloudProjectsManager::ShowSetSharePasswordForm(QWidget* AOwner, const TCloudProjectInfo& AInfo,
                                                     std::function<void(const QString&)> ASuccess) {
  TForm_SetSharePassword dialog(AOwner);
  dialog.SetProject(AInfo);
  // The password is read while the dialog still exists, and ASuccess runs before this method
  // returns. Any result but kModalOk leaves the caller uninformed.
  if (dialog.ShowModal() == cloud::kModalOk && ASuccess) ASuccess(dialog.NewPassword());
}

void TCloudProjectsManager::ShowReversionForm(QWidget* AOwner, const TCloudProjectInfo& AInfo,
                                              std::function<void(const QString&)> ADone) {
  FPublishManager->ShowReversionForm(AOwner, AInfo, std::move(ADone));
}

void TCloudProjectsManager::ShowReviewForm(QWidget* AOwner, const TCloudProjectInfo& AInfo) {
  FPublishManager->ShowReviewForm(AOwner, AInfo);
}

// ---- the dialog ------------------------------------------------------------------------------

TFrm_CloudProjects::TFrm_CloudProjects(QWidget* AOwner) : TFrm_Dialog(AOwner) {
  setObjectName(QStringLiteral("Frm_CloudProjects"));
  FCloudProjectsManager = new TCloudProjectsManager(this);
  QWidget* content = ContentArea();
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(20, 10, 20, 10);

  auto* search = new QWidget(content);
  auto* searchRow = new QHBoxLayout(search);
  searchRow->setContentsMargins(0, 0, 0, 0);
  Edt_Search = new QLineEdit(search);
  Edt_Search->setObjectName(QStringLiteral("Edt_Search"));
  Edt_Search->setFixedWidth(240);
  Lab_Search = new QLabel(Msg(M::msgCloudPleaseInputSearchName), Edt_Search);
  Lab_Search->setObjectName(QStringLiteral("Lab_Search"));
  Lab_Search->setStyleSheet(QStringLiteral("color: #999999;"));
  // The hint label lies on top of the edit field, so it has to let clicks through, or clicking on
  // it would not focus the field.
  Lab_Search->setAttribute(Qt::WA_TransparentForMouseEvents);
  Lab_Search->move(6, 4);
  searchRow->addStretch();
  searchRow->addWidget(Edt_Search);
  column->addWidget(search);
  Tmr_Search = new QTimer(this);
  Tmr_Search->setObjectName(QStringLiteral("Tmr_Search"));
  // The timer would repeat, but OnSearchTimer stops it first thing. Since each text change starts
  // it anew, the search runs once, when typing has paused for kSearchDelay.
  Tmr_Search->setSingleShot(false);
  Tmr_Search->setInterval(kSearchDelay);

  Rect_Header = new QWidget(content);
  Rect_Header->setObjectName(QStringLiteral("Rect_Header"));
  auto* header = new QHBoxLayout(Rect_Header);
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(0);
  for (int i = 0; i < 9; ++i) {
    // The last two header cells stay blank, as their columns hold buttons that show only on the
    // selected row.
    auto* cell = new QLabel(i < 7 ? Msg(kCloudListHeaderTexts[i]) : QString(), Rect_Header);
    cell->setObjectName(QLatin1String(kCloudListColumns[i].header));
    cell->setContentsMargins(8, 0, 4, 0);
    cell->setFixedWidth(kCloudListColumns[i].width);
    header->addWidget(cell);
    FColWidths << kCloudListColumns[i].width;
  }
  column->addWidget(Rect_Header);

  auto* body = new QWidget(content);
  auto* stack = new QVBoxLayout(body);
  stack->setContentsMargins(0, 0, 0, 0);
  Lst_Project = new QListWidget(body);
  Lst_Project->setObjectName(QStringLiteral("Lst_Project"));
  Lst_Project->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  Lst_Project->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets the list measure one row and use that size for the rest. It holds because the delegate
  // returns the same size for each row.
  Lst_Project->setUniformItemSizes(true);
  Lst_Project->setItemDelegate(new TCloudRowDelegate(FRows, FColWidths, Lst_Project));
  Lst_Project->viewport()->setAttribute(Qt::WA_Hover);
  // Mouse events of an item view go to its viewport, not to the list widget, so the filter has to
  // sit there.
  Lst_Project->viewport()->installEventFilter(this);
  stack->addWidget(Lst_Project, 1);
  Rect_Msg = new QWidget(body);
  Rect_Msg->setObjectName(QStringLiteral("Rect_Msg"));
  auto* msg = new QVBoxLayout(Rect_Msg);
  // Rect_Msg holds two messages, a failed request and a search without results. Whoever shows the
  // panel shows one and hides the other.
  Lbl_Msg = new QLabel(Msg(M::msgCloudGetProjectListError), Rect_Msg);
  Lbl_Msg->setObjectName(QStringLiteral("Lbl_Msg"));
  Lbl_Msg->setStyleSheet(QStringLiteral("color: #F95555; text-decoration: underline;"));
  Lbl_Msg->setCursor(Qt::PointingHandCursor);
  Lbl_Msg->installEventFilter(this);
  Lab_NoProject = new QLabel(Msg(M::msgCloudNoSearchedProject), Rect_Msg);
  Lab_NoProject->setObjectName(QStringLiteral("Lab_NoProject"));
  for (QLabel* l : {Lbl_Msg, Lab_NoProject}) {
    l->setAlignment(Qt::AlignCenter);
    msg->addWidget(l);
  }
  Rect_Msg->hide();
  stack->addWidget(Rect_Msg, 1);
  column->addWidget(body, 1);

  auto* bottom = new QHBoxLayout;
  Lay_Progress = new QWidget(content);
  Lay_Progress->setObjectName(QStringLiteral("Lay_Progress"));
  auto* progress = new QHBoxLayout(Lay_Progress);
  progress->setContentsMargins(0, 0, 0, 0);
  ProgressBar = new QProgressBar(Lay_Progress);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  Lbl_Progress = new QLabel(Lay_Progress);
  Lbl_Progress->setObjectName(QStringLiteral("Lbl_Progress"));
  progress->addWidget(ProgressBar, 1);
  progress->addWidget(Lbl_Progress);
  Lay_Progress->hide();
  Btn_Cancel = new QPushButton(Msg(M::msgClose), content);
  Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
  Btn_Cancel->setAutoDefault(false);
  bottom->addWidget(Lay_Progress, 1);
  bottom->addStretch();
  bottom->addWidget(Btn_Cancel);
  column->addLayout(bottom);

  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { done(cloud::kModalCancel); });
  connect(Edt_Search, &QLineEdit::textChanged, this, [this](const QString& AText) {
    Lab_Search->setVisible(AText.trimmed().isEmpty());
    Tmr_Search->start();
  });
  connect(Tmr_Search, &QTimer::timeout, this, [this] { OnSearchTimer(); });
  connect(Lst_Project, &QListWidget::currentRowChanged, this, [this](int) { RefreshSelection(); });
  // A click makes the row current before it selects it: refresh again then.
  connect(Lst_Project, &QListWidget::itemSelectionChanged, this, [this] { RefreshSelection(); });
  // Return and Delete act on the selected row; the dialog base keeps Escape.
  SetEnterButton(nullptr);
  SetTitle(Msg(M::msgMyCloudProjects));
  SetContentSize(1170, 600);
  DoCreateInitia({}, {TDialogShortKeyType::StEscape}, false);
}

TFrm_CloudProjects::~TFrm_CloudProjects() = default;

// Null when no row is selected, as after a search that found nothing.
TCloudProjectListBoxItem* TFrm_CloudProjects::SelectedRow() const { return FLiveRow; }

// Answers for any listed row, whether or not it has a widget: the live widget speaks for the
// selected one, Look for the painted ones. A row number out of range gives an invalid QVariant.
QVariant TFrm_CloudProjects::RowStyleData(int ARow, const QString& AName) const {
  if (ARow < 0 || ARow >= FRows.size()) return {};
  if (FLiveRow != nullptr && FLiveItem == Lst_Project->item(ARow)) return FLiveRow->StyleData(AName);
  return TCloudProjectListBoxItem::Look(FRows.at(ARow), false).value(AName);
}

// Returns -1 when the project is not on show, for instance filtered out by a search or already
// removed. Code that resumes after a question or a reply calls this again, because row numbers may
// have changed meanwhile.
int TFrm_CloudProjects::RowOf(const QString& ACloudID) const {
  for (int i = 0; i < FRows.size(); ++i) {
    if (FRows[i].ID == ACloudID) return i;
  }
  return -1;
}

// Applies a change to each copy of the project: the full list, the shown rows and the live row.
// Without the first, the old state would return with the next search. AChange can run several
// times for one project, so it has to set values and not toggle them.
void TFrm_CloudProjects::UpdateProject(const QString& ACloudID,
                                       const std::function<void(TCloudProjectInfo&)>& AChange) {
  for (TCloudProjectInfo& info : FCloudProjectList) {
    if (info.ID == ACloudID) AChange(info);
  }
  for (TCloudProjectInfo& info : FRows) {
    if (info.ID == ACloudID) AChange(info);
  }
  if (FLiveRow != nullptr && FLiveRow->CloudProjectInfo.ID == ACloudID) AChange(FLiveRow->CloudProjectInfo);
  RefreshSelection();
}

void TFrm_CloudProjects::showEvent(QShowEvent* AEvent) {
  TFrm_Dialog::showEvent(AEvent);
  if (FShownOnce) return;
  FShownOnce = true;
  DoGetCloudProjectList();
}

// Runs on the first show and again when the user clicks the error message. Success resets the
// search, failure swaps the list for that message.
void TFrm_CloudProjects::DoGetCloudProjectList() {
  QPointer<TFrm_CloudProjects> self = this;
  FCloudProjectsManager->GetCloudProjectList(
      this,
      [self](const QList<TCloudProjectInfo>& AList) {
        if (self == nullptr) return;
        self->FCloudProjectList = AList;
        {
          // Clearing the field would emit textChanged and start the search timer. With the signal
          // blocked, the hint label and the timer have to be put right by hand below.
          const QSignalBlocker block(self->Edt_Search);
          self->Edt_Search->clear();
        }
        self->Lab_Search->show();
        self->Tmr_Search->stop();
        self->FillRows(AList);
      },
      [self](const QString&) {
        if (self == nullptr) return;
        self->Rect_Msg->raise();
        self->Rect_Msg->show();
        self->Lbl_Msg->show();
        self->Lab_NoProject->hide();
        self->Lst_Project->hide();
      });
}

// Replaces the shown rows and selects the first one. It also hides the message panel, so a caller
// with something to say must show the panel afterwards.
void TFrm_CloudProjects::FillRows(const QList<TCloudProjectInfo>& AList) {
  Rect_Msg->hide();
  Lst_Project->show();
  {
    // Clearing changes the current row, and RefreshSelection must not run while the items and
    // FRows disagree. The live pointers are reset first, since clear removes the item and widget
    // they point to.
    const QSignalBlocker block(Lst_Project);
    FLiveItem = nullptr;
    FLiveRow = nullptr;
    Lst_Project->clear();
    // The cap applies to the rows on show, not to the search, which goes through
    // FCloudProjectList. A project beyond the limit can therefore still be found by name.
    FRows = AList.mid(0, kMaxListedProjects);
    // The items carry no text, because the delegate reads it from FRows by row number. There must
    // be exactly one item for each entry.
    for (qsizetype i = 0; i < FRows.size(); ++i) Lst_Project->addItem(QString());
  }
  if (Lst_Project->count() > 0) Lst_Project->setCurrentRow(0);
  RefreshSelection();
}

// Brings the live row widget in line with the selection. It can be called at any time and as often
// as needed: with an unchanged selection it keeps the widget and only refreshes its contents.
void TFrm_CloudProjects::RefreshSelection() {
  QListWidgetItem* item = Lst_Project->currentItem();
  // The current item can lack the selection. It then counts as no row, because the delegate paints
  // its texts and a widget on top would double them.
  if (item != nullptr && !item->isSelected()) item = nullptr;
  if (FLiveItem != nullptr && FLiveItem != item) {
    Lst_Project->removeItemWidget(FLiveItem);
    FLiveItem = nullptr;
    FLiveRow = nullptr;
  }
  const int row = item != nullptr ? Lst_Project->row(item) : -1;
  // At most one row widget exists at a time. It is created only after the previous one was dropped
  // above.
  if (row >= 0 && row < FRows.size() && FLiveItem == nullptr) {
    FLiveRow = new TCloudProjectListBoxItem(FRows[row], FColWidths);
    FLiveRow->OnActionClick = [this](TCloudProjectListBoxItem* ARow, int ATag) {
      // A copy: the action may outlive the row widget.
      const TCloudProjectInfo info = ARow->CloudProjectInfo;
      OnActionClick(info, ATag);
    };
    FLiveItem = item;
    Lst_Project->setItemWidget(item, FLiveRow);
  }
  // A live row left at this point belongs to the current item, so row is a valid index here.
  if (FLiveRow != nullptr) {
    FLiveRow->CloudProjectInfo = FRows[row];
    FLiveRow->Refresh(true);
  }
  // Changing FRows does not tell the list anything, so the painted rows need an explicit repaint.
  Lst_Project->viewport()->update();
}

// Filters the full list by name, ignoring case, with both sides put in upper case: "sho" finds
// "Web Shop". An empty or blank text brings back the whole list.
void TFrm_CloudProjects::OnSearchTimer() {
  Tmr_Search->stop();
  const QString text = Edt_Search->text().trimmed();
  QList<TCloudProjectInfo> found;
  if (text.isEmpty()) {
    found = FCloudProjectList;
  } else {
    const QLocale locale;
    const QString key = locale.toUpper(text);
    for (const TCloudProjectInfo& info : FCloudProjectList) {
      if (locale.toUpper(info.Name).contains(key)) found << info;
    }
  }
  FillRows(found);
  // Comes after FillRows, which hides the panel.
  if (found.isEmpty()) {
    Rect_Msg->raise();
    Rect_Msg->show();
    Lab_NoProject->show();
    Lbl_Msg->hide();
  }
}

bool TFrm_CloudProjects::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == Lbl_Msg && AEvent->type() == QEvent::MouseButtonRelease) {
    DoGetCloudProjectList();
    return true;
  }
  // The address of a drawn row opens as the row widget's does.
  if (AWatched == Lst_Project->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(AEvent);
    const QPoint at = mouse->position().toPoint();
    const int row = Lst_Project->indexAt(at).row();
    const QPair<int, int> url = CloudUrlColumn(FColWidths);
    // Column edges count from the start of the row, the mouse position from the visible edge. With
    // the list scrolled by 100, a click at 300 lies at 400 and so within the address column from
    // 390 to 620.
    const int x = at.x() + Lst_Project->horizontalScrollBar()->value();
    // A click on empty space gives row -1 and is ignored. The event is not consumed, so the list
    // still handles the release itself.
    if (mouse->button() == Qt::LeftButton && row >= 0 && row < FRows.size() && x >= url.first && x < url.second &&
        HasCloudShareLink(FRows[row])) {
      OnActionClick(FRows[row], 1);
    }
  }
  return TFrm_Dialog::eventFilter(AWatched, AEvent);
}

void TFrm_CloudProjects::keyPressEvent(QKeyEvent* AEvent) {
  // The slash jumps to the search field only when that field lacks the focus, so it can still be
  // typed into a search.
  if (AEvent->key() == Qt::Key_Slash && !Edt_Search->hasFocus()) {
    Edt_Search->setFocus();
    AEvent->accept();
    return;
  }
  TFrm_Dialog::keyPressEvent(AEvent);
  TCloudProjectListBoxItem* row = SelectedRow();
  // Keys reach the dialog even while its list is disabled, so a running download has to be checked
  // for here.
  if (row == nullptr || FDownloading) return;
  // A copy, because the questions and dialogs that follow handle events, and the live row may be
  // replaced meanwhile.
  const TCloudProjectInfo info = row->CloudProjectInfo;
  if (AEvent->key() == Qt::Key_Delete) {
    DoRemove(info);
  } else if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
    DoDownload(info, false);
  }
}

// Tag 0 comes from the publish button, 1 from the "check" button or a click on the address, the
// others from kCloudRowActions. An unknown tag does nothing.
void TFrm_CloudProjects::OnActionClick(const TCloudProjectInfo& AInfo, int ATag) {
  switch (ATag) {
    case 0:
      DoPublishChange(AInfo);
      break;
    case 1:
      // Only web and mail links are opened.
      OpenURL(AInfo.ShareURL);
      break;
    case 2:
      FCloudProjectsManager->ShowReviewForm(this, AInfo);
      break;
    case 3:
      DoSetPassword(AInfo);
      break;
    case 4:
      SetClipboardText(AInfo.ShareURL);
      TToast::ShowToast(Msg(M::msgCloudCopyURLSuccess));
      break;
    case 5:
      DoDownload(AInfo, false);
      break;
    case 6: {
      QPointer<TFrm_CloudProjects> self = this;
      FCloudProjectsManager->ShowReversionForm(this, AInfo, [self](const QString& AFileName) {
        if (self == nullptr) return;
        // A file from the history is handed over like a normal download: the name is stored first,
        // then the dialog closes with kModalOk.
        self->FCurrentDownloadFile = AFileName;
        self->done(cloud::kModalOk);
      });
      break;
    }
    case 7:
      DoRemove(AInfo);
      break;
    default:
      break;
  }
}

void TFrm_CloudProjects::DoPublishChange(const TCloudProjectInfo& AInfo) {
  const QString id = AInfo.ID;
  QPointer<TFrm_CloudProjects> self = this;
  // Asked only when publishing; an old project can be unpublished without a question.
  if (!AInfo.PublishedState && IsOldCloudProject(AInfo.Version, AInfo.PageVersion)) {
    TAlert::YesNoCanel(Msg(M::msgCloudProjectUpgradeTips), Msg(M::msgPrompt));
    const int answer = TAlert::ModalResult;
    // The question handles events while open, so both the dialog and the project may be gone by
    // now.
    if (self == nullptr || RowOf(id) < 0) return;
    if (answer == cloud::kModalYes) {
      // Passing true opens the downloaded project without asking again.
      DoDownload(FRows[RowOf(id)], true);
      return;
    }
    if (answer != 7) return;  // only No goes on
  }
  const int row = RowOf(id);
  if (row < 0) return;
  // The direction comes from the row as it is now, not from AInfo, which may be out of date after
  // the question.
  const bool publish = !FRows[row].PublishedState;
  FCloudProjectsManager->ChangeProjectPublishState(
      this, FRows[row], [](const QString& AText) { TToast::ShowToast(AText); },
      [self, id, publish](const nlohmann::ordered_json& AReply) {
        if (self == nullptr) return;
        self->UpdateProject(id, [&AReply, publish](TCloudProjectInfo& AInfo) {
          AInfo.PublishedState = publish;
          // Only publishing brings a new password, key and address. After unpublishing the old
          // values stay in the record, and Look blanks them.
          if (publish) {
            AInfo.Password = cloud::StringMember(AReply, "Password");
            AInfo.key = cloud::StringMember(AReply, "Key");
            AInfo.ShareURL = cloud::StringMember(AReply, "ShareURL");
          }
        });
      },
      publish);
}

void TFrm_CloudProjects::DoSetPassword(const TCloudProjectInfo& AInfo) {
  const QString id = AInfo.ID;
  QPointer<TFrm_CloudProjects> self = this;
  FCloudProjectsManager->ShowSetSharePasswordForm(this, AInfo, [self, id](const QString& APassword) {
    if (self == nullptr) return;
    self->UpdateProject(id, [&APassword](TCloudProjectInfo& AInfo) { AInfo.Password = APassword; });
  });
}

void TFrm_CloudProjects::DoRemove(const TCloudProjectInfo& AInfo) {
  const QString id = AInfo.ID;
  QPointer<TFrm_CloudProjects> self = this;
  // The prompt is given the word "delete" to check the input against. Unless it returns true, no
  // request is sent.
  if (!TAlert::CheckInput(Msg(M::msgCloudRemoveCloudProjectTips), QString(), QStringLiteral("delete"),
                          Msg(M::msgPrompt))) {
    return;
  }
  if (self == nullptr) return;
  FCloudProjectsManager->RemoveProject(
      this, id, [](const QString& AText) { TToast::ShowToast(AText); },
      [self, id] {
        if (self == nullptr) return;
        // Removed from the full list first, even if a search hides the row just now, so a later
        // search cannot bring the project back. If it is not on show, nothing else needs doing.
        for (qsizetype i = 0; i < self->FCloudProjectList.size(); ++i) {
          if (self->FCloudProjectList[i].ID == id) {
            self->FCloudProjectList.removeAt(i);
            break;
          }
        }
        const int index = self->RowOf(id);
        if (index < 0) return;
        QListWidgetItem* item = self->Lst_Project->item(index);
        // The live widget is let go before its item is deleted, so FLiveItem never points to a
        // deleted item.
        if (item == self->FLiveItem) {
          self->Lst_Project->removeItemWidget(item);
          self->FLiveItem = nullptr;
          self->FLiveRow = nullptr;
        }
        {
          // takeItem can change the current row while FRows and the items are being shortened.
          // Blocking the signals keeps RefreshSelection out until both match again.
          const QSignalBlocker block(self->Lst_Project);
          self->FRows.removeAt(index);
          delete self->Lst_Project->takeItem(index);
        }
        const int count = self->Lst_Project->count();
        // Selects the row that moved up, or the new last one. Removing index 4 of 5 rows leaves 4,
        // so index 3 is taken; removing index 1 keeps index 1.
        if (count > 0) self->Lst_Project->setCurrentRow(qMin(index, count - 1));
        self->RefreshSelection();
      });
}

// Locks the dialog during a transfer: list, Close button and closing are all off. The success and
// failure callbacks must both switch it back, or the dialog could not be left.
void TFrm_CloudProjects::SetDownloading(bool AValue) {
  FDownloading = AValue;
  Lay_Progress->setVisible(AValue);
  if (AValue) {
    ProgressBar->setValue(0);
    Lbl_Progress->clear();
  }
  Lst_Project->setEnabled(!AValue);
  Btn_Cancel->setEnabled(!AValue);
  SetFormCanClose(!AValue);
}

// AInfo is taken by value because a caller passes an element of FRows, which may change while the
// file dialog is open. AForceOpen skips the question at the end and opens the file directly.
void TFrm_CloudProjects::DoDownload(TCloudProjectInfo AInfo, bool AForceOpen) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("CloudProjectSaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(QStringLiteral("tvlp"));
  dialog.setNameFilter(QStringLiteral("Tavlo Project(*.tvlp)"));
  dialog.selectFile(SafeProjectFileName(AInfo.Name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().first();
  // Switched on before the request starts. In the reverse order a callback that came at once would
  // be overridden and leave the dialog locked.
  SetDownloading(true);
  QPointer<TFrm_CloudProjects> self = this;
  FCloudProjectsManager->DownloadCloudProject(
      this, AInfo.ID,
      [self](int APercent) {
        if (self == nullptr) return;
        self->ProgressBar->setValue(APercent);
        self->Lbl_Progress->setText(QString::number(APercent) + QLatin1Char('%'));
      },
      [self](const QString& AText) {
        if (self == nullptr) return;
        self->SetDownloading(false);
        TAlert::Ok(AText);
      },
      [self, file, AForceOpen] {
        if (self == nullptr) return;
        // Has to come before done, which ignores calls while FDownloading is set.
        self->SetDownloading(false);
        self->FCurrentDownloadFile = file;
        if (!AForceOpen) {
          TAlert::YesNo(Msg(M::msgCloudProjectIsDownloaded));
          // Declining leaves the dialog open with the file saved. The pointer is tested again
          // because the dialog may vanish while the question is open.
          if (self == nullptr || TAlert::ModalResult != cloud::kModalYes) return;
        }
        self->done(cloud::kModalOk);
      },
      file);
}

void TFrm_CloudProjects::done(int AResult) {
  // Refuses each result during a transfer, so ways of closing that end in done cannot interrupt
  // it.
  if (FDownloading) return;
  TFrm_Dialog::done(AResult);
}

// Runs the dialog in an inner block, so it is destroyed before AProc opens the file. AProc is
// called only for kModalOk with a file name; in other cases the caller hears nothing.
void ShowPersonalCloudProjectList(std::function<void(const QString& AFileName)> AProc) {
  QString file;
  int result = 0;
  {
    TFrm_CloudProjects dialog(MainForm());
    result = dialog.ShowModal();
    file = dialog.CurrentDownloadFile();
  }
  if (result == cloud::kModalOk && AProc && !file.isEmpty()) AProc(file);
}

}  // namespace tavlo
