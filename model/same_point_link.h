#pragma once
// Links between the marks of one point in two photos that the user flagged
// for verification: the Verify Points pages show each link and let the user
// confirm or reject the match. A rejected link is split, so that the later
// mark gets a point of its own.

#include <cstdint>

#include "platform/linked_list.h"

class vPhoto;
class vPointMark;

class vSamePointLink {
 public:
  // Confirmed; joins the list that g_samePointLinks points at, when there is
  // one.
  vSamePointLink(vPointMark* first, vPointMark* second);
  vSamePointLink(const vSamePointLink&) = delete;
  vSamePointLink& operator=(const vSamePointLink&) = delete;
  // Leaves the list.
  virtual ~vSamePointLink();

  // Gives the second mark a new point of its own: a new point with a mark
  // in the same photo, at the same place, with the same key, status and
  // snap; the old mark is deleted and the link's second mark becomes null.
  // Every other link that held the old mark holds the new one instead (and
  // none keeps a mark that went with it). Nothing when the marks no longer
  // belong to one point.
  void Split();

  vPointMark* first = nullptr;   // in the earlier photo
  vPointMark* second = nullptr;  // in the later photo; null once split
  int16_t confirmed = 1;
};

// The links of the open Verify Points dialog, which owns the list and sets
// the pointer while it exists; null otherwise.
extern vLinkedList<vSamePointLink>* g_samePointLinks;

// Replaces the links by those of every pair of photos (in photo-list order)
// that take part in verification; with onlyUnverified set, points already
// verified get none.
void BuildSamePointLinks(int16_t onlyUnverified);
// A link from each mark of photo a to the same point's mark in photo b.
void CreateSamePointLinks(vPhoto* a, vPhoto* b, int16_t onlyUnverified);
void SplitUnconfirmedLinks();
// The points of the confirmed links update their verified flags.
void RefreshConfirmedLinkPoints();
