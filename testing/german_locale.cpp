/*
 * Tries an installed German locale first, then one compiled into a scratch folder that LOCPATH
 * names, and puts the earlier locale back at the end.
 */
#include "testing/german_locale.h"

#include <clocale>
#include <cstdlib>

#include "testing/test_support.h"

namespace tsy::testing {

namespace {

constexpr char kGerman[] = "de_DE.UTF-8";

}  // namespace

GermanLocale::GermanLocale() {
  const char* current = std::setlocale(LC_ALL, nullptr);
  // Copied, because a later setlocale call may overwrite the returned string.
  previous_ = current ? current : "C";
  if (std::setlocale(LC_ALL, kGerman)) {
    active_ = true;
    return;
  }
  if (!HasCommand("localedef")) return;
  compiled_ = std::make_unique<ScratchDir>();
  const std::string target = (compiled_->Path() / kGerman).string();
  const CommandResult made =
      RunCommand("localedef -i de_DE -f UTF-8 " + ShellQuote(target) + " 2>&1");
  // localedef warns about details of the source and still writes the locale.
  (void)made;
  ::setenv("LOCPATH", compiled_->Path().c_str(), 1);
  // LOCPATH has to be set before this second try, which looks there.
  active_ = std::setlocale(LC_ALL, kGerman) != nullptr;
}

GermanLocale::~GermanLocale() {
  std::setlocale(LC_ALL, previous_.c_str());
  if (compiled_) ::unsetenv("LOCPATH");
}

}  // namespace tsy::testing
