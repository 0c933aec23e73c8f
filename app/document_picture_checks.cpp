// The damage check of pictures that are too large to be read on the window
// thread, and of the photos of a project just opened: a photo may have been
// cut short since it was inserted.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/document.h"
#include "app/document_texts.h"
#include "app/person_interface.h"
#include "model/project_image.h"
#include "platform/background_work.h"
#include "platform/picture_file.h"
#include "resources/text_format.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

}  // namespace

void vDoc::CheckPicturesInBackground(std::vector<std::string> paths) {
  if (paths.empty()) return;
  auto damaged = std::make_shared<std::vector<std::string>>();
  const std::weak_ptr<const char> lifetime = lifetime_;
  background_work::Run(
      [paths = std::move(paths), damaged] {
        for (const std::string& path : paths) {
          // A picture its decoder refuses is damaged all the more.
          if (vPicture::CheckDamage(path).damaged) damaged->push_back(path);
        }
      },
      [this, lifetime, damaged] {
        if (lifetime.expired()) return;
        std::vector<std::string> still;
        for (const std::string& path : *damaged) {
          if (FindImageByPath(path)) still.push_back(path);
        }
        if (still.size() == 1) {
          ShowMessage(FormatTextId(kTextDamagedPicture, {still.front()}), vButtons::kOk, vIcon::kWarning);
        } else if (still.size() > 1) {
          // One box for them all, however many there are.
          Person().ShowMessage(vMessageRequest{
              FormatTextId(kTextDamagedPictures, {static_cast<unsigned long>(still.size())}), vButtons::kOk,
              vIcon::kWarning, Lines(still)});
        }
      });
}
