#pragma once
// Work that runs on worker threads and reports back on the thread that shows
// the results (the window thread), such as decoding a photo while the person
// keeps working. Headless: the window layer installs the wake-up that makes
// its thread deliver the finished work; without one nothing runs in the
// background and callers do their work at once.

#include <functional>

namespace background_work {

// `wake` is called on a worker thread whenever finished work waits to be
// delivered; it must make the delivering thread call Deliver() soon (a
// queued call). The thread that installs it is the delivering thread. An
// empty function turns background work off.
void SetWake(std::function<void()> wake);
bool Enabled();

// Runs `work` on a worker thread, then `done` on the delivering thread
// (inside Deliver). Without a wake both run at once on the caller's thread.
// Work of a priority above 0 (what the person waits for) has workers of its
// own, and other work does not start while any of it is queued or running;
// queued work of a higher priority starts first.
void Run(std::function<void()> work, std::function<void()> done, int priority = 0);

// Called by long work where it may pause (a decoder between its reads): work
// of priority 0 waits there while urgent work is queued or running, so that
// a thumbnail already being decoded gives the cores to the photo in view.
// Nothing for urgent work or outside the workers.
void YieldToUrgentWork();

// Called by urgent work that is no longer wanted but runs on to its end (a
// decoder told to stop still fills its last rows): other urgent work starts
// beside it as though it had finished, and other work stops waiting for it.
// Nothing for other work or outside the workers.
void StepAside();

// Runs the `done` of finished work on the calling thread; returns how many.
int Deliver();
// Waits until no work is queued or running, then delivers (tests, the
// benchmark, closing down).
void WaitAndDeliver();

// How many workers of each kind run at once (tests use one, which keeps the
// order in which work was started); below 1 restores the default: two for
// urgent work, the rest of the cores less one for the rest.
void SetWorkers(int count);

// Whether the caller is the delivering thread (without a wake: always).
bool OnDeliveringThread();

}  // namespace background_work
