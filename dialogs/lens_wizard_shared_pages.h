#pragma once
// The three pages the lens wizards borrow from the Area Wizard: the choice
// of the library lens (125, calibration form only), the photos (109) and
// the located targets (104). Installing the maker puts them into every lens
// wizard sheet made afterwards; the program does it once at start.

class CHWizardPage;
class vLensWizardSheet;

// One of the shared pages for the sheet, captioned and pictured as its
// form wants; null for any other template id.
CHWizardPage* MakeLensWizardSharedPage(int templateId, vLensWizardSheet& sheet);
void InstallLensWizardSharedPages();
