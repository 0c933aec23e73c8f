#pragma once
// Owned lists of plane points from which areas, outlines and triangulations
// are computed: the plain list, the polygon that reduces itself to its convex
// hull as points come in, and the three-point triangle a triangulation gives.

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/object2d.h"
#include "geometry/point2d.h"
#include "geometry/polygon_toolkit.h"
#include "platform/linked_list.h"

class v2DRect;
class v2DTriangle;

class v2DPointList : public v2DObject {
 public:
  v2DPointList() : v2DObject(kPointList) {}
  v2DPointList(const v2DPointList&) = delete;
  v2DPointList& operator=(const v2DPointList&) = delete;
  // Destroys every point the list holds.
  ~v2DPointList() override;

  // A point list has no export text of its own.
  void Export(std::ostream& out) const override;
  // The unit square at the origin widened to take in every point.
  v2DRect Bounds() const override;
  // Takes ownership of p and appends it; returns the new count.
  virtual int32_t Add(v2DPoint* p);
  virtual double AbsArea();
  // Brings derived state up to date and clears the dirty flag.
  virtual void Refresh();
  // Path length through the points in list order, without a closing edge.
  virtual double Perimeter();
  // Signed area of the closed outline: positive counter-clockwise with y up
  // (clockwise on a screen whose y runs down).
  virtual double Area();

  // The outline split into triangles; the caller owns the list and its
  // triangles (vLinkedList::DeleteAll).
  std::unique_ptr<vLinkedList<v2DTriangle>> Triangulate();

  vLinkedList<v2DPoint>& Points() { return points_; }
  const vLinkedList<v2DPoint>& Points() const { return points_; }
  int32_t Count() const { return points_.Count(); }
  bool IsDirty() const { return dirty_ != 0; }

 protected:
  void RefreshIfDirty();
  void SetDirty(bool dirty) { dirty_ = dirty ? 1 : 0; }

 private:
  vLinkedList<v2DPoint> points_;
  int16_t dirty_ = 1;
};

// A point list that keeps itself small: once more than 50 points have come
// in since the last reduction it reduces itself to its convex hull.
class v2DPolygon : public v2DPointList {
 public:
  // Marks the polygon dirty, counts and appends p, and reduces it at once
  // after the 51st point since the last reduction.
  int32_t Add(v2DPoint* p) override;
  // Reduces the polygon to its convex hull.
  void Refresh() override { MakeConvex(); }
  // Orders the points by angle about their centroid, then keeps the hull.
  void MakeConvex();

  int32_t Added() const { return added_; }

 private:
  int32_t added_ = 0;
};

// The three-point list a triangulation hands back.
class v2DTriangle : public v2DPointList {
 public:
  v2DTriangle() = default;
  v2DTriangle(const v2DPoint& p, const v2DPoint& q, const v2DPoint& r);
  // Takes p only while fewer than three points are held: returns the new
  // count, or 0 when p was refused (the caller keeps it then).
  int32_t Add(v2DPoint* p) override;
};

// The mean of the points; (0, 0) for an empty list.
v2DPoint PointListCentroid(const v2DPointList& list);

// The points as the toolkit's array: lowest point first, counter-clockwise
// with y up, and a closing copy of the first point at index n.
std::vector<kpl_point_2d> PointListToArray(const v2DPointList& list);

// The triangles of the list's outline, or for an outline the toolkit cannot
// split, the two triangles of its first four points.
std::unique_ptr<vLinkedList<v2DTriangle>> TriangulatePointList(const v2DPointList& list);

// Replaces the points by their convex hull, from the lowest point
// counter-clockwise (y up); lists of fewer than four points and lists that
// are their own hull stay as they are.
void ConvexHullPointList(v2DPointList& list);
