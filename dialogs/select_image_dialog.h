#pragma once
// The Select Image dialog: the project's images of a kind in an image list
// box that fills the dialog; choosing one (a click or the keyboard) ends
// the dialog with OK and the chosen image.

#include "dialogs/dialog.h"

class vDoc;
class vImageListBox;
class vProjectImage;

class vSelectImageDialog final : public vDialog {
  Q_OBJECT
 public:
  inline static constexpr int kTemplateId = 105;
  // The template's size, 92 x 190 dialog units.
  inline static constexpr int kWidth = 138;
  inline static constexpr int kHeight = 309;

  // Kind 0 every image, 1 the photos, 2 the textures.
  vSelectImageDialog(vDoc* doc, int kind, QWidget* parent = nullptr);

  vProjectImage* GetSelectedImage() const { return chosen_; }
  vImageListBox& List() { return *list_; }

  // Room for the list's longest path whole and for its pictures, and for
  // the title in a window manager's title bar; at least the template's
  // size, within two thirds of the screen. The dialog opens at this size.
  QSize sizeHint() const override;
  // What a title bar needs for the title: its text in bold beside the
  // frame's icon and buttons.
  int TitleBarWidth() const;

 protected:
  void OnInitDialog() override;

 private:
  void OnSelectionChanged();

  int kind_;
  vProjectImage* chosen_ = nullptr;
  vImageListBox* list_ = nullptr;
  vDoc* doc_;
  bool ready_ = false;
};
