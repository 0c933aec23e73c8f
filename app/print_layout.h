#pragma once
// Where a view's picture goes on a printed page, and which part of the photo
// view is printed. Both views print one page: the photo view what it shows
// of the picture with the model drawn over it (not the margin beyond the
// picture's edges, nor the tools' passing feedback), the 3D preview its
// square viewport.

#include <cstdint>

#include "app/person_interface.h"
#include "geometry/int_rect.h"

class vImageViewGeometry;

// The white border left inside the printable area, so the picture does not
// run into the edge of what the printer can reach.
inline constexpr double kPrintMarginMm = 10.0;

// The page rectangle (device pixels) for a picture of the given size: inside
// the margin, as large as fits, centred across the page and at its top.
// keepAspect false stretches it over the whole area inside the margin. An
// empty picture or page gives an empty rectangle.
vIntRect FitOnPage(int32_t pictureWidth, int32_t pictureHeight, const vPrintPage& page, bool keepAspect);

// The window rectangle of the photo view that is printed: the client area
// where the picture covers it. Empty without a picture.
vIntRect PrintedWindowArea(const vImageViewGeometry& geometry);

// Maps the window area onto its page rectangle: page = offset + scale x window.
struct vPrintTransform {
  double scaleX = 1.0;
  double scaleY = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
};
vPrintTransform TransformOnPage(const vIntRect& windowArea, const vIntRect& pageRect);

// "Unable to print %1." with the job's name.
inline constexpr int kUnablePrintText = 60510;

// The views' print (preview false) and print preview commands: the job goes
// to the person, and a printer that fails is reported.
vPrintResult RunPrintJob(const vPrintJob& job, bool preview);
