#pragma once

// The keyboard shortcut list: a read-only two-column table of the shortcut
// help resource in the current interface language.

#include <QByteArray>
#include <QList>
#include <QString>

#include "toolkit/dialog_form.h"

class QTableWidget;

namespace tavlo {

struct TKeyValuePair {
  QString Name;
  QString Value;
  bool operator==(const TKeyValuePair&) const = default;
};

enum class TShortLocaleType { sltWIN, sltMAC };

// The language element read for the current interface language: "zhCN",
// "zhTW", "jaJP", and "enUS" for every other language.
QString ShortCutLanguageElement();
// The rows of a shortcut XML: each item's "win" (or "mac") element, then its
// language element's "name" and "value". Items lacking either give no row; a
// load failure keeps the rows read so far.
QList<TKeyValuePair> LoadShortCutList(const QByteArray& AXml, const QString& ALanguage,
                                      TShortLocaleType ALocale = TShortLocaleType::sltWIN);

class TFrm_ShortCuts : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_ShortCuts(QWidget* AOwner = nullptr);
  ~TFrm_ShortCuts() override;

  const QList<TKeyValuePair>& ShortLists() const { return FShortLists; }
  QTableWidget* StringGrid1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void LoadShortCutRows();

  QList<TKeyValuePair> FShortLists;
  QString FLanguageType;
  TShortLocaleType FLocaleType = TShortLocaleType::sltWIN;
};

}  // namespace tavlo
