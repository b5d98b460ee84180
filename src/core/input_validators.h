#pragma once

#include <QString>

namespace tavlo {

// Checks of texts typed into the login, registration, review and sharing forms.
bool IsValidEmail(const QString& text);
bool IsValidMobileNumber(const QString& text);
bool IsDigitsText(const QString& text);  // test seam: kept for the tests.
bool IsPasswordLengthValid(const QString& text);

}  // namespace tavlo
