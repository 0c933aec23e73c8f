#pragma once
// Plain vector and matrix maths for the synthetic scenes. The scenes compute
// their truth with these alone, independently of the program's own geometry
// classes, so that tests compare the program against a second opinion.

#include <array>
#include <cstdint>
#include <random>

namespace tsy::testing {

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3 operator*(double s) const { return {x * s, y * s, z * s}; }
  Vec3 operator/(double s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }

  double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 Cross(const Vec3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double Norm() const;
  // The unit vector; the zero vector stays zero.
  Vec3 Normalized() const;
  double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

inline Vec3 operator*(double s, const Vec3& v) { return v * s; }
double Distance(const Vec3& a, const Vec3& b);

// A 3 x 3 matrix stored by rows.
struct Mat3 {
  std::array<double, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1};

  static Mat3 Identity() { return Mat3{}; }
  static Mat3 Zero() { return Mat3{{0, 0, 0, 0, 0, 0, 0, 0, 0}}; }
  static Mat3 FromRows(const Vec3& r0, const Vec3& r1, const Vec3& r2);
  static Mat3 FromColumns(const Vec3& c0, const Vec3& c1, const Vec3& c2);

  double operator()(int row, int col) const { return m[static_cast<std::size_t>(row * 3 + col)]; }
  double& operator()(int row, int col) { return m[static_cast<std::size_t>(row * 3 + col)]; }
  Vec3 Row(int i) const { return {(*this)(i, 0), (*this)(i, 1), (*this)(i, 2)}; }
  Vec3 Column(int j) const { return {(*this)(0, j), (*this)(1, j), (*this)(2, j)}; }

  Vec3 operator*(const Vec3& v) const;
  Mat3 operator*(const Mat3& o) const;
  Mat3 Transposed() const;
  double Determinant() const;
};

// The right-handed rotation by the angle (radians) about the axis: applied
// to a vector it turns the vector, not the frame.
Mat3 RotationAboutAxis(const Vec3& axis, double angle);
// The unit quaternion (w, x, y, z), w >= 0, whose usual rotation matrix
// (the matrix of v -> q v q*) is the given rotation.
std::array<double, 4> QuaternionOfRotation(const Mat3& rotation);
// The rotation angle (radians, 0 to pi) of a * transpose(b): how far apart
// two rotations are.
double RotationAngleBetween(const Mat3& a, const Mat3& b);

// Gaussian numbers from a seed, the same on every host: the 64-bit Mersenne
// Twister is fixed by the standard, and the transform is our own (the
// library's normal distribution is free to differ between libraries).
class SceneNoise {
 public:
  explicit SceneNoise(uint64_t seed) : engine_(seed) {}
  // Uniform in (0, 1), never 0.
  double Uniform();
  // Mean 0, standard deviation 1 (Box-Muller).
  double Gaussian();

 private:
  std::mt19937_64 engine_;
  bool haveSpare_ = false;
  double spare_ = 0.0;
};

}  // namespace tsy::testing
