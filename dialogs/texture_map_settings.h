#pragma once
// The Texture Map dialog's values without its window: the material, the
// BMP and JPEG files and the texture's size in whole powers of two, with the
// default file names, and on OK the texture cut from its photo and written.

#include <string>
#include <vector>

#include "geometry/rect2d.h"

class vLibraryMaterial;
class vObjectEditHost;
class vProjectImage;
class vTexture;

class vTextureMapSettings {
 public:
  static constexpr int kMinExponent = 2;
  static constexpr int kMaxExponent = 10;

  // A new texture map from a rectangle (fractions of the picture) of a
  // photo, for a material or (null) for a new one.
  vTextureMapSettings(vProjectImage& photo, const v2DRect& region, vLibraryMaterial* material);
  // An existing texture map.
  explicit vTextureMapSettings(vTexture& texture);

  // Whether a rectangle of the photo is large enough to cut a texture from
  // (two picture pixels each way).
  static bool CanCut(const vProjectImage& photo, const v2DRect& region);
  // The exponent the size of a side starts with: 1.2 times the natural
  // logarithm of its extent in picture pixels, whole, within 2 and 10.
  static int StartExponent(double extentPixels);

  // "+" and "-": false (and no change) at the limits.
  bool StepWidth(int delta);
  bool StepHeight(int delta);
  int Width() const { return 1 << widthExponent; }
  int Height() const { return 1 << heightExponent; }
  std::string WidthText() const;
  std::string HeightText() const;

  // The material list: the dialog's material name first, then every other
  // library material's.
  std::vector<std::string> MaterialEntries() const;
  // A material was chosen or typed: new default file names follow.
  void ChooseMaterial(const std::string& name);
  // The BMP file in the texture folder (or the photo's folder) named after
  // the material; the JPEG file beside it when its text is empty.
  void FillDefaultBmpPath();
  void FillDefaultJpegPath();

  // The two files as they are written: a name typed without a folder, or
  // with a relative one, lies in the folder its field proposed (the texture
  // folder, the photo's, or the texture map's own).
  std::string BmpTarget() const;
  std::string JpegTarget() const;

  // BMP and JPEG Browse...: the save chooser, opening where the file lies;
  // true on OK.
  bool BrowseBmp();
  bool BrowseJpeg();
  // "Touch Up BMP": the BMP file in the desktop's paint program.
  void TouchUp() const;
  // "Refresh After Touchup": reads the retouched BMP again and writes the
  // JPEG from it; false after a refusal.
  bool Refresh(vObjectEditHost& host);

  // Shows the refusal and returns false; or makes (or remakes) the texture
  // map, writes its BMP and JPEG files, gives it to the material, sends
  // hint 902, marks the document modified and returns true. Files of that
  // name that are not the texture map's own are replaced only when the
  // person says so (or chose them in the save chooser), and only whole.
  // The project, its materials and the files change only once both files
  // are written: a refusal or a failed write (shown with its reason)
  // changes nothing, the texture map cut again included.
  bool Commit(vObjectEditHost& host);

  bool IsNew() const { return texture_ == nullptr; }
  vTexture* Texture() const { return texture_; }
  vLibraryMaterial* Material() const { return material_; }
  vProjectImage* Photo() const { return photo_; }
  const v2DRect& Region() const { return region_; }

  std::string bmpPath;
  std::string jpegPath;
  std::string materialName;
  int widthExponent = kMinExponent;
  int heightExponent = kMinExponent;

 private:
  // The texture folder when it exists, else the photo's folder.
  std::string DefaultFolder() const;
  // The typed names resolved into the fields, before anything is checked
  // or written.
  void ResolveTypedNames();
  // Whether a path is the picture file of a photo of the project.
  static bool IsPhotoFile(const std::string& path);
  // The texture map that a new cut takes the place of: the one edited, or
  // the material's for a new one; null when none goes.
  vTexture* ReplacedTexture(const vLibraryMaterial* material) const;
  // Writes both files from the photo's rectangle, together or neither;
  // false after showing why.
  bool WriteFiles();
  // Deletes the texture map replaced (freeing its id), makes the new one
  // from the files written and gives it to the material.
  void MakeTexture(vTexture* replaced);
  // Asks before files that exist are replaced; true when none does or the
  // person agrees. The replaced texture map's own files are its to replace.
  bool MayReplaceFiles(const vTexture* replaced) const;
  // Asks before a new texture map takes the place of the material's texture
  // (naming its faces and the files written); true when it has none or the
  // person agrees.
  bool MayReplaceMaterialTexture(const vLibraryMaterial* material) const;

  vProjectImage* photo_;
  v2DRect region_;
  vLibraryMaterial* material_;
  vTexture* texture_ = nullptr;
  // The paths last chosen in the save chooser, which asked before replacing.
  std::string chosenBmp_;
  std::string chosenJpeg_;
  // The folders the two fields propose: those of the names the program
  // last put in them.
  std::string bmpFolder_;
  std::string jpegFolder_;
};
