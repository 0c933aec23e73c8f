#include "model/same_point_link.h"

#include <algorithm>
#include <vector>

#include "model/curve_trace.h"
#include "model/entity_lists.h"
#include "model/photo.h"
#include "model/point.h"
#include "model/point_mark.h"
#include "model/point_position.h"

vLinkedList<vSamePointLink>* g_samePointLinks = nullptr;

namespace {

bool Holds(const std::vector<const vPointMark*>& marks, const vPointMark* mark) {
  return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

// The marks that deleting this one takes with it: itself, its mirror mark
// and every mark hanging on one of those, found in its photo and among its
// position's marks.
std::vector<const vPointMark*> MarksGoingWith(const vPointMark* mark) {
  std::vector<const vPointMark*> going{mark};
  auto joins = [&going](const vPointMark* other) {
    if (Holds(going, other)) return false;
    if (other->Anchor() && Holds(going, other->Anchor())) return true;
    return std::any_of(going.begin(), going.end(),
                       [other](const vPointMark* m) { return m->dependent == other; });
  };
  for (bool grew = true; grew;) {
    grew = false;
    for (const vLinkedList<vPointMark>* list :
         {mark->photo ? &mark->photo->marks : nullptr,
          mark->position ? &mark->position->marks : nullptr}) {
      if (!list) continue;
      for (const vPointMark* other : *list) {
        if (!joins(other)) continue;
        going.push_back(other);
        grew = true;
      }
    }
  }
  return going;
}

// The old mark is about to go: links holding it take its successor, links
// holding a mark that goes with it let go.
void ReplaceInLinks(const std::vector<const vPointMark*>& going, const vPointMark* old,
                    vPointMark* successor) {
  if (!g_samePointLinks) return;
  for (vSamePointLink* link : *g_samePointLinks) {
    for (vPointMark** slot : {&link->first, &link->second}) {
      if (*slot == old) {
        *slot = successor;
      } else if (Holds(going, *slot)) {
        *slot = nullptr;
      }
    }
  }
}

}  // namespace

vSamePointLink::vSamePointLink(vPointMark* firstMark, vPointMark* secondMark)
    : first(firstMark), second(secondMark) {
  if (g_samePointLinks) g_samePointLinks->AddTail(this);
}

vSamePointLink::~vSamePointLink() {
  if (g_samePointLinks) g_samePointLinks->Remove(this);
}

void vSamePointLink::Split() {
  if (!first || !second) return;
  vPointMark* old = second;
  if (!old->photo || !old->Point() || old->Point() != first->Point()) return;

  double parameter = 0.0;
  int16_t owns = 0;
  vCurveTrace* trace = old->GetSnap(parameter, owns);
  vPointMark* successor = CreatePointWithMark(old->photo, old->position->Key(), old->status,
                                              old->measuredX, old->measuredY);
  if (trace) {
    successor->SetSnap(trace, parameter, owns);
    // The trace now belongs to the new mark: the old one must not take it
    // along when it is deleted.
    trace->RemoveMark(old);
    old->snapTrace = nullptr;
    old->ownsTrace = 0;
  }

  const std::vector<const vPointMark*> going = MarksGoingWith(old);
  ReplaceInLinks(going, old, successor);
  second = nullptr;
  delete old;
}

void BuildSamePointLinks(int16_t onlyUnverified) {
  if (!g_samePointLinks) return;
  while (vSamePointLink* link = g_samePointLinks->First()) {
    g_samePointLinks->Remove(link);
    delete link;
  }
  if (!g_photos) return;
  for (vLinkedList<vPhoto>::Cursor a = g_photos->Head(); a; a = a->next) {
    if (!a->item->verification) continue;
    for (vLinkedList<vPhoto>::Cursor b = a->next; b; b = b->next) {
      if (b->item->verification) CreateSamePointLinks(a->item, b->item, onlyUnverified);
    }
  }
}

void CreateSamePointLinks(vPhoto* a, vPhoto* b, int16_t onlyUnverified) {
  // Links live in the dialog's list; without one they would belong to no one.
  if (!a || !b || !g_samePointLinks) return;
  for (vPointMark* mark : a->marks) {
    const vPoint* point = mark->Point();
    if (!point || (onlyUnverified && point->verified)) continue;
    if (vPointMark* other = point->FindMarkInPhoto(b)) new vSamePointLink(mark, other);
  }
}

void SplitUnconfirmedLinks() {
  if (!g_samePointLinks) return;
  for (vSamePointLink* link : *g_samePointLinks) {
    if (!link->confirmed) link->Split();
  }
}

void RefreshConfirmedLinkPoints() {
  if (!g_samePointLinks) return;
  for (vSamePointLink* link : *g_samePointLinks) {
    if (!link->confirmed || !link->first) continue;
    if (vPoint* point = link->first->Point()) point->UpdateVerified();
  }
}
