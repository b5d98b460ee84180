#pragma once

#include <QImage>
#include <QString>
#include <memory>

namespace tavlo {

// A picture of the icon pickers ("checkmark", "IconTagMore"); null when missing.
std::unique_ptr<QImage> LoadIconPicture(const QString& key);

}  // namespace tavlo
