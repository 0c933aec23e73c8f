#pragma once
// A list of project images with thumbnails: each item shows the picture's
// full path right-aligned (so that the file name stays visible) above the
// picture fitted into the item, and is as high as the picture's shape
// needs (app/image_list.h). Its item data is the image.

#include <QListWidget>

class vProjectImage;

class vImageListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit vImageListBox(QWidget* parent = nullptr);

  // Adds the image as an item; nothing for null (and 0 is returned).
  int AddImage(vProjectImage* image);
  // The image of the selected item, or null.
  vProjectImage* GetSelectedImage() const;
  // Empties the list and adds the open project's images of the kind (0 all,
  // 1 photos, 2 textures) in list order; any other kind leaves it empty.
  void Fill(int kind);

  static vProjectImage* ImageOf(const QListWidgetItem* item);
};
