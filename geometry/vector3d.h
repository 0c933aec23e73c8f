#pragma once
// The 3D value types of model space: positions (v3DObject and its points) and
// free vectors (v3DVector, v3DUnitVector). The two families stay apart: a
// vector and a point convert into each other only through named operations.

#include <ostream>

class vArchive;
class vDxfStream;
class vLine3d;
class vRaySurface;
class v3DVector;

// A position in single precision, the form the renderer takes its vertices in.
struct vFloat3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// Root of everything that is a position in model space.
class v3DObject {
 public:
  virtual ~v3DObject() = default;

  // The text form of the Inventor and VRML writers: "x y z", six significant
  // digits in the stream's default notation, no line end.
  virtual void Write(std::ostream& out) const;
  virtual void GetXYZ(double& x, double& y, double& z) const = 0;
  virtual vFloat3 Coordinates() const;

  double DistanceTo(const v3DObject& other) const;
  // This position minus the other, coordinate by coordinate.
  v3DVector Difference(const v3DObject& other) const;
  // One DXF POINT entity on the stream's current layer.
  void ExportDxfPoint(vDxfStream& out) const;

 protected:
  v3DObject() = default;
  v3DObject(const v3DObject&) = default;
  v3DObject& operator=(const v3DObject&) = default;
};

// A point of model space.
class v3DPoint : public v3DObject {
 public:
  v3DPoint() = default;
  v3DPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
  v3DPoint(const v3DPoint&) = default;
  v3DPoint(const v3DObject& object);  // NOLINT: a position is a position
  v3DPoint& operator=(const v3DPoint&) = default;
  ~v3DPoint() override = default;

  void GetXYZ(double& px, double& py, double& pz) const override;
  virtual void SetXYZ(double px, double py, double pz);

  using v3DObject::DistanceTo;
  double DistanceTo(const v3DPoint& point) const;
  void Assign(const v3DPoint& point);
  void AssignFrom(const v3DObject& object);

  v3DPoint Plus(const v3DVector& v) const;
  v3DPoint MinusAsPoint(const v3DVector& v) const;
  v3DVector Minus(const v3DPoint& point) const;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// One candidate 3D position of the ray search: where a line passes closest to
// a ray of an image item, with the parameters on all three.
class v3DCandidatePoint : public v3DObject {
 public:
  v3DCandidatePoint() = default;
  v3DCandidatePoint(const v3DCandidatePoint&) = default;
  v3DCandidatePoint& operator=(const v3DCandidatePoint&) = default;
  ~v3DCandidatePoint() override = default;

  void GetXYZ(double& px, double& py, double& pz) const override;
  virtual void SetXYZ(double px, double py, double pz);

  const vLine3d* line = nullptr;           // not owned
  const vRaySurface* raySurface = nullptr;  // not owned
  double lineParam = 0.0;   // closest point on the line
  double itemParam = 0.0;   // intersection on the image item
  double rayParam = 0.0;    // closest point on the ray
  // Zero until the search fills them, so that reading them is never garbage.
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A free vector of model space.
class v3DVector {
 public:
  v3DVector() = default;
  v3DVector(const v3DVector&) = default;
  v3DVector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}
  explicit v3DVector(const v3DObject& object);
  v3DVector& operator=(const v3DVector&) = default;
  virtual ~v3DVector() = default;

  virtual void Write(std::ostream& out) const;
  // A DXF LINE from the origin to the vector's tip.
  virtual void ExportDxf(vDxfStream& out) const;
  virtual void SetXYZ(double vx, double vy, double vz);
  // Version word 0 and the three doubles: 26 bytes.
  virtual void Serialize(vArchive& ar);

  double Length() const;
  double LengthSquared() const;
  // Divides by the length when it is positive; a zero vector stays zero.
  void Normalize();

  v3DVector Minus(const v3DVector& v) const;
  v3DPoint PlusPoint(const v3DPoint& p) const;
  v3DVector Negated() const;
  // No guard against 0: IEEE arithmetic decides.
  v3DVector Divided(double s) const;

  static v3DVector Sum(const v3DVector& a, const v3DVector& b);
  static v3DVector Cross(const v3DVector& a, const v3DVector& b);
  static v3DVector Scaled(double s, const v3DVector& v);
  static v3DVector ScaledBy(const v3DVector& v, double s);
  static double Dot(const v3DVector& a, const v3DVector& b);

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// A direction: normalised whenever it is built from values. Copies are taken
// as they are, so a unit vector copied from a file keeps its exact bits.
class v3DUnitVector : public v3DVector {
 public:
  v3DUnitVector() : v3DVector(1.0, 0.0, 0.0) {}
  v3DUnitVector(const v3DUnitVector&) = default;
  explicit v3DUnitVector(const v3DVector& v);
  v3DUnitVector(double vx, double vy, double vz);
  v3DUnitVector& operator=(const v3DUnitVector&) = default;
  ~v3DUnitVector() override = default;

  void SetXYZ(double vx, double vy, double vz) override;
  // As the vector's record, normalised after loading.
  void Serialize(vArchive& ar) override;

  v3DUnitVector Negated() const;
  // Writes a unit vector perpendicular to this one into out (normalised by
  // its SetXYZ), the same one every time for the same input.
  void Perpendicular(v3DUnitVector& out) const;
};

v3DUnitVector MakeUnitVector(const v3DVector& v);
