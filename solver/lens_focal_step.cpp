/*
 * Lends a photo its lens's focal length and, on the way back, adds the photo's focal gradient to
 * the lens's, where the photos' shares sum up.
 */
#include "solver/lens_focal_step.h"

#include "model/lens.h"
#include "model/photo.h"

vLensFocalStep::vLensFocalStep(vLens* lens, vPhoto* photo) : lens_(lens), photo_(photo) {
  if (photo_) saved_ = photo_->focalLength;
}

void vLensFocalStep::Apply() {
  if (!lens_ || !photo_) return;
  photo_->focalLength = lens_->focalLength;
  photo_->focalGradient = 0.0;
}

void vLensFocalStep::Backward() {
  if (!lens_ || !photo_) return;
  lens_->focalGradient += photo_->focalGradient;
}

void vLensFocalStep::Undo() {
  if (photo_) photo_->focalLength = saved_;
}
