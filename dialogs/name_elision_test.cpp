// A name cut to fit its box keeps what tells it from the names beside it.

#include "dialogs/name_elision.h"

#include <gtest/gtest.h>

namespace name_elision_test {

namespace {

// One unit a character, the ellipsis included: the room is a count of
// characters.
int CharacterCount(const QString& text) { return static_cast<int>(text.size()); }

// All four share their first 20 characters, and the first three also their last 18, so a cut that
// drops the inch figure makes those three look alike.
const QStringList kPhoneCameras = {
    "Phone main camera 1/1.3-inch, 4000 x 3000", "Phone main camera 1/1.56-inch, 4000 x 3000",
    "Phone main camera 1/2-inch, 4000 x 3000", "Phone main camera 1/2.55-inch, 4032 x 3024"};

struct Case {
  const char* what;
  QString name;
  QStringList names;
  // Counted with the ellipsis, so 26 just holds the 26 characters of webcam.
  int room;
  QString shown;
};

TEST(NameElision, KeepsThePartThatTellsTheNameFromTheOthers) {
  const QString webcam = "Webcam 1/4-inch, 640 x 480";
  // webcam is a whole prefix of this name, so only its end can tell it from the copy.
  const QString copy = "Webcam 1/4-inch, 640 x 480 (2)";
  // Seven UTF-16 units but five graphemes, as each emoji is a surrogate pair. In a room of 5, "a",
  // the ellipsis and the last two graphemes take 1 + 1 + 3 units; one more grapheme at the
  // beginning would make 7.
  const QString emoji = QString::fromUtf16(u"a\U0001F600b\U0001F600c");
  // For the first phone name, the differing word and what follows take 23 characters, 24 with the
  // ellipsis. A room of 27 leaves 3 for the beginning, 22 falls back to the 19 characters from the
  // differing "3" on, and 12 holds neither.
  const Case cases[] = {
      {"fits", webcam, {webcam, copy}, 26, webcam},
      {"alone: the middle is cut", webcam, {webcam}, 11, QString::fromUtf8("Webca…x 480")},
      {"the library's name beside its copy", webcam, {webcam, copy}, 11, QString::fromUtf8("Webca…x 480")},
      {"the copy beside the library's name", copy, {webcam, copy}, 11, QString::fromUtf8("Webca…0 (2)")},
      {"the differing word kept with the end", kPhoneCameras[0], kPhoneCameras, 27,
       QString::fromUtf8("Pho…1/1.3-inch, 4000 x 3000")},
      {"no room for the word: its differing character", kPhoneCameras[0], kPhoneCameras, 22,
       QString::fromUtf8("Ph…3-inch, 4000 x 3000")},
      {"no room for that either: the middle", kPhoneCameras[0], kPhoneCameras, 12, QString::fromUtf8("Phone…x 3000")},
      {"a new lens named like the library's", "Webcam 640 x 480, 3.6mm lens",
       {"Webcam 640 x 480, 3.7mm lens", "Webcam 640 x 480, 3.6mm lens"}, 14, QString::fromUtf8("Web…3.6mm lens")},
      {"the differing word kept with the beginning", "Canon EF 50mm f/1.8 II on a Canon EOS 5D Mark II",
       {"Canon EF 50mm f/1.8 II on a Canon EOS 5D Mark II", "Canon EF 85mm f/1.8 II on a Canon EOS 5D Mark II"}, 20,
       QString::fromUtf8("Canon EF 50mm…ark II")},
      {"twins: nothing tells them apart", webcam, {webcam, webcam}, 11, QString::fromUtf8("Webca…x 480")},
      {"no room for the ellipsis", webcam, {webcam}, 0, QString::fromUtf8("…")},
      {"a character of two halves is never split", emoji, {emoji}, 5, QString::fromUtf16(u"a…\U0001F600c")},
  };
  for (const Case& c : cases) {
    const QString shown = ElidedName(c.name, c.names, c.room, CharacterCount);
    EXPECT_EQ(shown, c.shown) << c.what << ": " << shown.toStdString();
    // For a room of 0 the ellipsis still comes back, hence the floor of 1.
    EXPECT_LE(CharacterCount(shown), std::max(c.room, 1)) << c.what;
  }
}

}  // namespace

}  // namespace name_elision_test
