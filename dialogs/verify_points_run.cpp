/*
 * Carries out a verification run over the project's photos. Start stores the ticks as verification
 * flags on the images, then either positions the photo iterator for fine tuning or has the model
 * build the pair links. The walking methods wrap that iterator and skip what Passed or IsFlagged
 * rules out. Links go into links_, which the constructor publishes through g_samePointLinks, so a
 * run must exist before links are built.
 */
#include "dialogs/verify_points_run.h"

#include "app/person_interface.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point_mark.h"
#include "model/project_image.h"
#include "model/same_point_link.h"

namespace {

constexpr int kTextSomeImagesLeftOut = 60372;
constexpr int kTextNothingToVerify = 60287;

bool IsFlagged(const vPhoto* photo) { return photo && photo->verification != 0; }

// A photo that already has a thumbnail costs nothing here; the wait cursor appears only around a
// rebuild.
void EnsurePicture(vPhoto* photo) {
  if (!photo || photo->Thumbnail()) return;
  vWaitCursorSink* wait = GetWaitCursorSink();
  if (wait) wait->BeginWait();
  photo->RebuildThumbnail();
  if (wait) wait->EndWait();
}

bool InLink(const vProjectImage* photo, const vSamePointLink* link) {
  if (!link) return false;
  return (link->first && link->first->photo == photo) || (link->second && link->second->photo == photo);
}

void ReleasePicture(vProjectImage* photo, const vSamePointLink* keep) {
  if (photo && !InLink(photo, keep) && photo->CountViews() == 0) photo->FreeBuffer();
}

}  // namespace

void ReleaseUnviewedPictures() {
  if (!g_photos) return;
  for (vPhoto* photo : *g_photos) {
    if (photo->CountViews() == 0) photo->FreeBuffer();
  }
}

vVerifyPointsRun::vVerifyPointsRun() { g_samePointLinks = &links_; }

vVerifyPointsRun::~vVerifyPointsRun() {
  // Each link leaves the list before it is deleted, so the list never holds a dangling entry.
  while (vSamePointLink* link = links_.First()) {
    links_.Remove(link);
    delete link;
  }
  // The global is cleared only if it still points here, so a list published by another run stays
  // in place.
  if (g_samePointLinks == &links_) g_samePointLinks = nullptr;
  ReleaseUnviewedPictures();
}

int& vVerifyPointsRun::LastAction() {
  static int action = kVerifyFineTune;
  return action;
}

std::vector<vVerifyPointsRun::vImageEntry> vVerifyPointsRun::ImageEntries() {
  std::vector<vImageEntry> entries;
  if (!g_photos) return entries;
  for (const vPhoto* photo : *g_photos) entries.push_back({photo->Path(), photo->verification != 0});
  return entries;
}

vVerifyPointsRun::vStart vVerifyPointsRun::Start(const std::vector<vImageEntry>& entries, bool onlyUnverified,
                                                 int action) {
  std::size_t ticked = 0;
  for (const vImageEntry& entry : entries) {
    // The flags must be set before the search below, because the walk reads them. A path with no
    // matching image is skipped, though its tick still counts.
    if (vProjectImage* image = FindImageByPath(entry.path)) image->verification = entry.ticked ? 1 : 0;
    if (entry.ticked) ++ticked;
  }
  LastAction() = action;
  // With three entries and two ticked, a pairs check shows the message, while fine tuning goes on
  // without it.
  if (ticked != entries.size() && action == kVerifyPairs) ShowMessageId(kTextSomeImagesLeftOut);
  if (action == kVerifyFineTune) {
    onlyUnverified_ = onlyUnverified;
    iterator_.First();
    if (StepForward() && NextMark()) return vStart::kFineTune;
  } else {
    BuildSamePointLinks(onlyUnverified ? 1 : 0);
    if (links_.Count() > 0) return vStart::kPairs;
  }
  ShowMessageId(kTextNothingToVerify);
  return vStart::kNothing;
}

// The mark's second word is its verified flag.
bool vVerifyPointsRun::Passed(const vPointMark* mark) const {
  // A mark whose photo is missing or unflagged is always passed over. In a flagged photo, a mark
  // with secondWord 1 is passed only when onlyUnverified_ is set, and one with 0 is visited.
  return !IsFlagged(dynamic_cast<const vPhoto*>(mark->photo)) || (onlyUnverified_ && mark->secondWord != 0);
}

vPointMark* vVerifyPointsRun::NextMark() {
  vPointMark* mark = iterator_.Next();
  while (mark && Passed(mark)) mark = iterator_.Next();
  return mark;
}

vPointMark* vVerifyPointsRun::PreviousMark() {
  vPointMark* mark = iterator_.Previous();
  while (mark && Passed(mark)) mark = iterator_.Previous();
  return mark;
}

vPhoto* vVerifyPointsRun::StepForward() {
  vPhoto* photo = iterator_.StepForward();
  while (photo && !IsFlagged(photo)) photo = iterator_.StepForward();
  return photo;
}

vPhoto* vVerifyPointsRun::StepBack() {
  vPhoto* photo = iterator_.StepBack();
  while (photo && !IsFlagged(photo)) photo = iterator_.StepBack();
  return photo;
}

vPointMark* vVerifyPointsRun::RestartAtFirstMark() {
  iterator_.First();
  StepForward();
  return NextMark();
}

void vVerifyPointsRun::StandAtLastPhoto() {
  iterator_.Last();
  StepBack();
}

vSamePointLink* vVerifyPointsRun::LinkAt(int index) const {
  int i = 0;
  // Index 2 of three links compares 0, 1 and 2 and returns the third; a negative index matches
  // nothing.
  for (vSamePointLink* link : links_) {
    if (i++ == index) return link;
  }
  return nullptr;
}

void vVerifyPointsRun::SwitchPictures(const vSamePointLink* shown, const vSamePointLink* next) {
  // Going from a link between photos A and B to one between B and C frees A if no view shows it,
  // keeps B and prepares C. Without a next link nothing is freed here; the destructor does that
  // later.
  if (shown && next) {
    ReleasePicture(shown->first ? shown->first->photo : nullptr, next);
    ReleasePicture(shown->second ? shown->second->photo : nullptr, next);
  }
  if (!next) return;
  for (const vPointMark* mark : {next->first, next->second}) {
    if (mark) EnsurePicture(dynamic_cast<vPhoto*>(mark->photo));
  }
}

// The destructor does not call this, so a run destroyed without Finish drops its pairs unapplied.
void vVerifyPointsRun::Finish() {
  RefreshConfirmedLinkPoints();
  SplitUnconfirmedLinks();
}
