#pragma once
// The seams through which the model reaches the layers above it: the user
// interface opens property dialogs and repaints photo views, the solver
// receives changed-coordinate facts. Each upper layer installs its side at
// start-up; while nothing is installed the model runs headless and the calls
// do nothing.

class v2DRect;
class vCurveTrace;
class vModelEntity;
class vPhoto;
class vPointPosition;
class vStation;

// A photo view that shows a project image. The view adds itself to the
// image's view list while it shows the picture.
class vImageViewSink {
 public:
  virtual ~vImageViewSink() = default;
  // Repaints that part of the picture (in picture fractions).
  virtual void InvalidateImageRect(const v2DRect& rect) = 0;
  // The picture is going away: the view must stop showing it.
  virtual void ShowNoPicture() = 0;
};

// Opens the property dialog of an entity (a point position, a station, a
// line...). The dialog layer tells the kinds apart itself.
class vEntityDialogHost {
 public:
  virtual ~vEntityDialogHost() = default;
  virtual void ShowProperties(vModelEntity& entity) = 0;
  // A curve's trace was double-clicked in a photo: its curve's dialog opens
  // for the trace's item. A host without curve dialogs opens nothing.
  virtual void ShowTraceProperties(vCurveTrace& trace) { (void)trace; }
};

// Receives the rule-engine facts of the model's point positions while a
// calculation runs.
class vPositionFactSink {
 public:
  virtual ~vPositionFactSink() = default;
  virtual void AssertFacts(vPointPosition& position) = 0;
  virtual void AssertStationFacts(vStation& station) = 0;
  // The fact that a referenced position's coordinate has changed.
  virtual void AssertChangedFact(vPointPosition& position) = 0;
};

// Brings a photo's axis status up to date when its axis lines changed while a
// calculation runs: the solver side refits the estimates and re-asserts the
// photo's status fact when the codes changed.
class vPhotoFactSink {
 public:
  virtual ~vPhotoFactSink() = default;
  virtual void RefreshAxisStatus(vPhoto& photo) = 0;
};

// Receives the variable blocks that a point position asks the adjustment for:
// the solver's side makes the blocks with its parameter counter.
class vPositionBlockSink {
 public:
  virtual ~vPositionBlockSink() = default;
  // One block of three parameters over the whole coordinate.
  virtual void AddPointBlock(vPointPosition& position) = 0;
  // One block of one parameter over one axis (0 x, 1 y, 2 z).
  virtual void AddAxisBlock(vPointPosition& position, int axis) = 0;
};

// Told of every model entity as it is deleted, whoever deletes it, so that
// a window that lists entities (the project tree) lets go of it before
// anything follows the pointer again. The entity is mid-destruction: only
// its address may be used.
class vEntityDeletionSink {
 public:
  virtual ~vEntityDeletionSink() = default;
  virtual void EntityDeleted(const vModelEntity* entity) = 0;
};

// Several sinks may listen; each removes itself before it goes.
void AddEntityDeletionSink(vEntityDeletionSink* sink);
void RemoveEntityDeletionSink(vEntityDeletionSink* sink);
// Called by the entity's own destructor.
void NotifyEntityDeleted(const vModelEntity* entity);

void InstallEntityDialogHost(vEntityDialogHost* host);
vEntityDialogHost* GetEntityDialogHost();

void InstallPositionFactSink(vPositionFactSink* sink);
vPositionFactSink* GetPositionFactSink();

void InstallPhotoFactSink(vPhotoFactSink* sink);
vPhotoFactSink* GetPhotoFactSink();
