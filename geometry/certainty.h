#pragma once
// A certainty between 0 and 1 with the rule that combines two of them:
// independent evidence reinforces, and a near-zero certainty vetoes.

class vCertainty {
 public:
  vCertainty() = default;
  explicit vCertainty(double v) : value(v) {}
  vCertainty(const vCertainty&) = default;
  vCertainty& operator=(const vCertainty&) = default;

  // Takes the other's value and returns a copy of the result.
  vCertainty Assign(const vCertainty& other);

  // 0 when either is below 0.001, 1 when they sum above 1.999, otherwise
  // (a·b)^(1 − (a + b)/2): two halves stay a half.
  static vCertainty Combine(const vCertainty& a, const vCertainty& b);

  double value = 0.5;
};
