#pragma once
// Threads start only where descriptors are free. Every thread Qt starts
// (a QThread, a thread of Qt's shared pool) makes its event loop's wake-up
// descriptor as it starts, and the system's event library ends the program
// when it cannot have one: under a tight limit on open files a thread
// started at the wrong moment would end the program instead of a job
// saying that the limit stopped it.

namespace fw {

// Raises this process's soft limit on open files toward its hard limit, no
// further than the descriptors select() can watch (FD_SETSIZE), so that no
// library the program loads ever meets a descriptor past its set. At start,
// before anything is opened; a hard limit below it is left as it is.
void raiseOpenFilesLimit();

// Qt's shared thread pool (QThreadPool::globalInstance(), which Qt shares
// the conversion and scaling of large images out to while it paints) given
// its threads now, while descriptors are free, and kept for the program's
// life (they never expire, so none is started again later). 0 once they
// run (now or before); else the system's error number of the want that kept
// them from starting (fw::wantOfDescriptors), and nothing was started. At
// start, after the application object is made, and again before any thread
// starts (fw::wantForThread). From the window's thread.
int keepSharedThreads();

// Descriptors a thread takes as it starts: its event loop's wake-up (two
// where the system has no eventfd).
constexpr int kThreadDescriptors = 2;

// 0 when a thread may start now: Qt's shared pool has its threads
// (keepSharedThreads) and kThreadDescriptors are free, and besides them the
// files the caller opens on its own thread while the new one starts
// (alsoOpened); else the system's error number of the want (EMFILE,
// ENFILE...). Nothing else may open a file between this look and the
// thread's start.
int wantForThread(int alsoOpened = 0);

} // namespace fw
