/*
 * Reads shortcut names and keys from an XML resource and shows them in a two-column table.
 * FormCreate runs once from the constructor: it builds the table, sizes the dialog, then picks the
 * language element, parses the resource and fills the rows, each step using the one before. The
 * language is therefore fixed for the life of the dialog. Column widths wait for showEvent.
 */
#include "app/dialogs/short_cuts_dialog.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <pugixml.hpp>

#include "app/short_cut.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {
// The bar of the OK button, which SetContentSize adds below the content.
constexpr int kOkBarHeight = 50;
}  // namespace

QString ShortCutLanguageElement() {
  switch (GetLanguageManager().CurrentLanguageCode()) {
    case TFeskLangCode::zh_CN:
      return QStringLiteral("zhCN");
    case TFeskLangCode::zh_TW:
      return QStringLiteral("zhTW");
    case TFeskLangCode::ja_JP:
      return QStringLiteral("jaJP");
    default:
      return QStringLiteral("enUS");
  }
}

QList<TKeyValuePair> LoadShortCutList(const QByteArray& AXml, const QString& ALanguage, TShortLocaleType ALocale) {
  QList<TKeyValuePair> rows;
  pugi::xml_document doc;
  // Nothing has been appended yet, so XML that fails to parse gives an empty list.
  if (!doc.load_buffer(AXml.constData(), static_cast<size_t>(AXml.size()))) return rows;
  const char* keySet = ALocale == TShortLocaleType::sltMAC ? "mac" : "win";
  const QByteArray language = ALanguage.toUtf8();
  for (pugi::xml_node item : doc.child("shortcut").children()) {
    if (item.type() != pugi::node_element) continue;
    // pugixml returns a null node for a missing child, and a child of a null node is null too, so
    // one test covers a missing key set and a missing language.
    pugi::xml_node entry = item.child(keySet).child(language.constData());
    if (!entry) continue;
    // A missing name or value reads as an empty string, so the row stays with a blank cell.
    rows.append({QString::fromUtf8(entry.child("name").text().get()),
                 QString::fromUtf8(entry.child("value").text().get())});
  }
  return rows;
}

TFrm_ShortCuts::TFrm_ShortCuts(QWidget* AOwner) : TFrm_Dialog(AOwner) { FormCreate(); }

TFrm_ShortCuts::~TFrm_ShortCuts() = default;

void TFrm_ShortCuts::FormCreate() {
  auto* layout = new QVBoxLayout(ContentArea());
  layout->setContentsMargins(10, 10, 10, 10);
  StringGrid1 = new QTableWidget(ContentArea());
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setColumnCount(2);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setAlternatingRowColors(true);
  StringGrid1->setShowGrid(true);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(StringGrid1);

  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen, 800 gives a panel of 600 and a content height of 600 - 50 = 550. A height of
  // 1050 gives 787.5, rounded to the even 788, so 738.
  const int screenHeight = screen != nullptr ? screen->geometry().height() : 800;
  SetTitle(QStringLiteral("Tavlo ") + MessageStrs()[TFeskMessageID::msgShortcut]);
  DoCreateInitia({TDialogButtonType::BtOk}, {TDialogShortKeyType::StReturn, TDialogShortKeyType::StEscape}, false);
  // The whole panel, its OK bar included, is three quarters of the screen high.
  SetContentSize(640, RoundHalfEvenInt(screenHeight * 0.75) - kOkBarHeight);

  FLanguageType = ShortCutLanguageElement();
  FShortLists = LoadShortCutList(app::ShortCutResource(), FLanguageType, FLocaleType);
  LoadShortCutRows();
}

void TFrm_ShortCuts::LoadShortCutRows() {
  // The row count must come first, because setItem needs an existing row. The table owns the items
  // it is given.
  StringGrid1->setRowCount(static_cast<int>(FShortLists.size()));
  for (int row = 0; row < FShortLists.size(); ++row) {
    // The table keeps its texts as written; a stray blank would shift one row's text.
    StringGrid1->setItem(row, 0, new QTableWidgetItem(FShortLists[row].Name.trimmed()));
    StringGrid1->setItem(row, 1, new QTableWidgetItem(FShortLists[row].Value.trimmed()));
  }
}

void TFrm_ShortCuts::showEvent(QShowEvent* event) {
  TFrm_Dialog::showEvent(event);
  // Measured after the base call, when the dialog is being shown, as the table's width depends on
  // the layout. With a table 620 wide and a viewport of 618, the columns get 310 and 618 - 310 -
  // 20 = 288. The horizontal scroll bar is off, so columns wider than the viewport would be cut
  // off with no bar to reach them.
  const int nameWidth = StringGrid1->width() / 2;
  StringGrid1->setColumnWidth(0, nameWidth);
  StringGrid1->setColumnWidth(1, StringGrid1->viewport()->width() - nameWidth - 20);
}

}  // namespace tavlo
