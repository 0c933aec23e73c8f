#pragma once
// A variable block ties a slice of the adjustment's parameter vector to model
// quantities: before each evaluation it writes its parameters into the
// model, before a run it writes the model's current values into the start
// vector, and after a gradient pass it copies the model's gradient
// accumulators for those quantities into its slice of the gradient. Blocks
// own nothing.
//
// The minimiser holds its parameters in single precision, so a block writes
// each quantity multiplied by a scale (the model units of movement one unit
// of the quantity causes where it is seen) and reads it back divided by
// that scale; the gradient is divided by the same scale. Blocks over
// coordinates write the offset from the value the pass started from, so
// that the seven digits hold the correction rather than the coordinate.

#include <cstdint>

class vAxisStateCoord;

class vAdjustVariable {
 public:
  vAdjustVariable(const vAdjustVariable&) = delete;
  vAdjustVariable& operator=(const vAdjustVariable&) = delete;
  virtual ~vAdjustVariable() = default;

  // Item quantities := x[first index ...].
  virtual void SetFromVector(const double* x) = 0;
  // x[first index ...] := item quantities.
  virtual void WriteStart(double* x) = 0;
  // g[first index ...] := the item's accumulators for those quantities.
  virtual void GradientToVector(double* g) = 0;
  // Item quantities := the values they had when the block was made.
  virtual void Restore() = 0;
  // What the k-th parameter's quantity (or its offset) is multiplied by.
  virtual double ParameterScale(int32_t /*k*/) const { return 1.0; }

  int32_t FirstIndex() const { return firstIndex_; }
  int32_t Size() const { return size_; }

 protected:
  // Takes the counter's value as the first index and advances the counter by
  // the block's size, so that blocks made in turn number their parameters
  // without gaps.
  vAdjustVariable(int32_t& counter, int32_t size);

  int32_t firstIndex_;
  int32_t size_;
  double savedValue_ = 0.0;  // a one-parameter block's quantity when made
};

// Three parameters over a coordinate's x, y and z, whose second value triple
// holds their gradient: the offsets from the coordinate as the last
// WriteStart found it (as the block was made before any).
class vTripleVariable : public vAdjustVariable {
 public:
  void SetFromVector(const double* x) override;
  void WriteStart(double* x) override;
  void GradientToVector(double* g) override;
  void Restore() override;

 protected:
  // Clears the coordinate's accumulators.
  vTripleVariable(int32_t& counter, vAxisStateCoord* coordinate);

  vAxisStateCoord* coordinate_;
  double saved_[3];
  double origin_[3];
};
