#pragma once
// Switches the C library to a German locale (decimal comma) while it lives,
// so a test can show that files keep the "C" number format whatever the
// user's locale. Where the system has no German locale, one is compiled
// into a scratch folder with localedef; Active() is false when neither works
// (the test then skips).

#include <memory>
#include <string>

namespace tsy::testing {

class ScratchDir;

class GermanLocale {
 public:
  GermanLocale();
  ~GermanLocale();
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  bool Active() const { return active_; }

 private:
  bool active_ = false;
  std::string previous_;
  std::unique_ptr<ScratchDir> compiled_;
};

}  // namespace tsy::testing
