#pragma once
// What a lens wizard sheet knows and decides, without a window: the choices
// of its pages, the new lens record of the new-lens form, the lens name's
// proposal and check, the target rectangle's diagonal and the focal length
// that the located targets give. The sheet's pages show this state and
// forward the person's input to it.

#include <string>

#include "dialogs/lens_wizard_flow.h"

class vCamera;
class vDoc;
class vLens;

class vLensWizardState {
 public:
  // The new-lens form puts a new lens into the library at once, so the
  // calibration photos can use it; its name is made unique there, so that
  // it is always a library entry and is saved.
  explicit vLensWizardState(bool calibration);
  vLensWizardState(const vLensWizardState&) = delete;
  vLensWizardState& operator=(const vLensWizardState&) = delete;
  // Finish keeps the new lens in the library; only Cancel removes it.
  ~vLensWizardState() = default;

  bool IsCalibration() const { return calibration_; }
  vLensWizardChoices Choices() const;

  // Cancel: the new lens leaves the library, and the library's changed mark
  // stays as it was just before (the lens leaving is no change to save).
  void Cancel();

  // The camera of the camera library named `name` exactly (the last one),
  // or null.
  static vCamera* FindLibraryCamera(const std::string& name);
  // Leaving the camera type page: a library camera's fields go to the new
  // lens, which then takes the camera type and the chosen name; the add
  // images page gives this lens to the photos it adds. When the library
  // camera differs from the last one taken, the sheet's film size (which the
  // film and sensor size pages propose) becomes that camera's, or the
  // default frame when none is chosen; the same camera again keeps a size
  // the person typed.
  void TakeCameraChoice(const std::string& selected);
  // Film or sensor size from their pages, into the sheet and the lens.
  void SetFilmSize(double height, double width);

  // The focal length page. Only a digital or video camera's maker quotes an
  // "equivalent" focal length, the lens that would see the same angle across
  // the 35 mm frame; the lens gets it scaled to its own film size. A film
  // camera's lens and a maker's optical figure are the lens's own already.
  bool FocalLengthIsEquivalent() const;
  double LensFocalLength(double typed) const;
  // The field's label: what the page asks for.
  std::string FocalLengthLabel() const;
  // "The lens gets a focal length of 4.44 mm." for an equivalent focal
  // length as typed; empty when the typed value is the lens's own or no
  // focal length the page would take.
  std::string FocalLengthOutcome(const std::string& typed) const;
  // Leaving the page with a value it took.
  void SetFocalLength(double typed);

  // "Cam A/35mm": the camera name and the lens's focal length cut towards
  // zero.
  std::string ProposedLensName() const;
  // kUnfit: a name lens.dat could not keep (a line break in it).
  enum class NameCheck { kAccepted, kEmpty, kTaken, kUnfit };
  // Names the new lens unless the name is empty, unfit or another library
  // lens has it; an accepted name marks the library changed and tells the
  // open document's views (hint 901). The refusals show their messages.
  NameCheck CommitLensName(const std::string& name, vDoc* document);
  // Takes the camera name page's name unless it is empty or unfit (the
  // lens's record keeps it), showing the refusal.
  NameCheck CommitCameraName(const std::string& name);

  // Print Targets: sends "target4.bmp" of the data folder (ending with '/')
  // to the printer; a failure is said and false.
  static bool PrintTargets(const std::string& dataFolder);

  // The target rectangle's diagonal as page 120 shows it ("%lf").
  static std::string DiagonalText(double width, double height);

  // The calculated focal length page: the lens's image size from the
  // project's first image (digital cameras), the focal length from the
  // photos' axis vanishing points and the texts it shows. A value inside
  // the accepted window is stored in the lens, marking the library changed
  // and the document modified; any other value leaves the lens as it was.
  struct FocalLengthResult {
    double value = -1.0;
    bool accepted = false;
    std::string resultText;
    std::string warningText;
  };
  FocalLengthResult CalculateFocalLength(vDoc* document);

  // The lens the calibration works on: the new lens, or the library lens
  // picked on the select-lens page.
  vLens* Lens() const { return lens_; }
  void SetLens(vLens* lens) { lens_ = lens; }

  // Sheet fields (the film size follows the lens record: width is the long
  // side).
  int focalLengthSource = 0;
  std::string cameraName;
  int cameraType = kCameraDigital;
  vCamera* libraryCamera = nullptr;
  double filmWidth = 36.0;
  double filmHeight = 24.0;
  double targetWidth = 1000.0;
  double targetHeight = 1000.0;
  int zoomLens = 1;

 private:
  bool calibration_;
  vLens* lens_ = nullptr;
  // The new lens of the new-lens form, which the library holds; null once
  // cancelled.
  vLens* newLens_ = nullptr;
  // The name of the library camera whose film size the sheet holds; empty
  // for the default frame. A name, not a pointer: the camera library may
  // change while the modeless sheet is open.
  std::string filmSizeCamera_;
};

// A name of the library not yet taken: `base`, else `base` with " 2", " 3"...
std::string UniqueLensName(const std::string& base);
