#include "dialogs/name_elision.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QChar kEllipsis(0x2026);
constexpr int kNever = std::numeric_limits<int>::max();

// What one other name asks of a cut, in characters: keep at least `head`
// of the beginning or `tail` of the end, else the two look alike.
struct vNeed {
  int head;
  int tail;
};

int CommonPrefix(const QString& a, const QString& b) {
  const int most = static_cast<int>(std::min(a.size(), b.size()));
  int n = 0;
  while (n < most && a[n] == b[n]) ++n;
  return n;
}

int CommonSuffix(const QString& a, const QString& b) {
  const int most = static_cast<int>(std::min(a.size(), b.size()));
  int n = 0;
  while (n < most && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
  return n;
}

// Names are told apart by their words ("1/1.3-inch," against
// "1/1.56-inch,"): the word holding the first character that differs is
// kept whole where there is room. A space that differs is a word of its own.
int WordEnd(const QString& name, int at) {
  if (name[at].isSpace()) return at + 1;
  while (at < name.size() && !name[at].isSpace()) ++at;
  return at;
}

int WordStart(const QString& name, int at) {
  if (name[at].isSpace()) return at;
  while (at > 0 && !name[at - 1].isSpace()) --at;
  return at;
}

class vElider {
 public:
  vElider(const QString& name, int room, const vTextWidth& width) : name_(name), room_(room), width_(width) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    bounds_.push_back(0);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
      bounds_.push_back(static_cast<int>(at));
    }
    last_ = static_cast<int>(bounds_.size()) - 1;
  }

  // A cut keeps `head` graphemes of the beginning and `tail` of the end,
  // and drops at least one between them.
  struct vCut {
    int head = 0;
    int tail = 0;
  };

  QString Text(vCut cut) const {
    return name_.left(bounds_[cut.head]) + kEllipsis + name_.mid(bounds_[last_ - cut.tail]);
  }

  bool Fits(vCut cut) const { return width_(Text(cut)) <= room_; }

  // The cut grown from `from` as far as the room allows, a character at a
  // time on its shorter end (on the name's end when both are alike), so
  // that it stays as near the middle as its start lets it; `from` itself
  // must fit.
  vCut Grow(vCut from) const {
    const auto grown = [from](int steps) {
      vCut cut = from;
      const int evenUp = std::min(steps, std::abs(cut.head - cut.tail));
      (cut.head < cut.tail ? cut.head : cut.tail) += evenUp;
      const int rest = steps - evenUp;
      cut.head += rest / 2;
      cut.tail += rest - rest / 2;
      return cut;
    };
    int fits = 0;
    int tooWide = last_ - from.head - from.tail;  // one past the steps that leave something cut
    while (tooWide - fits > 1) {
      const int mid = (fits + tooWide) / 2;
      (Fits(grown(mid)) ? fits : tooWide) = mid;
    }
    return grown(fits);
  }

  // The plain cut in the middle; nullopt when not even the ellipsis fits.
  std::optional<vCut> Middle() const {
    if (last_ < 1 || !Fits({})) return std::nullopt;
    return Grow({});
  }

  std::vector<vNeed> Needs(const QStringList& names, bool wholeWords) const {
    const int n = static_cast<int>(name_.size());
    std::vector<vNeed> needs;
    for (const QString& other : names) {
      if (other == name_) continue;  // nothing tells a twin apart
      const int prefix = CommonPrefix(name_, other);
      const int suffix = CommonSuffix(name_, other);
      vNeed need{kNever, kNever};
      if (prefix < n) need.head = wholeWords ? WordEnd(name_, prefix) : prefix + 1;
      if (suffix < n) need.tail = n - (wholeWords ? WordStart(name_, n - 1 - suffix) : n - 1 - suffix);
      needs.push_back(need);
    }
    return needs;
  }

  bool Meets(vCut cut, const std::vector<vNeed>& needs) const {
    return std::all_of(needs.begin(), needs.end(), [&](const vNeed& need) {
      return HeadFor(need.head) <= cut.head || TailFor(need.tail) <= cut.tail;
    });
  }

  // Among the cuts that meet every need and fit, the one that, grown,
  // keeps the most of its shorter end: the nearest to a cut in the middle.
  std::optional<vCut> Nearest(const std::vector<vNeed>& needs) const {
    std::vector<int> heads{0};
    for (const vNeed& need : needs) heads.push_back(HeadFor(need.head));
    std::sort(heads.begin(), heads.end());
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    std::optional<vCut> best;
    for (int head : heads) {
      if (head >= last_) break;
      vCut cut{head, 0};
      for (const vNeed& need : needs) {
        if (HeadFor(need.head) > head) cut.tail = std::max(cut.tail, TailFor(need.tail));
      }
      if (cut.tail >= last_ - cut.head || !Fits(cut)) continue;  // kNever must not overflow
      const vCut grown = Grow(cut);
      if (!best || std::min(grown.head, grown.tail) > std::min(best->head, best->tail)) best = grown;
    }
    return best;
  }

 private:
  // The fewest graphemes of the beginning that hold `chars` characters;
  // kNever (past every cut) when the name is too short.
  int HeadFor(int chars) const {
    if (chars == kNever || chars > bounds_.back()) return kNever;
    return static_cast<int>(std::lower_bound(bounds_.begin(), bounds_.end(), chars) - bounds_.begin());
  }

  int TailFor(int chars) const {
    if (chars == kNever || chars > bounds_.back()) return kNever;
    const auto start = std::upper_bound(bounds_.begin(), bounds_.end(), bounds_.back() - chars) - 1;
    return last_ - static_cast<int>(start - bounds_.begin());
  }

  const QString& name_;
  int room_;
  const vTextWidth& width_;
  std::vector<int> bounds_;  // the grapheme boundaries, 0 and the length included
  int last_ = 0;             // the count of graphemes
};

}  // namespace

QString ElidedName(const QString& name, const QStringList& names, int room, const vTextWidth& width) {
  if (name.isEmpty() || width(name) <= room) return name;
  const vElider elider(name, room, width);
  const std::optional<vElider::vCut> middle = elider.Middle();
  if (!middle) return QString(kEllipsis);
  if (elider.Meets(*middle, elider.Needs(names, false))) return elider.Text(*middle);
  for (bool wholeWords : {true, false}) {
    if (const std::optional<vElider::vCut> cut = elider.Nearest(elider.Needs(names, wholeWords))) {
      return elider.Text(*cut);
    }
  }
  return elider.Text(*middle);
}
