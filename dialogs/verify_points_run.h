#pragma once
// One run of the Verify Points wizard without its window: which photos take
// part, the walk over their marks for fine tuning, and the pairs of marks
// of one point in two photos that the person confirms or rejects.
//
// The walk passes over photos left out of verification and, when asked,
// over marks already verified; the pairs act only at Finish, where a
// rejected pair gives its later mark a point of its own. The run owns the
// pairs and publishes them to the model while it exists.

#include <string>
#include <vector>

#include "model/photo_iterator.h"
#include "platform/linked_list.h"

class vPhoto;
class vPointMark;
class vSamePointLink;

// The two ways through the wizard, as the options page's radio buttons
// number them.
inline constexpr int kVerifyPairs = 0;
inline constexpr int kVerifyFineTune = 1;

// Frees the full pictures of the project's photos that no view shows, once
// a sheet's magnifiers are done with them.
void ReleaseUnviewedPictures();

class vVerifyPointsRun {
 public:
  // Where the options page's Next leads.
  enum class vStart { kNothing, kFineTune, kPairs };

  struct vImageEntry {
    std::string path;
    bool ticked = false;
  };

  vVerifyPointsRun();
  // Deletes the pairs, and lets go of the pictures no view shows.
  ~vVerifyPointsRun();
  vVerifyPointsRun(const vVerifyPointsRun&) = delete;
  vVerifyPointsRun& operator=(const vVerifyPointsRun&) = delete;

  // The action the options page starts with: the last one chosen in this
  // run of the program.
  static int& LastAction();
  // Every photo of the project by its picture path, ticked when it takes
  // part in verification.
  static std::vector<vImageEntry> ImageEntries();

  // The options page's Next: flags the photos as the entries say and looks
  // for what the action needs; says so when some photos are left out of a
  // pairs check, and when there is nothing to verify.
  vStart Start(const std::vector<vImageEntry>& entries, bool onlyUnverified, int action);

  // ---- fine tuning ----
  vPointMark* NextMark();
  vPointMark* PreviousMark();
  vPhoto* StepForward();
  vPhoto* StepBack();
  // Before the first flagged photo, and on its first mark; returns it.
  vPointMark* RestartAtFirstMark();
  // At the last flagged photo, moving back.
  void StandAtLastPhoto();
  vPointMark* CurrentMark() const { return iterator_.CurrentMark(); }

  // ---- pairs ----
  const vLinkedList<vSamePointLink>& Links() const { return links_; }
  int LinkCount() const { return links_.Count(); }
  // The link at an index, or null outside the list.
  vSamePointLink* LinkAt(int index) const;
  // Makes sure the pictures of a link to be shown are there, and lets go of
  // those of the link shown before that neither it nor a view needs.
  static void SwitchPictures(const vSamePointLink* shown, const vSamePointLink* next);
  // Confirmed pairs settle their points' verified flags; rejected ones are
  // split.
  void Finish();

 private:
  bool Passed(const vPointMark* mark) const;

  vPhotoIterator iterator_;
  bool onlyUnverified_ = false;
  vLinkedList<vSamePointLink> links_;
};
