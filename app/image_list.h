#pragma once
// What the owner-drawn lists of project images hold (the Select Image
// dialog, the material dialog's texture list): the images of a kind in list
// order, each item as high as its thumbnail needs.

#include <vector>

class vProject;
class vProjectImage;

// Kinds of list: every image, the photos, the textures.
inline constexpr int kImageListAll = 0;
inline constexpr int kImageListPhotos = 1;
inline constexpr int kImageListTextures = 2;

// The images of the kind in the project's list order; any other kind gives
// an empty list.
std::vector<vProjectImage*> ImageListEntries(const vProject& project, int kind);

// The height of an item for a picture of that width-to-height ratio: a text
// line of 19 pixels above a thumbnail at most 100 pixels high. Without a
// picture (ratio 0 or not finite) the list's default height.
int ImageListItemHeight(double aspectRatio, int defaultHeight);
