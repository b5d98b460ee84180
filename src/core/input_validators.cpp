/*
 * Checks form input by length or by regular expressions that are compiled once and reused.
 */
#include "core/input_validators.h"

#include <QRegularExpression>

namespace tavlo {

bool IsValidEmail(const QString& text) {
  if (text.size() > 50) return false;
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@)"
      R"(((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))\z)"));
  return pattern.match(text).hasMatch();
}

bool IsValidMobileNumber(const QString& text) {
  // A 1 and ten more digits, 11 characters in all; \z, unlike $, also refuses a trailing line
  // break.
  static const QRegularExpression pattern(QStringLiteral(R"(^1\d{10}\z)"));
  return pattern.match(text).hasMatch();
}

bool IsDigitsText(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral(R"([\d]+?)"));
  return !text.isEmpty() && pattern.match(text).hasMatch();
}

// Six characters is the shortest accepted length.
bool IsPasswordLengthValid(const QString& text) { return text.size() > 5; }

}  // namespace tavlo
