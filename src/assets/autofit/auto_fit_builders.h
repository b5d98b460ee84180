#pragma once

// The generators of auto-fit values: person names, dates, e-mail addresses,
// filler text and picture paths.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/dispatcher_messages.h"
#include "foundation/conversions.h"

namespace tavlo {

class TAutoFitCategorys;

// The one generator every auto-fit draw uses: a value in [0, bound), 0 for a
// bound of 0. The default is seeded once per process; tests install their own.
quint32 AutoFitRandom(quint32 bound);
// Uniform from the smaller of the two up to one below the larger; the smaller when equal.
int AutoFitRandomRange(int a, int b);
// Installs a source (empty: the default again) and returns the previous one,
// so sample content is predictable in checks. test seam: fixed random numbers
RandomSource SetAutoFitRandomSource(RandomSource source);

// Each decimal digit by the element of msgAutoFitTextNum.
QString NumToZHNum(int ANumber);
// A moment in a format of the content (see resource.cfg): the "N"/"S", "R",
// "X" forms in the Chinese and Japanese interfaces, otherwise a QDateTime
// format under the user's locale.
QString FormatDate(const QString& AFormat, const QDateTime& ADate);

// Filler text from the fixed letter pool.
QString BuilderLoremIpsumWord(bool AIsCapital);
// Sets *AEndsSentence when the closing mark ends a sentence.
QString BuilderLoremIpsumSentence(bool AIsCapital, bool* AEndsSentence);
// ALimit -1: no limit.
QString BuilderLoremIpsumParagraph(int ALimit);
QString BuilderLoremIpsumArticle(int ALength);

class TAutoFitResourceBuilder {
 public:
  virtual ~TAutoFitResourceBuilder() = default;
  virtual QString GetResource(const TAutoFitParams& AParams) { return {}; }
  // At most ACount values; a request the source cannot fill with distinct
  // values accepts repeats after a bounded number of draws.
  virtual QStringList GetResources(const TAutoFitParams& AParams, int ACount) { return {}; }
};

class TAutoFitStringResourceBuilder : public TAutoFitResourceBuilder {
 public:
  explicit TAutoFitStringResourceBuilder(const TAutoFitCategorys& ACategorys);
  QString GetResource(const TAutoFitParams& AParams) override;
  QStringList GetResources(const TAutoFitParams& AParams, int ACount) override;

 private:
  const TAutoFitCategorys& FCategorys;
};

class TAutoFitImageResourceBuilder : public TAutoFitResourceBuilder {
 public:
  explicit TAutoFitImageResourceBuilder(QString ASourceDirectory);
  QString GetResource(const TAutoFitParams& AParams) override;
  QStringList GetResources(const TAutoFitParams& AParams, int ACount) override;
  // The picture files of the category folder, then of its "_e" folder.
  QStringList Candidates(const QString& ACategory) const;

 private:
  QString FSourceDirectory;
};

// A new builder on the single content object; raises "Unkown fitType" for any
// other value.
std::unique_ptr<TAutoFitResourceBuilder> GetAutoFitResourceBuilder(TAutoFitType AType);

}  // namespace tavlo
