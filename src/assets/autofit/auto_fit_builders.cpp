/*
 * Produces random sample values by two routes that share one stream of draws.
 * GetAutoFitResourceBuilder picks the route: the text builder looks up comma-separated lists in
 * the content object and picks from them, or composes filler as article, paragraph, sentence and
 * word, while the picture builder picks from files found on disk. The random choices end in
 * AutoFitRandom, which locks for a single draw, so values built on several threads at once
 * interleave their draws. List requests of both builders run their single-value draw through
 * FitDrawDistinct.
 */
#include "assets/autofit/auto_fit_builders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

#include "assets/autofit/auto_fit_resource.h"
#include "foundation/errors.h"
#include "foundation/local_clock.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

// Letters alone, without blanks or marks: BuilderLoremIpsumWord copies pairs from any position, so
// a blank in the pool would turn up inside words.
const QString& LoremPool() {
  static const QString pool = QStringLiteral(
      "loremipsumdolorsitametconsectetueradipiscingelitnullamfeugiatturpisatpulvinarvulputateeratliberotristique"
      "tellusnecbibendumodiorisussitametantealiquameratvolutpatnuncauctormaurispretiumquameturnafuscenibhduisrisus"
      "curabitursagittishendreritantealiquameratvolutpatvestibulumeratnullaullamcorpernecrutrumnonnonummyacerat"
      "duiscondimentumaugueidmagnasemperrutrumnullamjustoenimconsectetuernecullamcorperacvestibuluminelitproin"
      "pedemetusvulputatenecfermentumfringillavehiculavitaejustofusceconsectetuerrisusanuncaliquamornarewisieu"
      "metusintegerpellentesquequamvelvelitduispulvinar");
  return pool;
}

// Draws before a list request accepts repeats, per requested value.
constexpr int kFitDrawsPerValue = 20;
// Below this many values a list request asks for distinct values.
constexpr int kFitDistinctBelow = 30;

// Guards both FitRandomSource and FitDefaultGenerator; hold it for any use of either. It is not
// recursive.
QMutex& FitRandomLock() {
  static QMutex lock;
  return lock;
}

RandomSource& FitRandomSource() {
  static RandomSource source;
  return source;
}

QRandomGenerator& FitDefaultGenerator() {
  static QRandomGenerator generator(QRandomGenerator::system()->generate());
  return generator;
}

// Text equal to the marker string counts as empty, so the marker never reaches a generated value.
QString FitMessage(TFeskMessageID id) {
  const QString& text = MessageStrs()[id];
  return text == QStringLiteral("__IgnoreDataValue__") ? QString() : text;
}

// Takes a zero-based index into a comma-separated message; an index outside the list gives an
// empty string, so a short list drops a part of a date without failing.
QString FitElement(TFeskMessageID id, int index) {
  const QStringList parts = FitMessage(id).split(QLatin1Char(','));
  return index >= 0 && index < parts.size() ? parts[index] : QString();
}

// An empty list returns before any draw. Splitting an empty string still yields one empty element,
// so a missing content entry uses up a draw and comes back as an empty string.
QString FitPickOne(const QStringList& list) {
  if (list.isEmpty()) return {};
  return list[static_cast<int>(AutoFitRandom(static_cast<quint32>(list.size())))];
}

// Draws values until the list holds ACount: distinct (ignoring case) while it
// holds fewer than kFitDistinctBelow, and only for a bounded number of draws.
QStringList FitDrawDistinct(int ACount, int ADistinctBelow, const std::function<QString()>& draw) {
  QStringList result;
  if (ACount <= 0) return result;
  // Ends the search when the source has too few different values. For ACount 5 the budget is 100:
  // from the 100th draw on, repeats are taken too, so the loop finishes even if every draw gives
  // the same value. The 64-bit product cannot overflow for a large ACount.
  const qint64 budget = static_cast<qint64>(kFitDrawsPerValue) * ACount;
  qint64 draws = 0;
  while (result.size() < ACount) {
    const QString value = draw();
    ++draws;
    const bool repeat = result.contains(value, Qt::CaseInsensitive);
    // The limit is compared with the values already held, not with ACount. With a limit of 3 and 5
    // values wanted, the first three are distinct while the budget lasts and the last two may
    // repeat.
    if (repeat && result.size() < ADistinctBelow && draws < budget) continue;
    result.append(value);
  }
  return result;
}

}  // namespace

quint32 AutoFitRandom(quint32 bound) {
  if (bound == 0) return 0;
  QMutexLocker locker(&FitRandomLock());
  // The source runs with the lock held, so it must not call AutoFitRandom or
  // SetAutoFitRandomSource, which would deadlock. The remainder brings any result into range: 17
  // for a bound of 5 becomes 2.
  if (const RandomSource& source = FitRandomSource()) return source(bound) % bound;
  return FitDefaultGenerator().bounded(bound);
}

int AutoFitRandomRange(int a, int b) {
  const int low = std::min(a, b);
  const int high = std::max(a, b);
  if (low == high) return low;
  // The larger end is left out: for 3 and 7 the draw is 0 to 3 and the result 3 to 6.
  return low + static_cast<int>(AutoFitRandom(static_cast<quint32>(high - low)));
}

RandomSource SetAutoFitRandomSource(RandomSource source) {
  QMutexLocker locker(&FitRandomLock());
  // The old source is moved out and replaced under one lock, so no draw can see the moved-from
  // state. A caller can pass the returned source back in to restore it.
  RandomSource previous = std::move(FitRandomSource());
  FitRandomSource() = std::move(source);
  return previous;
}

QString NumToZHNum(int ANumber) {
  const QStringList digits = FitMessage(TFeskMessageID::msgAutoFitTextNum).split(QLatin1Char(','));
  QString result;
  for (const QChar c : QString::number(ANumber)) {
    const int digit = c.digitValue();
    // A character that is no digit, such as the minus sign, or a digit beyond the list is kept as
    // it is.
    result += digit >= 0 && digit < digits.size() ? digits[digit] : QString(c);
  }
  return result;
}

QString FormatDate(const QString& AFormat, const QDateTime& ADate) {
  const QString lang = GetStringResourceKey();
  // "N" or "S" only selects this branch, which writes year and month in any case; "R" adds the day
  // and "X" the weekday. The order of the letters in the format has no effect.
  if ((lang == QStringLiteral("zh") || lang == QStringLiteral("jp")) &&
      (AFormat.contains(QLatin1Char('N')) || AFormat.contains(QLatin1Char('S')))) {
    const QDate date = ADate.date();
    QString result = NumToZHNum(date.year()) + FitMessage(TFeskMessageID::msgAutoFitYearUnit);
    result += FitElement(TFeskMessageID::msgAutoFitMonthText, date.month() - 1) +
              FitMessage(TFeskMessageID::msgAutoFitMothUnit);
    if (AFormat.contains(QLatin1Char('R')))
      result += FitElement(TFeskMessageID::msgAutoFitDateText, date.day() - 1) +
                FitMessage(TFeskMessageID::msgAutoFitDateUnit);
    // dayOfWeek counts from 1 for Monday, so the weekday list has to start with Monday.
    if (AFormat.contains(QLatin1Char('X'))) result += FitElement(TFeskMessageID::msgAutoFitWeekText, date.dayOfWeek() - 1);
    return result;
  }
  const QLocale locale;
  if (AFormat.contains(QLatin1Char('y')) && AFormat.contains(QLatin1Char('h'))) {
    // The locale's long time without its zone name.
    QString time = locale.timeFormat(QLocale::LongFormat);
    // Removes the zone field together with the blanks before it: "HH:mm:ss t" becomes "HH:mm:ss".
    time.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return locale.toString(ADate.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(ADate.time(), time);
  }
  if (AFormat.contains(QLatin1Char('y'))) return locale.toString(ADate, AFormat);
  // A time format: its ":" stands as written, whatever the locale's separator.
  return locale.toString(ADate, AFormat);
}

QString BuilderLoremIpsumWord(bool AIsCapital) {
  const QString& pool = LoremPool();
  const int last = static_cast<int>(pool.size()) - 1;
  // The target is 0 to 14, so a word can be empty.
  const int target = static_cast<int>(AutoFitRandom(15));
  QString word;
  while (word.size() < target) {
    const int at = static_cast<int>(AutoFitRandom(static_cast<quint32>(pool.size())));
    const QString letter = pool.mid(at, 1);
    word += word.isEmpty() && AIsCapital ? QLocale().toUpper(letter) : letter;
    // Letters are taken in neighbouring pairs, which keeps some of the pool's letter sequences;
    // the last position has no neighbour and gives one letter. A word can pass its target by one:
    // for a target of 5 three pairs give 6 letters.
    if (at != last) word += pool[at + 1];
  }
  return word;
}

QString BuilderLoremIpsumSentence(bool AIsCapital, bool* AEndsSentence) {
  // The range gives 1 to 9, so a sentence has 2 to 10 words. Some may be empty, which leaves
  // blanks side by side.
  const int count = AutoFitRandomRange(1, 10) + 1;
  QStringList words;
  for (int i = 0; i < count; ++i) words << BuilderLoremIpsumWord(i == 0 && AIsCapital);
  static const QString marks = QStringLiteral("?;,.!");
  const QChar mark = marks[static_cast<int>(AutoFitRandom(static_cast<quint32>(marks.size())))];
  // A comma or semicolon reports false, and BuilderLoremIpsumParagraph then starts the next
  // sentence in lower case.
  if (AEndsSentence != nullptr)
    *AEndsSentence = mark == QLatin1Char('.') || mark == QLatin1Char('?') || mark == QLatin1Char('!');
  return words.join(QLatin1Char(' ')) + mark + QLatin1Char(' ');
}

QString BuilderLoremIpsumParagraph(int ALimit) {
  // The count can be 0, which gives an empty paragraph.
  const int count = static_cast<int>(AutoFitRandom(10));
  QString text;
  bool capital = true;
  for (int i = 0; i < count; ++i) {
    bool ends = false;
    text += BuilderLoremIpsumSentence(capital, &ends);
    capital = ends;
  }
  if (ALimit >= 0 && text.size() > ALimit) {
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
    text = (blank >= 0 ? text.left(blank) : text).trimmed();
  }
  text = text.trimmed();
  // Empty text gets no indent, because BuilderLoremIpsumArticle recognises an unusable paragraph
  // by its being empty.
  return text.isEmpty() ? text : QStringLiteral("    ") + text;
}

QString BuilderLoremIpsumArticle(int ALength) {
  const int count = static_cast<int>(AutoFitRandom(5)) + 1;
  QString text;
  for (int i = 0; i < count && text.size() < ALength;) {
    const QString paragraph = BuilderLoremIpsumParagraph(-1);
    // An empty paragraph is drawn again without being counted. An installed source must therefore
    // not give 0 for every draw, or this loop would not end.
    if (paragraph.isEmpty()) continue;
    text += paragraph;
    ++i;
  }
  // Cut from the trimmed text: the paragraphs' leading blanks alone would make
  // a short article empty, and the caller's loop that fills a length would never end.
  const QString trimmed = text.trimmed();
  if (trimmed.size() > ALength) {
    QString cut = trimmed.left(ALength);
    while (!cut.isEmpty() && cut.back().isSpace()) cut.chop(1);
    return cut;
  }
  // The text keeps its indents here, so it can be longer than ALength: with a limit of 50, a
  // trimmed length of 48 passes the test and 52 characters are returned.
  return text;
}

TAutoFitStringResourceBuilder::TAutoFitStringResourceBuilder(const TAutoFitCategorys& ACategorys)
    : FCategorys(ACategorys) {}

QString TAutoFitStringResourceBuilder::GetResource(const TAutoFitParams& AParams) {
  const auto* category = dynamic_cast<const TStringResourceCategory*>(FCategorys.GetResourceCfg(TAutoFitType::ftText));
  const TStringResourceChildCategory* child = category != nullptr ? category->GetItem(AParams.StringDataType) : nullptr;
  // A missing category, child or entry gives an empty string, so the cases below need no null
  // checks.
  const auto info = [child](const QVariant& key) {
    const TStringResourceAdditionlInfo* item = child != nullptr ? child->GetItem(key) : nullptr;
    return item != nullptr ? item->Info : QString();
  };
  switch (AParams.StringDataType) {
    case TAutoFitTextDataType::dtPeopleName: {
      const int kind = AParams.AdditionalInfo.toInt();
      // Both lists are joined before the pick, so each name has the same chance and the longer
      // list is chosen from more often.
      const QString names = kind == static_cast<int>(TAutoFitPeopleNameType::ptBoth)
                                ? info(0) + QLatin1Char(',') + info(1)
                                : info(kind);
      return FitPickOne(names.split(QLatin1Char(',')));
    }
    case TAutoFitTextDataType::dtDates: {
      QDateTime moment = LocalNow();
      moment = moment.addYears(-static_cast<int>(AutoFitRandom(10)));
      moment = moment.addMonths(-static_cast<int>(AutoFitRandom(12)));
      moment = moment.addDays(-static_cast<int>(AutoFitRandom(30)));
      // Each step only goes back, so the moment is never later than the starting one. The LL
      // factors keep the sum signed; with plain int factors the unsigned draws would wrap to a
      // large positive number.
      moment = moment.addSecs(-3600LL * AutoFitRandom(24) - 60LL * AutoFitRandom(60) - AutoFitRandom(60));
      return FormatDate(AParams.AdditionalInfo.toString(), moment);
    }
    case TAutoFitTextDataType::dtEmail: {
      const QString name = QLocale().toLower(FitPickOne(info(QStringLiteral("names")).split(QLatin1Char(','))));
      const QString domain = FitPickOne(info(QStringLiteral("domain")).split(QLatin1Char(',')));
      // The domain entry is a pattern that receives the name as its argument.
      return FormatArgs(domain, {name});
    }
    case TAutoFitTextDataType::dtText: {
      const int minLength = AParams.TextLength.MinLength;
      const int maxLength = AParams.TextLength.MaxLength;
      // The maximum itself is not drawn unless both limits are equal: 20 and 50 give 20 to 49.
      const int length = AutoFitRandomRange(minLength, maxLength);
      if (AParams.NeedMultiText) {
        QString text = BuilderLoremIpsumArticle(length);
        while (text.size() < length) text += BuilderLoremIpsumArticle(length - static_cast<int>(text.size()));
        text = text.trimmed();
        // An article may exceed the length asked for by its indents, so the maximum is enforced
        // again here.
        if (text.size() > maxLength) text = text.left(maxLength).trimmed();
        return text;
      }
      QString text = BuilderLoremIpsumParagraph(length).trimmed();
      if (text.size() >= maxLength) text = text.left(maxLength);
      return text;
    }
  }
  return {};
}

QStringList TAutoFitStringResourceBuilder::GetResources(const TAutoFitParams& AParams, int ACount) {
  return FitDrawDistinct(ACount, kFitDistinctBelow, [&] { return GetResource(AParams); });
}

TAutoFitImageResourceBuilder::TAutoFitImageResourceBuilder(QString ASourceDirectory)
    : FSourceDirectory(std::move(ASourceDirectory)) {}

QStringList TAutoFitImageResourceBuilder::Candidates(const QString& ACategory) const {
  QStringList result;
  // An empty category has to stop here, since the path below would otherwise name the source
  // directory itself and list its own pictures.
  if (ACategory.isEmpty() || !QFileInfo(FSourceDirectory).isDir()) return result;
  static const QStringList pictures{QStringLiteral("*.png"), QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                    QStringLiteral("*.bmp"), QStringLiteral("*.gif")};
  for (const QString& folder : {ACategory, ACategory + QStringLiteral("_e")}) {
    const QDir dir(FSourceDirectory + QLatin1Char('/') + folder);
    if (!dir.exists()) continue;
    // Sorting by name keeps the order stable, so a fixed random source picks the same picture each
    // time.
    for (const QString& name : dir.entryList(pictures, QDir::Files, QDir::Name)) result << dir.filePath(name);
  }
  return result;
}

QString TAutoFitImageResourceBuilder::GetResource(const TAutoFitParams& AParams) {
  return FitPickOne(Candidates(AParams.ImageCategory));
}

QStringList TAutoFitImageResourceBuilder::GetResources(const TAutoFitParams& AParams, int ACount) {
  const QStringList candidates = Candidates(AParams.ImageCategory);
  // Without this return FitDrawDistinct would fill the list with ACount empty paths.
  if (candidates.isEmpty()) return {};
  // The folders are read once for the whole request. The number of candidates is the distinct
  // limit, so repeats are free once every picture could have been used.
  return FitDrawDistinct(ACount, static_cast<int>(candidates.size()), [&] { return FitPickOne(candidates); });
}

std::unique_ptr<TAutoFitResourceBuilder> GetAutoFitResourceBuilder(TAutoFitType AType) {
  switch (AType) {
    case TAutoFitType::ftText:
      return std::make_unique<TAutoFitStringResourceBuilder>(TAutoFitCategorys::I());
    case TAutoFitType::ftImage:
      return std::make_unique<TAutoFitImageResourceBuilder>(TAutoFitCategorys::I().ImageFolder());
  }
  throw EOlvarError(QStringLiteral("Unkown fitType"));
}

}  // namespace tavlo
