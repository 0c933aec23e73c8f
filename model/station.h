#pragma once
// A camera station: the place from which one or more photos were taken. It
// is the single key-0 position of a point of type 8, with its own id, the
// photos taken from it and the photo pairs whose relative rotation is known.

#include <cstdint>

#include "model/point_position.h"
#include "platform/linked_list.h"

class vPhoto;
class vPhotoPair;

class vStation : public vPointPosition {
 public:
  // The key-0 position of the point, which becomes a station point; the
  // station joins the station list with the next station id.
  explicit vStation(vPoint* point);
  // Deletes the station's photos, leaves the station list, then dies as a
  // position.
  ~vStation() override;

  int32_t Id() const { return id_; }

  void ShowProperties() override;
  void Select(int32_t selector) override { (void)selector; }
  // The station's blocks unless the stations are held fixed.
  void CreateAxisTerms(vPositionBlockSink& sink) override;
  void CreateAxisTerms(vPositionBlockSink& sink, int16_t stationsFixed);
  bool IsInAdjustment() const override { return true; }
  void AssertFacts() override;
  // The position record, then version 0, id and the station word.
  void Serialize(vArchive& ar) override;

  // Every oriented photo of the station recomputes its marks.
  void UpdateComputedMarks();
  // Pairs every two photos and keeps the pairs whose rotation was found.
  void RebuildPhotoPairs();

  vLinkedList<vPhoto> photos;      // owned: they die with the station
  vLinkedList<vPhotoPair> pairs;   // owned
  int16_t stationWord = 0;

 protected:
  bool CoordinateKnownSlot() const override { return coordinate.vAxisStateCoord::IsKnown(); }
  void ClearStatesSlot() override { coordinate.vAxisStateCoord::ClearStates(); }

 private:
  int32_t id_ = 0;
};

// The last station of the station list with the id, or null.
vStation* FindStation(int32_t id);
