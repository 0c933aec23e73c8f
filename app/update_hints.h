#pragma once
// The hints with which commands and dialogs tell every view what changed.
// The document passes each hint, with its sender and an optional object, to
// all registered views; each view reacts to its own subset.

enum vUpdateHint : int {
  kHintNone = 0,
  kHintPhotosChanged = 900,        // photos added or re-linked, or a tree item deleted
  kHintCameraChanged = 901,        // camera or lens data changed
  kHintEntityChanged = 902,        // an object, station, grid, material or constraint made or edited
  kHintSelectionDropped = 903,
  kHintPendingCurve = 904,         // the current tool puts its curve into the document's pending curve
  kHintCurveReady = 905,           // the current tool says whether it holds enough picks for a curve
  kHintIdle = 906,                 // idle pass: a view whose picture waits to be loaded loads it
  kHintStepPhotos = 907,           // step the photo views through the Next/Prior list
  kHintModelEdited = 908,          // model edited or display mode changed
  kHint3DModeChanged = 909,
  kHintGuideDraw = 910,            // compute and draw the guide segment of the point just placed
  kHintGuideForget = 911,
  kHintSelectAll = 912,
  kHintMergeZoom = 913,            // the merge tool picked its first point: zoom to the candidates
  kHintDropPicks = 914,            // drop pending picks and reset the current tool
  kHintProjectReset = 915,         // project started anew or closing
  kHintCalculated = 916,
  kHintMaterialsChanged = 917,
  kHintBeforeFileDialog = 918,     // no tool input in the photo views until 919
  kHintAfterFileDialog = 919,
};
