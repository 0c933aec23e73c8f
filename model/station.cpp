/*
 * Ties a station's life to the lists around it: creation takes an id and joins the station list,
 * destruction deletes the photos and pairs and then leaves that list. Loading replaces the id
 * taken at creation with the stored one and raises the shared counter to match. Photo pairs can be
 * thrown away at any time and rebuilt from the current photos.
 */
#include "model/station.h"

#include <vector>

#include "model/entity_lists.h"
#include "model/model_hooks.h"
#include "model/photo.h"
#include "model/photo_pair.h"
#include "model/point.h"
#include "platform/archive.h"

namespace {

// The station's point, once the station counter is known to have an id left:
// a station refused after its position joined the point would take the
// point with it.
vPoint* OwnerWithIdLeft(vPoint* owner) {
  NextId(g_stationIdCounter);
  return owner;
}

}  // namespace

// The base initializer's argument is evaluated before the base constructor runs, so the id check
// comes before any link to the point.
vStation::vStation(vPoint* owner) : vPointPosition(OwnerWithIdLeft(owner), 0) {
  if (owner) owner->type = kPointStation;
  id_ = TakeNextId(g_stationIdCounter);
  if (g_stations) g_stations->AddTail(this);
}

vStation::~vStation() {
  while (vPhoto* photo = photos.First()) {
    // Unlinking before the delete lets the loop advance and leaves the photo's destructor no
    // station to turn to.
    photos.Remove(photo);
    photo->station = nullptr;
    delete photo;
  }
  while (vPhotoPair* pair = pairs.First()) {
    pairs.Remove(pair);
    pair->station = nullptr;
    delete pair;
  }
  if (g_stations) g_stations->Remove(this);
}

void vStation::ShowProperties() {
  if (vEntityDialogHost* host = GetEntityDialogHost()) host->ShowProperties(*this);
}

void vStation::CreateAxisTerms(vPositionBlockSink& sink) { CreateAxisTerms(sink, 0); }

void vStation::CreateAxisTerms(vPositionBlockSink& sink, int16_t stationsFixed) {
  if (!stationsFixed) vPointPosition::CreateAxisTerms(sink);
}

void vStation::AssertFacts() {
  if (vPositionFactSink* sink = GetPositionFactSink()) sink->AssertStationFacts(*this);
}

void vStation::Serialize(vArchive& ar) {
  SerializePosition(ar);
  if (ar.IsStoring()) {
    ar.WriteU16(0);
    ar.WriteI32(id_);
    ar.WriteI16(stationWord);
    return;
  }
  ar.ReadU16();
  id_ = ar.ReadI32();
  RaiseIdCounter(g_stationIdCounter, id_, "station record");
  stationWord = ar.ReadI16();
}

void vStation::UpdateComputedMarks() {
  for (vPhoto* photo : photos) {
    if (photo->IsOriented()) photo->UpdateComputedMarks(0);
  }
}

void vStation::RebuildPhotoPairs() {
  while (vPhotoPair* pair = pairs.First()) delete pair;  // each pair leaves the list
  std::vector<vPhoto*> members;
  for (vPhoto* photo : photos) members.push_back(photo);
  // Starting j above i makes three photos give 0-1, 0-2 and 1-2, so no pair comes twice.
  for (std::size_t i = 0; i < members.size(); ++i) {
    for (std::size_t j = i + 1; j < members.size(); ++j) {
      vPhotoPair* pair = new vPhotoPair(this, members[i], members[j]);
      if (!pair->Estimate()) delete pair;
    }
  }
}

vStation* FindStation(int32_t id) { return g_stations ? g_stations->FindById(id) : nullptr; }
