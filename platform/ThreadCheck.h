#pragma once
// Objects that belong to one thread (a database connection, the message
// boxes) check that they are used from it. A use from another thread is a
// fault in the program: it is logged (critical) in every build and, in a
// debug build, stops the program on the spot so that testing cannot miss it.

class QThread;

namespace fw {

// Logs (and in a debug build aborts) when the calling thread is not owner.
// Answers whether the thread was right. A null owner accepts any thread.
bool checkThread(const QThread* owner, const char* what);

// The thread of the application object (the windows' thread); null before
// the application object exists.
QThread* windowThread();

} // namespace fw
