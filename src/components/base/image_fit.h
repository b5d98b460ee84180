#pragma once

namespace tavlo {

// A kind holding a picture that the window's fit commands size: to the
// picture's proportions at the current width or height, or to its own size.
class IImageFit {
 public:
  virtual ~IImageFit() = default;
  virtual void FitToWidth() = 0;
  virtual void FitToHeight() = 0;
  virtual void ActualSize() = 0;
  virtual bool IsLoadImage() const = 0;
};

}  // namespace tavlo
